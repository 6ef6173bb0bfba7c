// The unit of the OpenGL 3.3 core and OpenGL ES 3.0 targets: each object's vertex array and
// buffers, its drawing and releasing functions, the shader pair, the scene's functions.
#include "writer/gl_unit_writer.h"

#include "writer/byte_literals.h"
#include "writer/packed_pieces.h"
#include "writer/shader_source.h"

#include <string>

namespace tessarin {
namespace {

void putGlInclude(SourceSink& sink, const GlApi& api) {
    sink.putText("#ifdef TESSARIN_GL_HEADER\n"
                 "#include TESSARIN_GL_HEADER\n"
                 "#else\n");
    sink.putText(api.defaultHeader);
    sink.putText("#endif\n\n");
}

void putGlDeclarations(SourceSink& sink, const UnitMesh& mesh) {
    const std::string& n = mesh.name;
    sink.putText("// " + n +
                 "() draws the mesh with the bound program, attributes at location 0 "
                 "position,\n// 1 normal, 2 texture coordinate, 3 colour (those the "
                 "mesh lacks stay disabled). Its first\n// call makes the vertex "
                 "array and buffers; " +
                 n + "_release() deletes them.\n");
    sink.putText("void " + n + "();\nvoid " + n + "_release();\n");
    putConstant(sink, "inline constexpr int ", n, "_vertex_count = ", mesh.vertices.vertexCount());
    putConstant(sink, "inline constexpr int ", n, "_index_count = ", mesh.vertices.indices.size());
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, n + "_", mesh.vertices);
    sink.putText("// A minimal shader pair for these attributes, with the uniforms\n"
                 "//   mat4 tessarin_matrix: model to clip space\n");
    if (mesh.vertices.format.normals) {
        sink.putText("//   vec3 tessarin_light: towards the light, in the mesh's coordinates (+z "
                     "when zero)\n");
    }
    if (mesh.vertices.format.texCoords) {
        sink.putText("//   int tessarin_textured: 1 multiplies the colour by sampler2D "
                     "tessarin_texture\n");
    }
    sink.putText("extern const char* const " + n + "_vertex_shader;\nextern const char* const " +
                 n + "_fragment_shader;\n\n");
}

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
        putBytePieces(sink, "static const char* const " + n + "_indices",
                      indexBytes(mesh.vertices, indexSize(mesh)));
    }
}

void putGlData(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options) {
    const std::string& n = mesh.name;
    if (options.byteArrays()) {
        putGlBytePieces(sink, mesh);
        sink.putText("static GLuint " + n + "_vertex_array = 0;\n");
        sink.putText("static GLuint " + n + "_buffers[2] = {0, 0};\n\n");
        return;
    }
    if (mesh.packed) {
        sink.putText("static const unsigned char " + n + "_vertices[] = {\n");
        putPackedElements(sink, *mesh.packed, options.jobs);
    } else {
        sink.putText("static const float " + n + "_vertices[] = {\n");
        putFloatElements(sink, mesh.vertices, options.jobs);
    }
    sink.putText("};\n");
    if (mesh.vertices.indexed) {
        sink.putText(std::string("static const ") +
                     (mesh.shortIndices() ? "GLushort " : "GLuint ") + n + "_indices[] = {\n");
        putIndexElements(sink, mesh.vertices, options.jobs);
        sink.putText("};\n");
    }
    sink.putText("static GLuint " + n + "_vertex_array = 0;\n");
    sink.putText("static GLuint " + n + "_buffers[2] = {0, 0};\n\n");
}

