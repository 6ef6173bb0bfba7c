// The host of the --merge scene units of the gl33 or gles3 target: each drawn through NAME() in a
// real windowless context beside the unit of the same scene without --merge, and (OpenGL 3.3)
// the data target's --merge units drawn by the host from their one vertex buffer and one index
// buffer.
//
//   merged_host [SIZE [DIR]]   with DIR, each merged unit's picture as DIR/NAME.ppm
//
// It fails (exit 1, the reason on standard error) when glGetError reports anything, when NAME()
// changes the vertex array or array buffer binding it found, when a merged unit's pictures
// (through the host's normals program and through the unit's own shader pair, whose one pair
// draws every object) differ from those of the unit without --merge or come out empty, when
// drawing after NAME_release() gives another picture, when a data unit's objects are not ranges
// of one vertex array and one index array or draw another picture than the gl33 unit, or when
// the wireframe scene's object without a material is not in its wireframe colour.
#include "tests/modern_gl/egl_context.h"
#include "tests/modern_gl/gl_api.h"
#include "tests/modern_gl/host_programs.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "merged_headers.inc"

namespace tessarin::modern {
namespace {

using Pixels = std::vector<std::uint8_t>;

// A scene's unit and its --merge unit, with their shader pairs and boxes.
struct Pair {
    const char* name;
    void (*apartDraw)();
    void (*apartRelease)();
    void (*mergedDraw)();
    void (*mergedRelease)();
    const char* apartVertex;
    const char* apartFragment;
    const char* mergedVertex;
    const char* mergedFragment;
    const float* boundsMin;
    const float* boundsMax;
};

// a and m are unit names, pasted: they cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TESSARIN_PAIR(a, m)                                                                        \
    {#m,                                                                                           \
     &a,                                                                                           \
     &a##_release,                                                                                 \
     &m,                                                                                           \
     &m##_release,                                                                                 \
     a##_vertex_shader,                                                                            \
     a##_fragment_shader,                                                                          \
     m##_vertex_shader,                                                                            \
     m##_fragment_shader,                                                                          \
     m##_boundsMin,                                                                                \
     m##_boundsMax},
const Pair kPairs[] = {
#include "merged_pairs.inc"
};
#undef TESSARIN_PAIR
// NOLINTEND(bugprone-macro-parentheses)

std::array<float, 16> frameMatrix(const float* boundsMin, const float* boundsMax) {
    return orthoMatrix(frameOf(boundsMin, boundsMax));
}

// Draws between a vertex array and an array buffer of the host's, which the unit must leave
// bound.
Pixels drawWith(const EglContext& context, const char* name, void (*draw)(), GLuint program,
                const char* matrixName, const std::array<float, 16>& matrix) {
    static GLuint hostArray = 0;
    static GLuint hostBuffer = 0;
    if (hostArray == 0) {
        glGenVertexArrays(1, &hostArray);
        glGenBuffers(1, &hostBuffer);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, matrixName), 1, GL_FALSE, matrix.data());
    glBindVertexArray(hostArray);
    glBindBuffer(GL_ARRAY_BUFFER, hostBuffer);
    draw();
    checkGl(name, "drawing");
    GLint array = 0;
    GLint buffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    if (static_cast<GLuint>(array) != hostArray || static_cast<GLuint>(buffer) != hostBuffer) {
        throw Failure{std::string(name) + ": drawing changed a binding"};
    }
    return context.readPixels();
}

GLuint unitProgram(const char* vertex, const char* fragment) {
    const GLuint program = linkProgram(&vertex, 1, &fragment, 1);
    glUseProgram(program);
    glUniform3f(glGetUniformLocation(program, "tessarin_light"), 0.3F, 0.5F, 1.0F);
    return program;
}

int litPixels(const Pixels& rgba) {
    int lit = 0;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        lit += rgba[at] + rgba[at + 1] + rgba[at + 2] > 0 ? 1 : 0;
    }
    return lit;
}

void require(bool holds, const std::string& what) {
    if (!holds) {
        throw Failure{what};
    }
}

// The merged unit draws what the unit without --merge draws, through either program, again after
// its release.
Pixels comparePair(const EglContext& context, const Pair& pair, GLuint normals) {
    const std::string name = pair.name;
    const std::array<float, 16> matrix = frameMatrix(pair.boundsMin, pair.boundsMax);
    glUseProgram(normals);
    glUniform1i(glGetUniformLocation(normals, "mode"), kNormals);
    const Pixels apart = drawWith(context, pair.name, pair.apartDraw, normals, "matrix", matrix);
    const Pixels merged = drawWith(context, pair.name, pair.mergedDraw, normals, "matrix", matrix);
    require(litPixels(apart) > 0, name + ": the unit without --merge draws nothing");
    require(merged == apart, name + ": the normals differ from the unit's without --merge");

    require(std::string(pair.apartVertex) == pair.mergedVertex &&
                std::string(pair.apartFragment) == pair.mergedFragment,
            name + ": the shader pair differs from the unit's without --merge");
    const GLuint own = unitProgram(pair.mergedVertex, pair.mergedFragment);
    const Pixels apartOwn =
        drawWith(context, pair.name, pair.apartDraw, own, "tessarin_matrix", matrix);
    Pixels mergedOwn =
        drawWith(context, pair.name, pair.mergedDraw, own, "tessarin_matrix", matrix);
    require(mergedOwn == apartOwn, name + ": its shader pair's picture differs from the unit's "
                                          "without --merge");
    pair.mergedRelease();
    checkGl(pair.name, "the release");
    require(drawWith(context, pair.name, pair.mergedDraw, own, "tessarin_matrix", matrix) ==
                mergedOwn,
            name + ": drawn after its release it looks different");
    pair.mergedRelease();
    pair.apartRelease();
    checkGl(pair.name, "the last release");
    glDeleteProgram(own);
    return mergedOwn;
}

// The wireframe scene's squares through the unit's own shader pair, unlit (no normals): the one
// without a material in its wireframe colour (0.1, 0.6, 0.9), the other in its material's red,
// the third white.
void checkWireframe(const EglContext& context, int size) {
    const std::array<float, 16> matrix = {0.25F, 0, 0,     0, 0, 0.25F, 0, 0,
                                          0,     0, -0.1F, 0, 0, 0,     0, 1};
    struct Probe {
        float x;
        float y;
        int r;
        int g;
        int b;
    };
    const Probe probes[] = {{-2, 2, 26, 153, 230}, {2, 2, 230, 26, 26}, {0, -2, 255, 255, 255}};
    for (const auto& [draw, release, vertex, fragment] :
         {std::tuple{&wire_apart, &wire_apart_release, wire_apart_vertex_shader,
                     wire_apart_fragment_shader},
          std::tuple{&wire_merged, &wire_merged_release, wire_merged_vertex_shader,
                     wire_merged_fragment_shader}}) {
        const GLuint own = unitProgram(vertex, fragment);
        const Pixels rgba =
            drawWith(context, "wireframe scene", draw, own, "tessarin_matrix", matrix);
        for (const Probe& probe : probes) {
            const int column = static_cast<int>((probe.x / 4 + 1) / 2 * static_cast<float>(size));
            const int row = static_cast<int>((probe.y / 4 + 1) / 2 * static_cast<float>(size));
            const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                                    static_cast<std::size_t>(column)) *
                                   4;
            const bool near = std::abs(rgba[at] - probe.r) <= 2 &&
                              std::abs(rgba[at + 1] - probe.g) <= 2 &&
                              std::abs(rgba[at + 2] - probe.b) <= 2;
            require(near, "wireframe scene: at " + std::to_string(probe.x) + "," +
                              std::to_string(probe.y) + " seen " + std::to_string(rgba[at]) + " " +
                              std::to_string(rgba[at + 1]) + " " + std::to_string(rgba[at + 2]));
        }
        release();
        glDeleteProgram(own);
    }
}

