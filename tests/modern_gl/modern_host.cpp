// The host of the generated gl33 or gles3 units: draws each unit compiled into it in a real
// windowless context and writes what it saw.
//
//   host DIR [SIZE]   for each unit NAME: NAME.frame (the orthographic bounds it was drawn
//                     with, as L,R,B,T,NEAR,FAR for glOrtho), and the pictures, the top row
//                     first: NAME.silhouette.pgm, NAME.normals.ppm and NAME.texcoords.ppm through
//                     the host's shaders, NAME.unit.pgm through the unit's own shader pair
//
// It fails (exit 1, the reason on standard error) when glGetError reports anything, when a
// unit's function changes the vertex array or array buffer binding it found, when drawing
// after NAME_release() gives other pictures than before (in the same context, and in a new one
// made after the first is gone), or when the unit's shader pair does not apply a bound texture.
#include "tests/modern_gl/egl_context.h"
#include "tests/modern_gl/gl_api.h"
#include "tests/modern_gl/host_programs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "gpu_unit_headers.inc"
#include "unit_headers.inc"

namespace tessarin::modern {
namespace {

namespace fs = std::filesystem;

struct Unit {
    const char* name;
    void (*draw)();
    void (*release)();
    const char* const* vertexShader;
    const char* const* fragmentShader;
    const float* boundsMin;
    const float* boundsMax;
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
#include "gpu_units.inc"
};
#undef TESSARIN_UNIT
// NOLINTEND(bugprone-macro-parentheses)

void check(const char* step, const Unit& unit) {
    checkGl(unit.name, step);
}

// The host's own vertex array and array buffer stay bound around every call of the unit.
class BindingGuard {
public:
    BindingGuard() {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    }
    ~BindingGuard() {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &buffer_);
    }
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

    void expectKept(const Unit& unit) const {
        GLint vertexArray = 0;
        GLint buffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        if (static_cast<GLuint>(vertexArray) != vertexArray_ ||
            static_cast<GLuint>(buffer) != buffer_) {
            throw Failure{std::string(unit.name) + ": the bindings it found were changed"};
        }
    }

private:
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
};

using Pixels = std::vector<std::uint8_t>;

Pixels drawWith(const EglContext& context, const Unit& unit, const BindingGuard& guard) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unit.draw();
    check("drawing", unit);
    guard.expectKept(unit);
    return context.readPixels();
}

Pixels drawMode(const EglContext& context, const Unit& unit, const BindingGuard& guard,
                GLuint program, Mode mode) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "mode"), mode);
    return drawWith(context, unit, guard);
}

