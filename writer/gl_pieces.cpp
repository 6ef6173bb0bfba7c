// The pieces of the GL units: the include, the shader pair's declaration, the buffers and their
// making, the constants of what an object lacks, the frame of a drawing function.
#include "writer/gl_pieces.h"

#include "writer/byte_literals.h"
#include "writer/dequantisation_text.h"
#include "writer/object_table.h"
#include "writer/packed_pieces.h"

#include <array>
#include <string>

namespace tessarin {

// Writes the C++ text of which GL units are built: data arrays, the function that makes the GL
// objects, the frame of a drawing function and the release. In the generated code
// NAME_vertex_array starts at zero, a draw calls NAME_make when that name is no vertex array in
// the current context, and the release sets it back to zero. Pieces that work on the same buffers
// must be given the same name. putDrawStart and putDrawEnd belong together, as the end uses a
// variable the start declares.
void putGlInclude(SourceSink& sink, const GlApi& api) {
    // The macro stands as the whole operand of the include, so its value must bring its own quotes
    // or angle brackets.
    sink.putText("#ifdef TESSARIN_GL_HEADER\n"
                 "#include TESSARIN_GL_HEADER\n"
                 "#else\n");
    sink.putText(api.defaultHeader);
    sink.putText("#endif\n\n");
}

// The shader pair's declaration and the uniforms it takes.
void putShaderDeclarations(SourceSink& sink, const std::string& n, const ShaderInputs& inputs,
                           std::string_view subject) {
    sink.putText("// A minimal shader pair for " + std::string(subject) +
                 ", with the uniforms\n//   mat4 tessarin_matrix: model to clip space\n");
    // Each uniform is listed only if inputs says the shader pair reads it, so the comment has to
    // change together with the shader text.
    if (inputs.model) {
        sink.putText("//   mat4 tessarin_model: the object's pose, applied first (the identity "
                     "draws it at rest)\n");
    }
    if (inputs.normals) {
        sink.putText("//   vec3 tessarin_light: towards the light, in the mesh's coordinates (+z "
                     "when zero)\n");
    }
    if (inputs.texCoords) {
        sink.putText("//   int tessarin_textured: 1 multiplies the colour by sampler2D "
                     "tessarin_texture\n");
    }
    if (inputs.packedByObject) {
        sink.putText("//   vec3 tessarin_position_scale, tessarin_position_offset and the like for "
                     "the texture\n//   coordinates and colours: the decode constants of the "
                     "packed vertices, which each\n//   object's function sets\n");
    }
    // A const at namespace scope has internal linkage unless declared extern; without it other
    // units could not link to the shaders.
    sink.putText("extern const char* const " + n + "_vertex_shader;\nextern const char* const " +
                 n + "_fragment_shader;\n\n");
}

namespace {

// size counts floats, while stride and offset are bytes. The generated call ties the attribute to
// the buffer bound to GL_ARRAY_BUFFER at that moment, so it must run while the vertex buffer is
// bound.
void putAttribute(SourceSink& sink, int location, std::size_t size, std::size_t stride,
                  std::size_t offset) {
    const std::string at = std::to_string(location);
    sink.putText("\tglEnableVertexAttribArray(" + at + ");\n\tglVertexAttribPointer(" + at + ", " +
                 std::to_string(size) + ", GL_FLOAT, GL_FALSE, " + std::to_string(stride) +
                 ", reinterpret_cast<const void*>(std::size_t{" + std::to_string(offset) +
                 "}));\n");
}

// With byte arrays, NAME_vertices and NAME_indices are the pieces of the buffers' bytes.
void putGlBytePieces(SourceSink& sink, const UnitMesh& mesh) {
    const std::string& n = mesh.name;
    putBytePieces(sink, "static const char* const " + n + "_vertices", vertexBytes(mesh.vertices));
    if (mesh.vertices.indexed) {
        // indexSize also gives putGlMake the element size of the upload, so array and upload agree
        // on the index width.
        putBytePieces(sink, "static const char* const " + n + "_indices",
                      indexBytes(mesh.vertices, indexSize(mesh)));
    }
}

// Fills the bound buffer of target with size bytes from pieces, one piece at a time.
void putPieceUpload(SourceSink& sink, std::string_view target, const std::string& pieces,
                    std::size_t size, std::size_t elementSize) {
    // The generated code first allocates the whole buffer, then fills it piece by piece. If a
    // piece held 1000 bytes, a total of 2500 would give passes at 0, 1000 and 2000 with sizes
    // 1000, 1000 and 500. A total of zero runs no pass.
    const std::string total = std::to_string(size);
    const std::string piece = std::to_string(kBytePieceSize);
    sink.putText("\tglBufferData(" + std::string(target) + ", " + total +
                 ", nullptr, GL_STATIC_DRAW);\n");
    sink.putText("\tfor (std::size_t at = 0; at < " + total + "; at += " + piece +
                 ") {\n\t\tunsigned char scratch[" + piece + "];\n\t\tconst std::size_t size = " +
                 total + " - at < " + piece + " ? " + total + " - at : " + piece + ";\n");
    // at / piece picks the string that holds the bytes from at on. scratch lives for one pass
    // only, which is enough because glBufferSubData copies the bytes before it returns.
    sink.putText(
        "\t\tglBufferSubData(" + std::string(target) +
        ", static_cast<GLintptr>(at), static_cast<GLsizeiptr>(size),\n\t\t                " +
        std::string(kNativePieceCall) + pieces + "[at / " + piece + "], size, " +
        std::to_string(elementSize) + ", scratch));\n\t}\n");
}

} // namespace

void putGlData(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options) {
    const std::string& n = mesh.name;
    // Byte arrays take this branch whatever the other settings. Both ways end with the same two
    // variables, which putGlMake fills and putDrawStart and putRelease test.
    if (options.byteArrays()) {
        putGlBytePieces(sink, mesh);
        sink.putText("static GLuint " + n + "_vertex_array = 0;\n");
        sink.putText("static GLuint " + n + "_buffers[2] = {0, 0};\n\n");
        return;
    }
    // The element type goes with the attribute pointers: putGlMake asks the same mesh.packed to
    // choose between packed and float attributes.
    if (mesh.packed) {
        sink.putText("static const unsigned char " + n + "_vertices[] = {\n");
        putPackedElements(sink, *mesh.packed, options.jobs);
    } else {
        sink.putText("static const float " + n + "_vertices[] = {\n");
        putFloatElements(sink, mesh.vertices, options.jobs);
    }
    sink.putText("};\n");
    // An unindexed mesh has no index array. The type written here must be the one the draw call
    // names, so both ask shortIndices().
    if (mesh.vertices.indexed) {
        sink.putText(std::string("static const ") +
                     (mesh.shortIndices() ? "GLushort " : "GLuint ") + n + "_indices[] = {\n");
        putIndexElements(sink, mesh.vertices, options.jobs);
        sink.putText("};\n");
    }
    sink.putText("static GLuint " + n + "_vertex_array = 0;\n");
    sink.putText("static GLuint " + n + "_buffers[2] = {0, 0};\n\n");
}

void putGlMake(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options) {
    const std::string& n = mesh.name;
    const VertexFormat& format = mesh.vertices.format;
    sink.putText("// Makes and fills the vertex array and buffers, leaving the vertex array "
                 "bound and the array\n// buffer binding as it was.\n");
    sink.putText("static void " + n + "_make()\n{\n");
    // The array buffer binding belongs to the context and not to the vertex array, so it is saved
    // here and put back at the end. The index buffer binding belongs to the vertex array and must
    // stay as it is for the draws.
    sink.putText("\tGLint arrayBuffer = 0;\n\tglGetIntegerv(GL_ARRAY_BUFFER_BINDING, "
                 "&arrayBuffer);\n");
    // Bound before the buffers and attributes are set up, because the vertex array records the
    // index buffer and attribute pointers set while it is bound.
    sink.putText("\tglGenVertexArrays(1, &" + n + "_vertex_array);\n\tglBindVertexArray(" + n +
                 "_vertex_array);\n");
    // Two names are made even without indices, which lets putRelease delete two in every case.
    sink.putText("\tglGenBuffers(2, " + n + "_buffers);\n");
    sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, " + n + "_buffers[0]);\n");
    // The byte form is an array of pointers to strings, so sizeof would measure the pointers; the
    // byte count is written out instead.
    if (options.byteArrays()) {
        putPieceUpload(sink, "GL_ARRAY_BUFFER", n + "_vertices", vertexByteCount(mesh),
                       sizeof(float));
    } else {
        sink.putText("\tglBufferData(GL_ARRAY_BUFFER, sizeof " + n + "_vertices, " + n +
                     "_vertices, GL_STATIC_DRAW);\n");
    }
    if (mesh.vertices.indexed) {
        sink.putText("\tglBindBuffer(GL_ELEMENT_ARRAY_BUFFER, " + n + "_buffers[1]);\n");
        if (options.byteArrays()) {
            putPieceUpload(sink, "GL_ELEMENT_ARRAY_BUFFER", n + "_indices", indexByteCount(mesh),
                           indexSize(mesh));
        } else {
            sink.putText("\tglBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof " + n + "_indices, " + n +
                         "_indices, GL_STATIC_DRAW);\n");
        }
    }
    // Both kinds of attribute are set before the array buffer binding is restored, since each
    // pointer call captures the vertex buffer bound then.
    if (mesh.packed) {
        putPackedAttributes(sink, mesh.packed->layout);
        sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));\n}\n\n");
        return;
    }
    const std::size_t stride = format.stride();
    putAttribute(sink, 0, VertexFormat::kPositionFloats, stride, 0);
    // Optional attributes keep their fixed locations when others are absent: colours are at 3 even
    // in a mesh without normals or texture coordinates.
    if (format.normals) {
        putAttribute(sink, 1, VertexFormat::kNormalFloats, stride, format.normalOffset());
    }
    if (format.texCoords) {
        putAttribute(sink, 2, VertexFormat::kTexCoordFloats, stride, format.texCoordOffset());
    }
    if (format.colors) {
        putAttribute(sink, 3, VertexFormat::kColorFloats, stride, format.colorOffset());
    }
    sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));\n}\n\n");
}