#ifndef TESSARIN_TEST_GLES
// A data --merge unit drawn as a renderer would: its one vertex array and one index array
// uploaded once, each object a range of them drawn with its base vertex.
template <typename Record>
void drawDataScene(const float* vertices, std::size_t vertexBytes, const void* indices,
                   std::size_t indexBytes, std::size_t stride, bool normals,
                   std::size_t normalOffset, const Record* objects, std::size_t count) {
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    GLint previousBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    GLuint array = 0;
    GLuint buffers[2] = {0, 0};
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices,
                 GL_STATIC_DRAW);
    const auto gap = static_cast<GLsizei>(stride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, gap, nullptr);
    if (normals) {
        glEnableVertexAttribArray(1);
        // GL takes a buffer offset as a pointer.
        const auto* const normalsAt =
            reinterpret_cast<const void*>(normalOffset); // NOLINT(performance-no-int-to-ptr)
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, gap, normalsAt);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Record& o = objects[i];
        require(o.vertices == vertices && o.indices == indices,
                std::string(o.name) + ": not a range of the unit's one pair of arrays");
        const auto* const firstIndexAt =
            reinterpret_cast<const void*>( // NOLINT(performance-no-int-to-ptr)
                o.first_index * o.index_size);
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(o.index_count),
                                 o.index_size == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                 firstIndexAt, static_cast<GLint>(o.base_vertex));
    }
    glBindVertexArray(static_cast<GLuint>(previous));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    glDeleteVertexArrays(1, &array);
    glDeleteBuffers(2, buffers);
}