// Fills the bound buffer of target with size bytes from pieces, one piece at a time.
void putPieceUpload(SourceSink& sink, std::string_view target, const std::string& pieces,
                    std::size_t size, std::size_t elementSize) {
    const std::string total = std::to_string(size);
    const std::string piece = std::to_string(kBytePieceSize);
    sink.putText("\tglBufferData(" + std::string(target) + ", " + total +
                 ", nullptr, GL_STATIC_DRAW);\n");
    sink.putText("\tfor (std::size_t at = 0; at < " + total + "; at += " + piece +
                 ") {\n\t\tunsigned char scratch[" + piece + "];\n\t\tconst std::size_t size = " +
                 total + " - at < " + piece + " ? " + total + " - at : " + piece + ";\n");
    sink.putText(
        "\t\tglBufferSubData(" + std::string(target) +
        ", static_cast<GLintptr>(at), static_cast<GLsizeiptr>(size),\n\t\t                " +
        std::string(kNativePieceCall) + pieces + "[at / " + piece + "], size, " +
        std::to_string(elementSize) + ", scratch));\n\t}\n");
}

void putGlMake(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options) {
    const std::string& n = mesh.name;
    const VertexFormat& format = mesh.vertices.format;
    sink.putText("// Makes and fills the vertex array and buffers, leaving the vertex array "
                 "bound and the array\n// buffer binding as it was.\n");
    sink.putText("static void " + n + "_make()\n{\n");
    sink.putText("\tGLint arrayBuffer = 0;\n\tglGetIntegerv(GL_ARRAY_BUFFER_BINDING, "
                 "&arrayBuffer);\n");
    sink.putText("\tglGenVertexArrays(1, &" + n + "_vertex_array);\n\tglBindVertexArray(" + n +
                 "_vertex_array);\n");
    sink.putText("\tglGenBuffers(2, " + n + "_buffers);\n");
    sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, " + n + "_buffers[0]);\n");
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
    if (mesh.packed) {
        putPackedAttributes(sink, mesh.packed->layout);
        sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));\n}\n\n");
        return;
    }
    const std::size_t stride = format.stride();
    putAttribute(sink, 0, VertexFormat::kPositionFloats, stride, 0);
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

