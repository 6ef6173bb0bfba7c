// The biped's animated gl33 unit (--animation) drawn through its own shader pair at the times
// given, each picture framed alike around the rest pose's box.
//
//   animation_host SIZE DIR SECONDS...   DIR/pose_K.ppm for the K-th time (from 1)
//
// It fails (exit 1, the reason on standard error) when glGetError reports anything or a picture
// cannot be written.
#include "tests/modern_gl/egl_context.h"
#include "tests/modern_gl/gl_api.h"
#include "tests/modern_gl/host_programs.h"

#include "biped_animated.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace tessarin::modern {
namespace {

// The rest pose's box grown about its centre, so that the limbs stay in the picture as they move.
std::array<double, 6> poseFrame() {
    float low[3];
    float high[3];
    for (int i = 0; i < 3; ++i) {
        const float centre = (biped_animated_boundsMin[i] + biped_animated_boundsMax[i]) / 2;
        const float half = (biped_animated_boundsMax[i] - biped_animated_boundsMin[i]) * 0.8F;
        low[i] = centre - half;
        high[i] = centre + half;
    }
    return frameOf(low, high);
}

void drawPoses(int size, const std::filesystem::path& dir, int count, char** times) {
    const EglContext context(kApi, size);
    if (!context.failure().empty()) {
        throw Failure{context.failure()};
    }
    const char* const vertex[] = {biped_animated_vertex_shader};
    const char* const fragment[] = {biped_animated_fragment_shader};
    const GLuint program = linkProgram(vertex, 1, fragment, 1);
    glUseProgram(program);
    const std::array<float, 16> matrix = orthoMatrix(poseFrame());
    glUniformMatrix4fv(glGetUniformLocation(program, "tessarin_matrix"), 1, GL_FALSE,
                       matrix.data());
    glUniform3f(glGetUniformLocation(program, "tessarin_light"), 0.3F, 0.5F, 1.0F);
    const GLint model = glGetUniformLocation(program, "tessarin_model");
    if (model < 0) {
        throw Failure{"the unit's shader pair takes no tessarin_model"};
    }
    glEnable(GL_DEPTH_TEST);
    checkGl("biped_animated", "setting the host up");
    for (int k = 0; k < count; ++k) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        biped_animated_draw_at(std::strtod(times[k], nullptr), model);
        checkGl("biped_animated", "drawing");
        const std::filesystem::path file = dir / ("pose_" + std::to_string(k + 1) + ".ppm");
        if (!writePicture(context.readPixels(), size, 3, file)) {
            throw Failure{"cannot write " + file.string()};
        }
    }
    biped_animated_release();
    glUseProgram(0);
    glDeleteProgram(program);
}

} // namespace
} // namespace tessarin::modern

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: animation_host SIZE DIR SECONDS...\n";
        return 2;
    }
    try {
        tessarin::modern::drawPoses(std::atoi(argv[1]), argv[2], argc - 3, argv + 3);
    } catch (const tessarin::modern::Failure& failure) {
        std::cerr << "animation host: " << failure.text << '\n';
        return 1;
    }
    return 0;
}
