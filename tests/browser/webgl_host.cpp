// The WebGL 2 host of the generated gles3 units, compiled by emscripten into a page: draws each
// unit, and each scene unit of examples/scene.ase, into the page's canvas with the programs of
// the EGL hosts (tests/modern_gl), for the browser tests to hold to those hosts' pictures.
//
// Once window.tessarinReady is true, window.tessarinUnits and window.tessarinScenes name the
// units compiled in, and the page calls
//   Module._tessarin_draw_unit(i, size)   unit i's pictures, size x size each, left to right in
//                                          a canvas of 4 size x size: its silhouette, normals and
//                                          texture coordinates through the picture program, and
//                                          the unit's own shader pair lit from +z
//   Module._tessarin_draw_scene(i, size)  scene i through the scene program, size x size
// Each returns 1 once drawn, or 0 after telling on console.error what failed: a GL error, a
// binding of the host's that the unit changed, or another picture after NAME_release().
#include "tests/modern_gl/gl_api.h"
#include "tests/modern_gl/host_programs.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "scene_headers.inc"
#include "unit_headers.inc"

namespace tessarin::modern {
namespace {

struct Unit {
    const char* name;
    void (*draw)();
    void (*release)();
    const char* const* vertexShader;
    const char* const* fragmentShader;
    const float* boundsMin;
    const float* boundsMax;
};

struct Scene {
    const char* name;
    void (*draw)();
    void (*release)();
};

// n is a name, stringified and pasted: it cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TESSARIN_UNIT(n)                                                                           \
    {#n,                                                                                           \
     &n,                                                                                           \
     &n##_release,                                                                                 \
     &n##_vertex_shader,                                                                           \
     &n##_fragment_shader,                                                                         \
     n##_bounds_min,                                                                               \
     n##_bounds_max},
constexpr Unit kUnits[] = {
#include "units.inc"
};
#undef TESSARIN_UNIT
#define TESSARIN_SCENE(n) {#n, &n, &n##_release},
constexpr Scene kScenes[] = {
#include "scenes.inc"
};
#undef TESSARIN_SCENE
// NOLINTEND(bugprone-macro-parentheses)

GLuint pictureProgram = 0;
GLuint scenePictureProgram = 0;

// The host's own vertex array and array buffer, bound around every call of a unit, which must
// leave them bound.
struct HostBindings {
    GLuint vertexArray = 0;
    GLuint buffer = 0;

    void bind() const {
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    void expectKept(const char* name) const {
        GLint boundArray = 0;
        GLint boundBuffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
        if (static_cast<GLuint>(boundArray) != vertexArray ||
            static_cast<GLuint>(boundBuffer) != buffer) {
            throw Failure{std::string(name) + ": the bindings it found were changed"};
        }
    }
};
HostBindings host;

// Sizes the canvas and its drawing buffer (one CSS pixel each: the page sets no CSS size).
void sizeCanvas(int width, int height) {
    emscripten_set_canvas_element_size("#canvas", width, height);
    glEnable(GL_SCISSOR_TEST);
}

// Clears cell (the cell-th size x size square from the left) and draws there from now on.
void useCell(int cell, int size) {
    glViewport(cell * size, 0, size, size);
    glScissor(cell * size, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<std::uint8_t> readCell(int cell, int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(cell * size, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void drawInMode(const Unit& unit, Mode mode, int cell, int size) {
    useCell(cell, size);
    glUseProgram(pictureProgram);
    glUniform1i(glGetUniformLocation(pictureProgram, "mode"), mode);
    unit.draw();
    checkGl(unit.name, "drawing");
    host.expectKept(unit.name);
}

void drawUnit(const Unit& unit, int size) {
    sizeCanvas(4 * size, size);
    const std::array<float, 16> matrix = orthoMatrix(frameOf(unit.boundsMin, unit.boundsMax));
    glUseProgram(pictureProgram);
    glUniformMatrix4fv(glGetUniformLocation(pictureProgram, "matrix"), 1, GL_FALSE, matrix.data());
    host.bind();
    checkGl(unit.name, "setting the picture program up");
    drawInMode(unit, kSilhouette, 0, size);
    const std::vector<std::uint8_t> silhouette = readCell(0, size);
    drawInMode(unit, kNormals, 1, size);
    drawInMode(unit, kTexCoords, 2, size);

    // Drawn again after the release, the objects are made anew and draw the same.
    unit.release();
    checkGl(unit.name, "the release");
    drawInMode(unit, kSilhouette, 0, size);
    if (readCell(0, size) != silhouette) {
        throw Failure{std::string(unit.name) + ": drawn after its release it looks different"};
    }

    const char* const vertex[] = {*unit.vertexShader};
    const char* const fragment[] = {*unit.fragmentShader};
    const GLuint own = linkProgram(vertex, 1, fragment, 1);
    glUseProgram(own);
    glUniformMatrix4fv(glGetUniformLocation(own, "tessarin_matrix"), 1, GL_FALSE, matrix.data());
    const GLint light = glGetUniformLocation(own, "tessarin_light");
    if (light >= 0) {
        glUniform3f(light, 0, 0, 1);
    }
    useCell(3, size);
    unit.draw();
    checkGl(unit.name, "drawing with its own shader pair");
    host.expectKept(unit.name);
    glUseProgram(0);
    glDeleteProgram(own);
    unit.release();
    checkGl(unit.name, "the last release");
}

void drawScene(const Scene& scene, int size) {
    sizeCanvas(size, size);
    glUseProgram(scenePictureProgram);
    host.bind();
    useCell(0, size);
    scene.draw();
    checkGl(scene.name, "drawing");
    host.expectKept(scene.name);
    const std::vector<std::uint8_t> first = readCell(0, size);
    scene.release();
    checkGl(scene.name, "the release");
    useCell(0, size);
    scene.draw();
    if (readCell(0, size) != first) {
        throw Failure{std::string(scene.name) + ": drawn after its release it looks different"};
    }
    scene.release();
    checkGl(scene.name, "the last release");
}

// Runs a drawing step, telling its failure on the console: 1 drawn, 0 failed.
template <typename Step> int reported(Step step) {
    try {
        step();
        return 1;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "webgl host: %s\n", failure.text.c_str());
        return 0;
    }
}

// window[list] = [the names], for the page; the names are C++ identifiers, safe in JS quotes.
template <typename Items> std::string publication(const char* list, const Items& items) {
    std::string script = std::string("window.") + list + " = [";
    for (const auto& item : items) {
        script += std::string("\"") + item.name + "\",";
    }
    return script + "];\n";
}

} // namespace
} // namespace tessarin::modern

using namespace tessarin::modern;

extern "C" {

EMSCRIPTEN_KEEPALIVE int tessarin_draw_unit(int index, int size) {
    if (index < 0 || index >= static_cast<int>(std::size(kUnits))) {
        return 0;
    }
    return reported([&] { drawUnit(kUnits[index], size); });
}

EMSCRIPTEN_KEEPALIVE int tessarin_draw_scene(int index, int size) {
    if (index < 0 || index >= static_cast<int>(std::size(kScenes))) {
        return 0;
    }
    return reported([&] { drawScene(kScenes[index], size); });
}

} // extern "C"

// A WebGL 2 context (and no other) on #canvas, as a user's program makes it; kept for the page's
// later calls, since main's return does not end the program.
int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    // Single-sampled, as the EGL hosts' framebuffers, and kept after compositing for glReadPixels.
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "webgl host: no WebGL 2 context (%d)\n", static_cast<int>(context));
        return 1;
    }
    glEnable(GL_DEPTH_TEST);
    const int made = reported([] {
        pictureProgram = testProgram();
        scenePictureProgram = sceneProgram();
        glGenVertexArrays(1, &host.vertexArray);
        glGenBuffers(1, &host.buffer);
        checkGl("the host", "setting up");
    });
    if (made == 0) {
        return 1;
    }
    const std::string ready = publication("tessarinUnits", kUnits) +
                              publication("tessarinScenes", kScenes) +
                              "window.tessarinReady = true;\n";
    emscripten_run_script(ready.c_str());
    return 0;
}
