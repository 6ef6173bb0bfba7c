// The shader pair's dequantisation run by a real driver: the packed vertices of a model fed
// through the normalised attribute types, the vertex shader lines of shaderDequantisation
// compiled (OpenGL 3.3 core, or OpenGL ES 3.0 with TESSARIN_TEST_GLES) and their floats caught
// by transform feedback, each within a few float roundings of decodeVertex and decodeColor.
// Exit status 0 when every value agrees; the first disagreements on standard error.
//
// Usage: shader_dequantisation_host MODEL.ase
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/modern_gl/gl_api.h"
#include "writer/dequantisation_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarin::modern {
namespace {

// Floats per vertex caught: position 3, normal 3, texture coordinate 2, colour 4.
constexpr std::size_t kCaught = 12;
// Interleaved capture lays each vertex's record out in this order, so compare finds the position
// at floats 0 to 2, the normal at 3 to 5, the texture coordinate at 6 and 7 and the colour at 8 to
// 11. Reordering or widening one means changing compare and kCaught with it.
constexpr const char* kCaughtNames[] = {"caught_position", "caught_normal", "caught_texcoord",
                                        "caught_color"};

// Wraps the declarations and statements under test in a main that copies their results to outputs.
// Where the format lacks an attribute a zero vector is written in its place, so the record keeps
// its twelve floats whatever the format.
std::string shaderOf(const QuantisedLayout& layout) {
    const ShaderDequantisation lines = shaderDequantisation(layout);
    std::string text = kVersion;
    for (const std::string& line : lines.declarations) {
        text += line + "\n";
    }
    // These names must match kCaughtNames, since a captured name that the vertex shader does not
    // output fails the link.
    text += "out vec3 caught_position;\nout vec3 caught_normal;\nout vec2 caught_texcoord;\n"
            "out vec4 caught_color;\nvoid main() {\n";
    for (const std::string& line : lines.statements) {
        text += line + "\n";
    }
    const VertexFormat& format = layout.format;
    text += "    caught_position = position;\n";
    text += format.normals ? "    caught_normal = normal;\n" : "    caught_normal = vec3(0.0);\n";
    text += format.texCoords ? "    caught_texcoord = texcoord;\n"
                             : "    caught_texcoord = vec2(0.0);\n";
    text += format.colors ? "    caught_color = color;\n" : "    caught_color = vec4(0.0);\n";
    text += "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n";
    return text;
}

GLuint programOf(const QuantisedLayout& layout) {
    const std::string vertex = shaderOf(layout);
    // OpenGL ES needs both stages to link a program for drawing, and its fragment shaders have no
    // default float precision, hence kPrecision ahead of the output.
    const std::string fragment = std::string(kVersion) + kPrecision +
                                 "out vec4 fragment_color;\nvoid main() {\n"
                                 "    fragment_color = vec4(1.0);\n}\n";
    const char* vertexParts[] = {vertex.c_str()};
    const char* fragmentParts[] = {fragment.c_str()};
    const GLuint program = glCreateProgram();
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexParts, 1);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentParts, 1);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The captured outputs are fixed at link time, so they have to be named before glLinkProgram;
    // named later they would not count until another link.
    glTransformFeedbackVaryings(program, 4, kCaughtNames, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        throw Failure{"the dequantising program does not link"};
    }
    return program;
}

// The floats the shader makes of every packed vertex.
std::vector<float> runShader(const QuantisedVertices& packed) {
    const QuantisedLayout& layout = packed.layout;
    const GLuint program = programOf(layout);
    // The core profile needs a bound vertex array object before it takes attribute pointers or
    // draws.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    // The first buffer holds the packed vertices, the second the caught floats.
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER when it is
    // called, so this binding must come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.bytes.size()), packed.bytes.data(),
                 GL_STATIC_DRAW);
    for (const PackedAttribute& attribute : packedAttributes(layout)) {
        const GLenum type =
            attribute.glType == "GL_UNSIGNED_SHORT" ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
        const auto location = static_cast<GLuint>(attribute.location);
        glEnableVertexAttribArray(location);
        // GL takes the offset into the bound buffer as a pointer.
        const auto* offset =
            reinterpret_cast<const void*>(attribute.offset); // NOLINT(performance-no-int-to-ptr)
        // GL_TRUE asks for normalised values: a stored 65535 in a short, or 255 in a byte, reaches
        // the shader as 1.0, and a stored 0 as 0.0.
        glVertexAttribPointer(location, attribute.components, type, GL_TRUE,
                              static_cast<GLsizei>(layout.stride), offset);
    }
    // One record per vertex: 3 vertices take 3 * 12 * 4 = 144 bytes.
    const std::size_t caughtBytes = packed.vertexCount() * kCaught * sizeof(float);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffers[1]);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(caughtBytes), nullptr,
                 GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1]);
    glUseProgram(program);
    glEnable(GL_RASTERIZER_DISCARD);
    // The capture mode must match the primitive drawn. Points send each vertex through once and in
    // order, so record i belongs to packed vertex i.
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(packed.vertexCount()));
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);
    checkGl("dequantisation", "transform feedback");
    std::vector<float> caught(packed.vertexCount() * kCaught);
    // Reading has to come after the capture has ended; the map call itself waits for the GPU to
    // finish writing. The pointer dies at glUnmapBuffer, so the floats are copied out first.
    const void* mapped = glMapBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0,
                                          static_cast<GLsizeiptr>(caughtBytes), GL_MAP_READ_BIT);
    if (mapped == nullptr) {
        throw Failure{"the caught floats cannot be read"};
    }
    std::memcpy(caught.data(), mapped, caughtBytes);
    glUnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    return caught;
}