// A 1 x 1 texture of one grey level on unit 0, bound while it lives.
class OneTexel {
public:
    explicit OneTexel(std::uint8_t level) {
        const std::uint8_t texel[4] = {level, level, level, 255};
        glGenTextures(1, &texture_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    ~OneTexel() {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture_);
    }
    OneTexel(const OneTexel&) = delete;
    OneTexel& operator=(const OneTexel&) = delete;

private:
    GLuint texture_ = 0;
};

// The unit's program multiplies by the bound texture when tessarin_textured is 1: a white one
// changes nothing, a black one blackens every pixel.
void checkTexturing(const EglContext& context, const Unit& unit, const BindingGuard& guard,
                    GLuint own, const Pixels& lit) {
    const GLint textured = glGetUniformLocation(own, "tessarin_textured");
    if (textured < 0) {
        return;
    }
    glUniform1i(glGetUniformLocation(own, "tessarin_texture"), 0);
    glUniform1i(textured, 1);
    Pixels white;
    Pixels black;
    {
        const OneTexel texel(255);
        white = drawWith(context, unit, guard);
    }
    {
        const OneTexel texel(0);
        black = drawWith(context, unit, guard);
    }
    glUniform1i(textured, 0);
    check("texturing", unit);
    bool allBlack = true;
    for (std::size_t i = 0; i < black.size(); i += 4) {
        allBlack = allBlack && black[i] == 0 && black[i + 1] == 0 && black[i + 2] == 0;
    }
    if (white != lit || !allBlack) {
        throw Failure{std::string(unit.name) + ": its shader pair does not apply the texture"};
    }
}

// Draws the unit's silhouette and releases it: the picture the first context saw.
Pixels drawUnit(const EglContext& context, const Unit& unit, GLuint program, const fs::path& dir) {
    const std::array<double, 6> frame = frameOf(unit.boundsMin, unit.boundsMax);
    const std::array<float, 16> matrix = orthoMatrix(frame);
    {
        std::ofstream out(dir / (std::string(unit.name) + ".frame"));
        out.precision(17);
        out << frame[0] << ',' << frame[1] << ',' << frame[2] << ',' << frame[3] << ',' << frame[4]
            << ',' << frame[5] << '\n';
    }
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "matrix"), 1, GL_FALSE, matrix.data());
    check("setting the host's program up", unit);
    const BindingGuard guard;
    Pixels silhouette = drawMode(context, unit, guard, program, kSilhouette);
    const Pixels normals = drawMode(context, unit, guard, program, kNormals);
    const Pixels texCoords = drawMode(context, unit, guard, program, kTexCoords);

    // Drawn again after the release, the objects are made anew and draw the same.
    unit.release();
    check("the release", unit);
    if (drawMode(context, unit, guard, program, kSilhouette) != silhouette ||
        drawMode(context, unit, guard, program, kNormals) != normals) {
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
    check("setting the unit's program up", unit);
    const Pixels lit = drawWith(context, unit, guard);
    checkTexturing(context, unit, guard, own, lit);
    glUseProgram(0);
    glDeleteProgram(own);
    unit.release();
    check("the last release", unit);

    const int size = context.size();
    const std::string stem = (dir / unit.name).string();
    if (!writePicture(silhouette, size, 1, stem + ".silhouette.pgm") ||
        !writePicture(normals, size, 3, stem + ".normals.ppm") ||
        !writePicture(texCoords, size, 3, stem + ".texcoords.ppm") ||
        !writePicture(lit, size, 1, stem + ".unit.pgm")) {
        throw Failure{"cannot write the pictures of " + std::string(unit.name)};
    }
    return silhouette;
}

// In a new context, after the first one is gone (each unit released in it), every unit makes its
// objects anew and draws the same silhouette.
void drawAgainInANewContext(const std::vector<Pixels>& silhouettes, int size) {
    const EglContext context(kApi, size);
    if (!context.failure().empty()) {
        throw Failure{"the second context: " + context.failure()};
    }
    glEnable(GL_DEPTH_TEST);
    const GLuint program = testProgram();
    const BindingGuard guard;
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        const Unit& unit = kUnits[i];
        const std::array<float, 16> matrix = orthoMatrix(frameOf(unit.boundsMin, unit.boundsMax));
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "matrix"), 1, GL_FALSE, matrix.data());
        if (drawMode(context, unit, guard, program, kSilhouette) != silhouettes[i]) {
            throw Failure{std::string(unit.name) + ": drawn in a new context it looks different"};
        }
        unit.release();
        check("the release in the new context", unit);
    }
    glUseProgram(0);
    glDeleteProgram(program);
}

std::vector<Pixels> drawInFirstContext(const fs::path& dir, int size) {
    const EglContext context(kApi, size);
    if (!context.failure().empty()) {
        throw Failure{context.failure()};
    }
    glEnable(GL_DEPTH_TEST);
    const GLuint program = testProgram();
    std::vector<Pixels> silhouettes;
    for (const Unit& unit : kUnits) {
        silhouettes.push_back(drawUnit(context, unit, program, dir));
    }
    glDeleteProgram(program);
    return silhouettes;
}

int run(const fs::path& dir, int size) {
    try {
        drawAgainInANewContext(drawInFirstContext(dir, size), size);
    } catch (const Failure& failure) {
        std::cerr << "modern host: " << failure.text << '\n';
        return 1;
    }
    return 0;
}

} // namespace
} // namespace tessarin::modern

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: host DIR [SIZE]\n";
        return 2;
    }
    const int size = argc == 3 ? std::stoi(argv[2]) : 128;
    return tessarin::modern::run(argv[1], size);
}