// The values of the attributes an object of a scene lacks while the unit's shader pair reads
// them: no normal (drawn unlit), no texture coordinate (w 0: untextured), white.
void putMissingAttributes(SourceSink& sink, const UnitMesh& mesh, const ShaderInputs& inputs) {
    // A disabled array reads the attribute's constant, which is context state that earlier draws
    // may have changed, so each object sets its own. Nothing is written for an attribute the
    // shader pair does not read.
    const VertexFormat& format = mesh.vertices.format;
    if (inputs.normals && !format.normals) {
        // The packed normal's w is 0 here, which the shader pair multiplies the normal by.
        sink.putText(inputs.packedByObject ? "\tglVertexAttrib4f(1, 0.f, 0.f, 0.f, 0.f);\n"
                                           : "\tglVertexAttrib3f(1, 0.f, 0.f, 0.f);\n");
    }
    // An enabled array of two components reads with w 1, so a constant w of 0 tells the two cases
    // apart in the shader.
    if (inputs.texCoords && !format.texCoords) {
        sink.putText("\tglVertexAttrib4f(2, 0.f, 0.f, 0.f, 0.f);\n");
    }
    // Must precede the object's draws: where groups have colours, putGroupColor replaces this
    // white before each of them.
    if (inputs.colors && !mesh.colorInput()) {
        sink.putText("\tglVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);\n");
    }
}