struct DataScene {
    const char* name;
    void (*draw)();     // the data unit through drawDataScene
    void (*glMerged)(); // the gl33 --merge unit of the same scene
    void (*glRelease)();
    const float* boundsMin;
    const float* boundsMax;
};

// d is a data unit's namespace, m the gl33 unit of the same scene.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TESSARIN_DATA(d, m)                                                                        \
    {#d,                                                                                           \
     [] {                                                                                          \
         drawDataScene(d::vertices, sizeof d::vertices, d::indices, sizeof d::indices, d::stride,  \
                       d::has_normals, d::normal_offset, d::objects, d::object_count);             \
     },                                                                                            \
     &m,                                                                                           \
     &m##_release,                                                                                 \
     d::bounds_min,                                                                                \
     d::bounds_max},
const DataScene kDataScenes[] = {
#include "merged_data.inc"
};
#undef TESSARIN_DATA
// NOLINTEND(bugprone-macro-parentheses)

void checkDataScenes(const EglContext& context, GLuint normals) {
    for (const DataScene& scene : kDataScenes) {
        const std::array<float, 16> matrix = frameMatrix(scene.boundsMin, scene.boundsMax);
        glUseProgram(normals);
        glUniform1i(glGetUniformLocation(normals, "mode"), kNormals);
        const Pixels data = drawWith(context, scene.name, scene.draw, normals, "matrix", matrix);
        const Pixels unit =
            drawWith(context, scene.name, scene.glMerged, normals, "matrix", matrix);
        require(litPixels(data) > 0, std::string(scene.name) + ": draws nothing");
        require(data == unit, std::string(scene.name) + ": draws another picture than the gl33 "
                                                        "--merge unit");
        scene.glRelease();
    }
}
#endif

void drawEveryPair(int size, const std::filesystem::path& dir) {
    const EglContext context(kApi, size);
    if (!context.failure().empty()) {
        throw Failure{context.failure()};
    }
    const GLuint normals = testProgram();
    for (const Pair& pair : kPairs) {
        const Pixels picture = comparePair(context, pair, normals);
        require(litPixels(picture) > 0, std::string(pair.name) + ": its shader pair draws nothing");
        if (!dir.empty() &&
            !writePicture(picture, size, 3, dir / (std::string(pair.name) + ".ppm"))) {
            throw Failure{std::string("cannot write the picture of ") + pair.name};
        }
    }
    checkWireframe(context, size);
#ifndef TESSARIN_TEST_GLES
    checkDataScenes(context, normals);
#endif
    glUseProgram(0);
    glDeleteProgram(normals);
}

} // namespace
} // namespace tessarin::modern

int main(int argc, char** argv) {
    if (argc > 3) {
        std::cerr << "usage: merged_host [SIZE [DIR]]\n";
        return 2;
    }
    try {
        tessarin::modern::drawEveryPair(argc >= 2 ? std::stoi(argv[1]) : 96,
                                        argc == 3 ? argv[2] : "");
    } catch (const tessarin::modern::Failure& failure) {
        std::cerr << "merged host: " << failure.text << '\n';
        return 1;
    }
    return 0;
}