// A draw call per group of the material; where the mesh has no colours, the group's colour
// first, as the constant value of attribute 3 (disabled, so every vertex takes it).
void putGroupDraws(SourceSink& sink, const UnitMesh& mesh) {
    const auto corners = static_cast<std::int64_t>(mesh.vertices.drawnCount());
    for (const DrawGroup& group : mesh.material->groups) {
        const CornerRange range = cornerRange(group, corners);
        if (range.count == 0) {
            continue;
        }
        if (!mesh.vertices.format.colors) {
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
        if (mesh.vertices.indexed) {
            const std::string_view size = mesh.shortIndices() ? "GLushort" : "GLuint";
            sink.putText("\tglDrawElements(GL_TRIANGLES, " + std::to_string(range.count) + ", " +
                         (mesh.shortIndices() ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT") +
                         ", reinterpret_cast<const void*>(std::size_t{" +
                         std::to_string(range.first) + "} * sizeof(" + std::string(size) +
                         ")));\n");
        } else {
            sink.putText("\tglDrawArrays(GL_TRIANGLES, " + std::to_string(range.first) + ", " +
                         std::to_string(range.count) + ");\n");
        }
    }
}

void putGlFunctions(SourceSink& sink, const UnitMesh& mesh) {
    const std::string& n = mesh.name;
    sink.putText("void " + n + "()\n{\n");
    sink.putText("\tGLint previous = 0;\n\tglGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);\n");
    sink.putText("\t// A name that is no vertex array here: the first call in this context.\n");
    sink.putText("\tif (" + n + "_vertex_array == 0 || glIsVertexArray(" + n +
                 "_vertex_array) == GL_FALSE) {\n\t\t" + n + "_make();\n\t} else {\n\t\t" +
                 "glBindVertexArray(" + n + "_vertex_array);\n\t}\n");
    if (mesh.material != nullptr) {
        putGroupDraws(sink, mesh);
    } else if (mesh.vertices.indexed) {
        sink.putText("\tglDrawElements(GL_TRIANGLES, " + n + "_index_count, " +
                     (mesh.shortIndices() ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT") +
                     ", nullptr);\n");
    } else {
        sink.putText("\tglDrawArrays(GL_TRIANGLES, 0, " + n + "_vertex_count);\n");
    }
    sink.putText("\tglBindVertexArray(static_cast<GLuint>(previous));\n}\n\n");
    sink.putText("void " + n + "_release()\n{\n");
    sink.putText("\tif (" + n + "_vertex_array != 0) {\n");
    sink.putText("\t\tglDeleteVertexArrays(1, &" + n + "_vertex_array);\n");
    sink.putText("\t\tglDeleteBuffers(2, " + n + "_buffers);\n");
    sink.putText("\t\t" + n + "_vertex_array = 0;\n");
    sink.putText("\t\t" + n + "_buffers[0] = 0;\n\t\t" + n + "_buffers[1] = 0;\n\t}\n}\n");
}

void putSceneGlDeclarations(SourceSink& sink, const std::string& n) {
    sink.putText("// " + n + "() draws every object above in turn; " + n +
                 "_release() releases them all.\n// Each object has a vertex array and "
                 "buffers of its own.\nvoid " +
                 n + "();\nvoid " + n + "_release();\n\n");
}

void putSceneGlFunctions(SourceSink& sink, const std::vector<UnitMesh>& meshes,
                         const std::string& n) {
    sink.putText("\nvoid " + n + "()\n{\n");
    for (const UnitMesh& mesh : meshes) {
        sink.putText("\t" + mesh.name + "();\n");
    }
    sink.putText("}\n\nvoid " + n + "_release()\n{\n");
    for (const UnitMesh& mesh : meshes) {
        sink.putText("\t" + mesh.name + "_release();\n");
    }
    sink.putText("}\n");
}

} // namespace

void writeGlUnit(const std::vector<UnitMesh>& meshes, const GlApi& api,
                 const WriterOptions& options, SourceSink& unit, SourceSink* header, bool scene) {
    const std::string title = "// " + std::string(api.title) +
                              " code generated by Tessarin: " + options.wrapName +
                              (scene ? "() draws the scene, and each\n// " + options.wrapName +
                                           "_OBJECT() one of its objects.\n"
                                     : std::string("() draws the mesh.\n"));
    unit.putText(title);
    putGlInclude(unit, api);
    unit.putText("#include <cstddef>\n\n");
    if (options.byteArrays()) {
        putBytePieceSupport(unit);
    }
    if (header != nullptr) {
        header->putText(title);
        header->putText("#pragma once\n\n");
        if (anyMaterial(meshes)) {
            putMaterialRecordType(*header, materialRecordName(options));
        }
        for (const UnitMesh& mesh : meshes) {
            putGlDeclarations(*header, mesh);
            putMeshMaterial(*header, options, mesh, mesh.name + "_");
        }
        if (scene) {
            putSceneGlDeclarations(*header, options.wrapName);
        }
        putIncludeOfHeader(unit, options);
    } else {
        if (anyMaterial(meshes)) {
            putMaterialRecordType(unit, materialRecordName(options));
        }
        for (const UnitMesh& mesh : meshes) {
            putGlDeclarations(unit, mesh);
            putMeshMaterial(unit, options, mesh, mesh.name + "_");
        }
        if (scene) {
            putSceneGlDeclarations(unit, options.wrapName);
        }
    }
    for (const UnitMesh& mesh : meshes) {
        putVertexShader(unit, api, mesh);
        putFragmentShader(unit, api, mesh);
        putGlData(unit, mesh, options);
        putGlMake(unit, mesh, options);
        putGlFunctions(unit, mesh);
    }
    if (scene) {
        putSceneGlFunctions(unit, meshes, options.wrapName);
    }
}

std::span<const std::string_view> glUnitDerivedNames() {
    static constexpr std::string_view kGlDerivedNames[] = {
        "_release",    "_vertex_count",  "_index_count",     "_bounds_min",
        "_bounds_max", "_vertex_shader", "_fragment_shader", "_vertices",
        "_indices",    "_vertex_array",  "_buffers",         "_make"};
    return kGlDerivedNames;
}

} // namespace tessarin