// A driver may turn a stored integer into a float by another division or a product, and fuse
// the multiply and add: a few roundings of the magnitudes involved.
bool near(float gpu, float cpu, float scale, float offset) {
    // Judging by the result alone would be too strict where the scaled value and the offset nearly
    // cancel. With scale 2, offset -1 and cpu 0.5 the magnitude is 3.5 and the tolerance about
    // 1.7e-6. A NaN from the shader fails the comparison and so counts as a disagreement.
    const float magnitude = std::abs(scale) + std::abs(offset) + std::abs(cpu);
    return std::abs(gpu - cpu) <= 4.0F * magnitude * std::numeric_limits<float>::epsilon();
}

// Counts disagreeing floats, not vertices: one vertex can add up to twelve.
int compare(const char* what, const QuantisedVertices& packed) {
    const std::vector<float> caught = runShader(packed);
    const QuantisedLayout& layout = packed.layout;
    int disagreements = 0;
    for (std::size_t i = 0; i < packed.vertexCount(); ++i) {
        const std::array<float, 8> cpu = decodeVertex(layout, packed.bytes, i);
        const std::array<float, 4> color = decodeColor(layout, packed.bytes, i);
        const float* gpu = caught.data() + i * kCaught;
        for (std::size_t c = 0; c < kCaught; ++c) {
            float expected = 0.0F;
            // The normal keeps these two values, so a component of 1 gets a tolerance of about
            // 9.5e-7.
            float scale = 1.0F;
            float offset = 0.0F;
            if (c < 3) {
                expected = cpu[c];
                scale = layout.positionDecodeScale[c];
                offset = layout.positionDecodeOffset[c];
            } else if (c < 6) {
                expected = cpu[c];
            } else if (c < 8) {
                expected = cpu[c];
                scale = layout.texCoordDecodeScale[c - 6];
                offset = layout.texCoordDecodeOffset[c - 6];
            } else {
                expected = color[c - 8];
                scale = layout.colorDecodeScale[c - 8];
                offset = layout.colorDecodeOffset[c - 8];
            }
            // The count goes up for each float out of tolerance, while printing stops after ten.
            // The order of the two conditions matters: swapped, agreeing floats would be counted
            // too.
            if (!near(gpu[c], expected, scale, offset) && ++disagreements <= 10) {
                std::fprintf(stderr, "%s vertex %zu float %zu: shader %.9g, decode %.9g\n", what, i,
                             c, static_cast<double>(gpu[c]), static_cast<double>(expected));
            }
        }
    }
    std::printf("%s: %zu vertices of %zu bytes, %d disagreements\n", what, packed.vertexCount(),
                layout.stride, disagreements);
    return disagreements;
}

// The model's kind 3 vertices with a colour of their own, so that every attribute is packed.
InterleavedVertices coloredVertices(const char* file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TextSource source(bytes);
    Mesh mesh;
    readMesh(source, mesh);
    const InterleavedVertices plain = interleaveVertices(mesh, true, false);
    InterleavedVertices colored;
    colored.format = plain.format;
    colored.format.colors = true;
    const std::size_t floats = plain.format.floatsPerVertex();
    for (std::size_t v = 0; v < plain.vertexCount(); ++v) {
        const float* record = plain.floats.data() + v * floats;
        colored.floats.insert(colored.floats.end(), record, record + floats);
        // Red climbs from 0 to 1 over 97 vertices while green falls: vertex 48 gets 0.5 and 0.5,
        // vertex 97 starts again at 0 and 1. Blue and alpha are constant, so those two ranges have
        // no extent.
        const float shade = static_cast<float>(v % 97) / 96.0F;
        colored.floats.insert(colored.floats.end(), {shade, 1.0F - shade, 0.5F, 1.0F});
    }
    return colored;
}

} // namespace
} // namespace tessarin::modern

int main(int argc, char** argv) {
    using namespace tessarin;
    if (argc != 2) {
        std::fprintf(stderr, "usage: shader_dequantisation_host MODEL.ase\n");
        return 2;
    }
    try {
        // The context has to outlive both comparisons, whose GL calls need it. A failure to make
        // it is told by text, which is tested before those calls.
        const modern::EglContext context(modern::kApi, 16);
        if (!context.failure().empty()) {
            throw modern::Failure{context.failure()};
        }
        const InterleavedVertices full = modern::coloredVertices(argv[1]);
        // Otherwise the first comparison would run with an attribute missing, or with nothing to
        // compare, and could agree without having tested it.
        if (!full.format.normals || !full.format.texCoords || full.vertexCount() == 0) {
            throw modern::Failure{"the model needs normals and texture coordinates"};
        }
        int disagreements =
            modern::compare("every attribute", quantiseVertices(full.floats, full.format));
        // Positions alone: every other input of the shader is absent.
        std::vector<float> positions;
        const std::size_t floats = full.format.floatsPerVertex();
        for (std::size_t v = 0; v < full.vertexCount(); ++v) {
            positions.insert(positions.end(),
                             full.floats.begin() + static_cast<std::ptrdiff_t>(v * floats),
                             full.floats.begin() + static_cast<std::ptrdiff_t>(v * floats + 3));
        }
        disagreements += modern::compare("positions alone", quantiseVertices(positions, {}));
        return disagreements == 0 ? 0 : 1;
    } catch (const modern::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.text.c_str());
        return 1;
    }
}
