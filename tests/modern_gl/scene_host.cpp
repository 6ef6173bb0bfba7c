// The host of the generated gl33 or gles3 scene units of examples/scene.ase: draws each scene
// through its NAME() in a real windowless context.
//
//   scene_host [SIZE [DIR]]   with DIR, each scene's picture as DIR/NAME.ppm, the top row first
//
// It fails (exit 1, the reason on standard error) when glGetError reports anything, when NAME()
// changes the vertex array or array buffer binding it found, when a third of the picture that
// holds one of the three objects stays empty, when the painted triangle's vertex colours do not
// arrive at location 3, when a unit of --all (which writes the materials) does not show the red
// pyramid in its material's colour and both halves of the panel in their sub-materials'
// colours, or when drawing after NAME_release() gives another picture.
#include "tests/modern_gl/egl_context.h"
#include "tests/modern_gl/gl_api.h"
#include "tests/modern_gl/host_programs.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "scene_headers.inc"

namespace tessarin::modern {
namespace {

struct Scene {
    const char* name;
    void (*draw)();
    void (*release)();
};

// n is a name, stringified and pasted: it cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TESSARIN_SCENE(n) {#n, &n, &n##_release},
constexpr Scene kScenes[] = {
#include "scenes.inc"
};
#undef TESSARIN_SCENE
// NOLINTEND(bugprone-macro-parentheses)

void check(const Scene& scene, const char* step) {
    checkGl(scene.name, step);
}

using Pixels = std::vector<std::uint8_t>;

// Draws the scene between a vertex array and an array buffer of the host's, which it must leave
// bound.
Pixels drawScene(const EglContext& context, const Scene& scene, GLuint hostArray,
                 GLuint hostBuffer) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindVertexArray(hostArray);
    glBindBuffer(GL_ARRAY_BUFFER, hostBuffer);
    scene.draw();
    check(scene, "drawing");
    GLint array = 0;
    GLint buffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    if (static_cast<GLuint>(array) != hostArray || static_cast<GLuint>(buffer) != hostBuffer) {
        throw Failure{std::string(scene.name) + ": drawing changed a binding"};
    }
    return context.readPixels();
}

struct Rgb {
    int r;
    int g;
    int b;
};

// A material's diffuse colour c as the host's fragment shader shows it: 0.25 + 0.75 c.
constexpr Rgb kRed = {236, 83, 83};   // Red, 0.9 0.1 0.1
constexpr Rgb kGreen = {83, 217, 83}; // the panel's sub-material Green, 0.1 0.8 0.1
constexpr Rgb kBlue = {83, 83, 217};  // and Blue, 0.1 0.1 0.8

bool shows(const Pixels& rgba, int size, int third, const Rgb& colour) {
    for (int y = 0; y < size; ++y) {
        for (int x = third * size / 3; x < (third + 1) * size / 3; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            if (std::abs(rgba[at] - colour.r) <= 3 && std::abs(rgba[at + 1] - colour.g) <= 3 &&
                std::abs(rgba[at + 2] - colour.b) <= 3) {
                return true;
            }
        }
    }
    return false;
}

// A unit of --all carries the materials: each group's colour at location 3.
void checkMaterials(const Scene& scene, const Pixels& rgba, int size) {
    if (!std::string_view(scene.name).starts_with("scene_all")) {
        return;
    }
    if (!shows(rgba, size, 0, kRed)) {
        throw Failure{std::string(scene.name) + ": the pyramid is not in its material's red"};
    }
    if (!shows(rgba, size, 1, kGreen) || !shows(rgba, size, 1, kBlue)) {
        throw Failure{std::string(scene.name) +
                      ": the panel does not show both its sub-materials' colours"};
    }
}

// The lit pixels of each third of the picture, left to right, and whether any is coloured.
void checkPicture(const Scene& scene, const Pixels& rgba, int size) {
    checkMaterials(scene, rgba, size);
    std::array<int, 3> lit{};
    bool coloured = false;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            const int r = rgba[at];
            const int g = rgba[at + 1];
            const int b = rgba[at + 2];
            if (r + g + b == 0) {
                continue;
            }
            ++lit[static_cast<std::size_t>(std::min(2, x * 3 / size))];
            coloured = coloured || r != g || g != b;
        }
    }
    for (std::size_t third = 0; third < lit.size(); ++third) {
        if (lit[third] == 0) {
            throw Failure{std::string(scene.name) + ": third " + std::to_string(third + 1) +
                          " of the picture is empty"};
        }
    }
    if (!coloured) {
        throw Failure{std::string(scene.name) + ": no vertex colour reached the picture"};
    }
}

void drawEveryScene(int size, const std::filesystem::path& dir) {
    const EglContext context(kApi, size);
    if (!context.failure().empty()) {
        throw Failure{context.failure()};
    }
    const GLuint program = sceneProgram();
    glUseProgram(program);
    GLuint hostArray = 0;
    GLuint hostBuffer = 0;
    glGenVertexArrays(1, &hostArray);
    glGenBuffers(1, &hostBuffer);
    for (const Scene& scene : kScenes) {
        check(scene, "setting the host up");
        const Pixels first = drawScene(context, scene, hostArray, hostBuffer);
        checkPicture(scene, first, size);
        if (!dir.empty() &&
            !writePicture(first, size, 3, dir / (std::string(scene.name) + ".ppm"))) {
            throw Failure{std::string("cannot write the picture of ") + scene.name};
        }
        if (drawScene(context, scene, hostArray, hostBuffer) != first) {
            throw Failure{std::string(scene.name) + ": drawn again it looks different"};
        }
        scene.release();
        check(scene, "the release");
        if (drawScene(context, scene, hostArray, hostBuffer) != first) {
            throw Failure{std::string(scene.name) + ": drawn after its release it looks different"};
        }
        scene.release();
        check(scene, "the last release");
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &hostArray);
    glDeleteBuffers(1, &hostBuffer);
    glUseProgram(0);
    glDeleteProgram(program);
}

} // namespace
} // namespace tessarin::modern

int main(int argc, char** argv) {
    if (argc > 3) {
        std::cerr << "usage: scene_host [SIZE [DIR]]\n";
        return 2;
    }
    try {
        tessarin::modern::drawEveryScene(argc >= 2 ? std::stoi(argv[1]) : 96,
                                         argc == 3 ? argv[2] : "");
    } catch (const tessarin::modern::Failure& failure) {
        std::cerr << "scene host: " << failure.text << '\n';
        return 1;
    }
    return 0;
}
