// The biped's animated fixed-function unit (--animation) drawn by NAME_draw_at in a real (OSMesa)
// context at the times given, each picture framed alike around the rest pose's box.
//
//   animation_host SIZE DIR SECONDS...   DIR/pose_K.ppm for the K-th time (from 1)
#include "tests/gl/offscreen_context.h"

#include "biped_animated.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Front view of the rest pose's box grown about its centre, so that the limbs stay in the
// picture as they move; depth kept well within near and far.
void prepareView(int size) {
    std::array<double, 3> centre{};
    double half = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double low = biped_animated_boundsMin[i];
        const double high = biped_animated_boundsMax[i];
        centre[i] = (low + high) / 2;
        const double extent = high - low;
        half = extent * 0.8 > half ? extent * 0.8 : half;
    }
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(centre[0] - half, centre[0] + half, centre[1] - half, centre[1] + half,
            -centre[2] - 4 * half, -centre[2] + 4 * half);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
}

// A binary PPM, the top row first.
bool writePicture(const std::vector<unsigned char>& rgba, int size, const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", size, size);
    for (int row = size - 1; row >= 0; --row) {
        for (int column = 0; column < size; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * size + column) * 4;
            std::fwrite(&rgba[at], 1, 3, out);
        }
    }
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: animation_host SIZE DIR SECONDS...\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const tessarin::gl::OffscreenContext context(size, size);
    if (size < 1 || !context.ok()) {
        std::fputs("no OSMesa context\n", stderr);
        return 1;
    }
    prepareView(size);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int k = 3; k < argc; ++k) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        biped_animated_draw_at(std::strtod(argv[k], nullptr));
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (glGetError() != GL_NO_ERROR) {
            std::fputs("GL error\n", stderr);
            return 1;
        }
        const std::string file = std::string(argv[2]) + "/pose_" + std::to_string(k - 2) + ".ppm";
        if (!writePicture(pixels, size, file)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