namespace {

// The number of values picks the call, so two values give glUniform2f; GL has these for one to
// four. The text uses the variable bound that putDecodeUniforms declares. A program without the
// uniform yields location -1, which glUniform ignores, so a caller's own program may leave it out.
void putUniform(SourceSink& sink, std::string_view name, std::span<const float> values) {
    sink.putText("\t\tglUniform" + std::to_string(values.size()) +
                 "f(glGetUniformLocation(bound, \"" + std::string(name) + "\")");
    for (const float value : values) {
        sink.putText(", ");
        sink.putFloat(value);
    }
    sink.putText(");\n");
}

} // namespace

void putDecodeUniforms(SourceSink& sink, const QuantisedLayout& layout, const VertexFormat& own,
                       const ShaderInputs& inputs) {
    if (!inputs.packedByObject) {
        return;
    }
    // Uniforms are state of a program, so they are set on the one in use at the draw. With none in
    // use, glUniform would raise a GL error, hence the test. The block opened here is closed by
    // the last line of this function.
    sink.putText("\t// The decode constants of the object's packed vertices.\n\tGLint program = "
                 "0;\n\tglGetIntegerv(GL_CURRENT_PROGRAM, &program);\n\tif (program != 0) "
                 "{\n\t\tconst GLuint bound = static_cast<GLuint>(program);\n");
    putUniform(sink, kPositionScaleUniform, layout.positionDecodeScale);
    putUniform(sink, kPositionOffsetUniform, layout.positionDecodeOffset);
    // An object without texture coordinates sets neither: its constant w of 0 already marks it as
    // untextured.
    if (inputs.texCoords && own.texCoords) {
        putUniform(sink, kTexCoordScaleUniform, layout.texCoordDecodeScale);
        putUniform(sink, kTexCoordOffsetUniform, layout.texCoordDecodeOffset);
    }
    // Unlike the texture coordinates, these are set for every object. The shader also decodes a
    // constant colour, so an object without packed colours needs scale 1 and offset 0, by which
    // 0.8 stays 0.8 * 1 + 0; the values left by another object would change it.
    if (inputs.packedColors) {
        constexpr std::array<float, 4> kIdentityScale = {1.f, 1.f, 1.f, 1.f};
        constexpr std::array<float, 4> kIdentityOffset = {0.f, 0.f, 0.f, 0.f};
        putUniform(sink, kColorScaleUniform, own.colors ? layout.colorDecodeScale : kIdentityScale);
        putUniform(sink, kColorOffsetUniform,
                   own.colors ? layout.colorDecodeOffset : kIdentityOffset);
    }
    sink.putText("\t}\n");
}

// Shows only while array 3 is disabled. The constant stays until it is set again, so each group
// writes its own colour ahead of its draw.
void putGroupColor(SourceSink& sink, const DrawGroup& group) {
    sink.putText("\tglVertexAttrib4f(3, ");
    sink.putFloat(group.color.x);
    sink.putText(", ");
    sink.putFloat(group.color.y);
    sink.putText(", ");
    sink.putFloat(group.color.z);
    sink.putText(", ");
    sink.putFloat(group.alpha);
    sink.putText(");\n");
}

// function and buffers are separate names because the objects of a merged unit each have their own
// function but share one vertex array. The text leaves the function body open for the draws, with
// the vertex array bound.
void putDrawStart(SourceSink& sink, const std::string& function, const std::string& buffers) {
    const std::string& n = buffers;
    sink.putText("void " + function + "()\n{\n");
    // Read before NAME_make can run, as that leaves the new vertex array bound.
    sink.putText("\tGLint previous = 0;\n\tglGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);\n");
    sink.putText("\t// A name that is no vertex array here: the first call in this context.\n");
    // Vertex arrays are not shared between contexts, so a nonzero name made in another context can
    // fail the second test and is made anew. NAME_make binds what it makes, so only the other
    // branch has to bind.
    sink.putText("\tif (" + n + "_vertex_array == 0 || glIsVertexArray(" + n +
                 "_vertex_array) == GL_FALSE) {\n\t\t" + n + "_make();\n\t} else {\n\t\t" +
                 "glBindVertexArray(" + n + "_vertex_array);\n\t}\n");
}

// Uses previous from putDrawStart, so draws written in between must not return early, or the
// caller's vertex array would stay unbound.
void putDrawEnd(SourceSink& sink) {
    sink.putText("\tglBindVertexArray(static_cast<GLuint>(previous));\n}\n\n");
}

// The generated function needs a current context once something has been made. Zeroing the names
// makes a second call do nothing and lets the next draw make everything again.
void putRelease(SourceSink& sink, const std::string& function, const std::string& buffers) {
    const std::string& n = buffers;
    sink.putText("void " + function + "()\n{\n");
    sink.putText("\tif (" + n + "_vertex_array != 0) {\n");
    sink.putText("\t\tglDeleteVertexArrays(1, &" + n + "_vertex_array);\n");
    sink.putText("\t\tglDeleteBuffers(2, " + n + "_buffers);\n");
    sink.putText("\t\t" + n + "_vertex_array = 0;\n");
    sink.putText("\t\t" + n + "_buffers[0] = 0;\n\t\t" + n + "_buffers[1] = 0;\n\t}\n}\n");
}

// <cstddef> is for the std::size_t in the generated offsets and loops. The support for byte pieces
// comes here so that it stands before the uploads that use it.
void putGlStart(SourceSink& unit, const GlApi& api, const std::string& title,
                const WriterOptions& options) {
    unit.putText(title);
    putGlInclude(unit, api);
    unit.putText("#include <cstddef>\n\n");
    if (options.byteArrays()) {
        putBytePieceSupport(unit);
    }
}

void putSceneGlTable(SourceSink& sink, const std::string& n, const ShaderInputs& inputs,
                     std::span<const ObjectRow> rows, const UnitMaterials& materials,
                     bool materialsWritten, bool header, bool placed) {
    putShaderDeclarations(sink, n, inputs, "every object");
    // The record type precedes the table of such records. Both take inputs.model, so that the
    // fields declared and the values listed match.
    const TableNames names = tableNamesOf(n, TableStyle::Gl);
    // The records of an animated unit name their nodes, as its shader pair takes the pose.
    putObjectRecordType(sink, names, TableStyle::Gl, inputs.model);
    putObjectTable(sink, names, TableStyle::Gl, rows, materials, materialsWritten, inputs.model);
    // Only a header gets declarations of the box here, with placed choosing their form; the
    // definitions are written by the unit's own writer.
    if (header) {
        putSceneBoxDeclarations(sink, n, placed);
    }
    sink.putText("\n");
}

} // namespace tessarin
