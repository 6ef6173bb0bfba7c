// The units of the OpenGL 3.3 core, OpenGL ES 3.0 and data targets.
#include "writer/buffer_unit_writer.h"

#include "writer/byte_literals.h"
#include "writer/interleaved_vertices.h"
#include "writer/object_scope.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace tessarin {
namespace {

// Indices up to this many vertices fit 16 bits; above, 32.
constexpr std::size_t kShortIndexVertices = 65536;

// What differs between the two GL targets.
struct GlApi {
    // Goes into the first comment line of the unit and of its header, directly before " code
    // generated by Tessarin".
    std::string_view title;
    // Whole lines, the last one ended, because putGlInclude writes "#endif" straight after this
    // text.
    std::string_view defaultHeader;
    // Has to be the first line of both shaders: GLSL accepts nothing but white space and comments
    // before #version.
    std::string_view glslVersion;
    // Empty where no precision line is wanted, and putFragmentShader then writes none. GLSL ES
    // gives floats in fragment shaders no default precision, so the ES entry must set one.
    std::string_view fragmentPrecision;
};

// glcorearb.h declares the functions themselves, rather than only their pointer types, when
// GL_GLEXT_PROTOTYPES is defined before it is included. The #ifndef keeps a definition that the
// build already makes from being repeated.
constexpr GlApi kGl33 = {"OpenGL 3.3 core",
                         "#ifndef GL_GLEXT_PROTOTYPES\n"
                         "#define GL_GLEXT_PROTOTYPES 1\n"
                         "#endif\n"
                         "#include <GL/glcorearb.h>\n",
                         "#version 330 core", ""};
// The GLES3 header declares its functions without a macro, so the include stands alone.
constexpr GlApi kGles3 = {"OpenGL ES 3.0", "#include <GLES3/gl3.h>\n", "#version 300 es",
                          "precision mediump float;"};

// One mesh, ready to write: its full name and its vertices.
struct UnitMesh {
    // In a GL unit every symbol of the mesh starts with this name; in a data unit it is the name
    // of the mesh's namespace.
    std::string name;
    // The layout in vertices.format decides which attributes, shader inputs and offsets are
    // written, so all the writers below ask it rather than the source mesh.
    InterleavedVertices vertices;
    // Borrowed from the NamedMesh, so it has to outlive the writing. Null means the mesh is drawn
    // by a single call and gets no material constants.
    const ObjectMaterial* material = nullptr;

    // The colour reaches the shader at location 3: the vertices' own, or each group's.
    bool colorInput() const { return vertices.format.colors || material != nullptr; }

    // Indices count from 0, so 65536 vertices need at most 65535, the largest 16-bit value, while
    // 65537 vertices need 32 bits. The array's type, its byte size and the type named in the draw
    // calls all come from this answer; they must agree, or GL would read the indices at the wrong
    // width.
    bool shortIndices() const { return vertices.vertexCount() <= kShortIndexVertices; }
};

// The object's namespace, made of the suffix without its '_'.
std::string nestedName(std::string_view suffix) {
    // The suffix "_cube" hands "cube" to objectScopeName. An empty suffix is taken from position
    // 0, since substr(1) of an empty string throws.
    return objectScopeName(suffix.substr(suffix.empty() ? 0 : 1));
}

// A scene's data unit names each mesh's namespace by its suffix alone, inside the unit's.
std::vector<UnitMesh> prepare(std::span<const NamedMesh> meshes, OutputKind kind,
                              const WriterOptions& options, bool scene) {
    std::vector<UnitMesh> prepared;
    prepared.reserve(meshes.size());
    // Both conditions count: a single mesh's data unit has no outer namespace, and GL names are
    // global, so in those cases the wrap name has to be part of the mesh's name.
    const bool nested = scene && options.target == Target::Data;
    for (const NamedMesh& named : meshes) {
        const std::string_view suffix = named.suffix;
        // The braces fill the fields in their declared order, so a field added to UnitMesh before
        // material would shift them. With the wrap name "scene", the suffix "_cube" gives
        // "scene_cube" in a GL unit. The output keeps the order of the input, which is also the
        // order in which a scene draws and lists its objects.
        prepared.push_back(
            {nested ? nestedName(suffix) : options.wrapName + std::string(suffix),
             interleaveVertices(named.mesh, kind == OutputKind::IndexedVertexArray, options.flipV),
             named.material});
    }
    return prepared;
}

void putSize(SourceSink& sink, std::size_t value) {
    sink.putInt64(static_cast<std::int64_t>(value));
}

// The braces make the text a complete initialiser for a float[3], which is how putBounds uses it.
void putVec(SourceSink& sink, const Vec3f& v) {
    sink.putChar('{');
    sink.putFloat(v.x);
    sink.putText(", ");
    sink.putFloat(v.y);
    sink.putText(", ");
    sink.putFloat(v.z);
    sink.putChar('}');
}

// The records, one a line; an empty list holds one zero so that the array can be declared.
void putFloatElements(SourceSink& sink, const InterleavedVertices& vertices) {
    if (vertices.floats.empty()) {
        sink.putText("\t0.f,\n");
        return;
    }
    // The inner loop reads step floats without checking the end, so the list must hold whole
    // records. Position and normal make a step of 6, and 12 floats then become two lines.
    const std::size_t step = vertices.format.floatsPerVertex();
    for (std::size_t at = 0; at < vertices.floats.size(); at += step) {
        sink.putChar('\t');
        for (std::size_t i = 0; i < step; ++i) {
            sink.putFloat(vertices.floats[at + i]);
            sink.putChar(',');
        }
        sink.putChar('\n');
    }
}

// The indices, one face a line; an empty list holds one zero like the records.
void putIndexElements(SourceSink& sink, const InterleavedVertices& vertices) {
    if (vertices.indices.empty()) {
        sink.putText("\t0,\n");
        return;
    }
    // Takes three indices a round without checking the end, so their number must be a multiple of
    // three. Six indices become two lines.
    for (std::size_t at = 0; at < vertices.indices.size(); at += 3) {
        sink.putChar('\t');
        for (std::size_t i = 0; i < 3; ++i) {
            sink.putInt64(vertices.indices[at + i]);
            sink.putChar(',');
        }
        sink.putChar('\n');
    }
}

// The bytes of the records and of the indices, as putFloatElements and putIndexElements write
// their values (an empty list one zero).
ByteArray vertexBytes(const InterleavedVertices& vertices) {
    // vertexByteCount works out this list's size without building it, and the generated upload and
    // copy loops rely on that number. A change to what is added here, the single zero included,
    // has to be made there too.
    ByteArray bytes;
    for (const float value : vertices.floats) {
        bytes.addFloat(value);
    }
    if (vertices.floats.empty()) {
        bytes.addFloat(0.0F);
    }
    return bytes;
}

// The parameter hides the function indexSize inside this body. Callers pass that function's
// result, so a width of 2 is used only where every index fits 16 bits.
ByteArray indexBytes(const InterleavedVertices& vertices, std::size_t indexSize) {
    ByteArray bytes;
    for (const std::uint32_t index : vertices.indices) {
        bytes.addInteger(index, indexSize);
    }
    if (vertices.indices.empty()) {
        bytes.addInteger(0, indexSize);
    }
    return bytes;
}

std::size_t indexSize(const UnitMesh& mesh) {
    // These are the sizes of the types the generated code names for the same mesh: GLushort or
    // std::uint16_t for 2, GLuint or std::uint32_t for 4.
    return mesh.shortIndices() ? 2 : 4;
}

// The sizes of those bytes: the floats and the indices written, an empty list one zero.
std::size_t vertexByteCount(const UnitMesh& mesh) {
    // 24 floats give 96 bytes; no floats give 4, the one zero that vertexBytes adds.
    return std::max<std::size_t>(mesh.vertices.floats.size(), 1) * sizeof(float);
}

std::size_t indexByteCount(const UnitMesh& mesh) {
    // 36 short indices give 72 bytes, and an empty list gives 2. With 32-bit indices these would
    // be 144 and 4.
    return std::max<std::size_t>(mesh.vertices.indices.size(), 1) * indexSize(mesh);
}

// ---- OpenGL 3.3 core and OpenGL ES 3.0 ----

void putGlInclude(SourceSink& sink, const GlApi& api) {
    // The choice is made when the generated unit is compiled: a build that defines
    // TESSARIN_GL_HEADER, quotes or angle brackets included, replaces the default header by its
    // own.
    sink.putText("#ifdef TESSARIN_GL_HEADER\n"
                 "#include TESSARIN_GL_HEADER\n"
                 "#else\n");
    sink.putText(api.defaultHeader);
    sink.putText("#endif\n\n");
}

// The callers bring the spaces and the equals sign: "inline constexpr int ", "cube",
// "_vertex_count = " and 8 give "inline constexpr int cube_vertex_count = 8;". Data units pass an
// empty name, as their constants stand in a namespace.
void putConstant(SourceSink& sink, std::string_view qualifiers, const std::string& name,
                 std::string_view what, std::size_t value) {
    sink.putText(qualifiers);
    sink.putText(name);
    sink.putText(what);
    putSize(sink, value);
    sink.putText(";\n");
}

// The box of a mesh holding an infinity holds one too, whose text, (1e38f*10), overflows, which
// no constant expression may: the box is then const rather than constexpr.
void putBounds(SourceSink& sink, const std::string& prefix, const InterleavedVertices& vertices) {
    const float corners[] = {vertices.boundsMin.x, vertices.boundsMin.y, vertices.boundsMin.z,
                             vertices.boundsMax.x, vertices.boundsMax.y, vertices.boundsMax.z};
    // One corner value that is infinite or not a number is enough to make both arrays const, since
    // they share the qualifiers below.
    const bool finite = std::all_of(std::begin(corners), std::end(corners),
                                    [](float value) { return std::isfinite(value); });
    const std::string_view qualifiers = finite ? "inline constexpr float " : "inline const float ";
    sink.putText(qualifiers);
    sink.putText(prefix);
    sink.putText("bounds_min[3] = ");
    putVec(sink, vertices.boundsMin);
    sink.putText(";\n");
    sink.putText(qualifiers);
    sink.putText(prefix);
    sink.putText("bounds_max[3] = ");
    putVec(sink, vertices.boundsMax);
    sink.putText(";\n");
}

// Written to the header when there is one and otherwise to the unit itself, ahead of the
// definitions. The constants are inline variables, so whatever includes this text has to be
// compiled as C++17 or later.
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
    // Zero for a mesh without indices, whose draw call uses the vertex count instead.
    putConstant(sink, "inline constexpr int ", n, "_index_count = ", mesh.vertices.indices.size());
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, n + "_", mesh.vertices);
    sink.putText("// A minimal shader pair for these attributes, with the uniforms\n"
                 "//   mat4 tessarin_matrix: model to clip space\n");
    // The uniforms are listed under the same conditions that putFragmentShader uses to declare
    // them, so the comment names only uniforms the shader pair has. The two places have to change
    // together.
    if (mesh.vertices.format.normals) {
        sink.putText("//   vec3 tessarin_light: towards the light, in the mesh's coordinates (+z "
                     "when zero)\n");
    }
    if (mesh.vertices.format.texCoords) {
        sink.putText("//   int tessarin_textured: 1 multiplies the colour by sampler2D "
                     "tessarin_texture\n");
    }
    // A const variable at namespace scope is private to its file unless an earlier declaration
    // says extern. The shader definitions carry no extern of their own, so these lines must come
    // before them for other files to link to the strings.
    sink.putText("extern const char* const " + n + "_vertex_shader;\nextern const char* const " +
                 n + "_fragment_shader;\n\n");
}

// The record type and the constants that use it are both named through this function, which keeps
// them the same. A GL unit has no namespace, so the wrap name keeps the type apart from that of
// another unit.
std::string materialRecordName(const WriterOptions& options) {
    return options.target == Target::Data ? "material_record"
                                          : options.wrapName + "_material_record";
}

// One mesh with a material is enough for the unit to need the record type, which is written once,
// however many meshes use it.
bool anyMaterial(const std::vector<UnitMesh>& meshes) {
    for (const UnitMesh& mesh : meshes) {
        if (mesh.material != nullptr) {
            return true;
        }
    }
    return false;
}

void putMeshMaterial(SourceSink& sink, const WriterOptions& options, const UnitMesh& mesh,
                     std::string_view prefix) {
    // The type named here must already have been written to the same sink, so callers put it out
    // before the first mesh.
    if (mesh.material != nullptr) {
        putMaterialConstants(sink, materialRecordName(options), prefix, *mesh.material,
                             static_cast<std::int64_t>(mesh.vertices.drawnCount()));
    }
}

// Each line becomes a string literal of its own, ended by a newline escape, and the compiler joins
// neighbouring literals into one string. Nothing is escaped here, so a line must not hold a quote
// or a backslash.
void putShaderLine(SourceSink& sink, std::string_view line) {
    sink.putText("\t\"");
    sink.putText(line);
    sink.putText("\\n\"\n");
}

void putVertexShader(SourceSink& sink, const GlApi& api, const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    sink.putText("const char* const " + mesh.name + "_vertex_shader =\n");
    putShaderLine(sink, api.glslVersion);
    // The locations 0 to 3 are fixed in the shader text and repeated as numbers in putGlMake. A
    // location changed in one place only would feed the shader the wrong data.
    putShaderLine(sink, "layout(location = 0) in vec3 position;");
    // Each out variable needs its in variable in the fragment shader under the same condition: a
    // fragment input that is read but not written by the vertex shader keeps the program from
    // linking.
    if (format.normals) {
        putShaderLine(sink, "layout(location = 1) in vec3 normal;");
        putShaderLine(sink, "out vec3 v_normal;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "layout(location = 2) in vec2 texcoord;");
        putShaderLine(sink, "out vec2 v_texcoord;");
    }
    // This asks colorInput() rather than format.colors, as a material's group colours arrive
    // through the same input: with the array disabled, the shader reads the constant value that
    // putGroupDraws sets.
    if (mesh.colorInput()) {
        putShaderLine(sink, "layout(location = 3) in vec4 color;");
        putShaderLine(sink, "out vec4 v_color;");
    }
    putShaderLine(sink, "uniform mat4 tessarin_matrix;");
    putShaderLine(sink, "void main() {");
    if (format.normals) {
        putShaderLine(sink, "    v_normal = normal;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "    v_texcoord = texcoord;");
    }
    if (mesh.colorInput()) {
        putShaderLine(sink, "    v_color = color;");
    }
    putShaderLine(sink, "    gl_Position = tessarin_matrix * vec4(position, 1.0);");
    putShaderLine(sink, "}");
    // Ends the run of joined literals, so every shader line has to be put out before it.
    sink.putText("\t;\n");
}

void putFragmentShader(SourceSink& sink, const GlApi& api, const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    sink.putText("const char* const " + mesh.name + "_fragment_shader =\n");
    putShaderLine(sink, api.glslVersion);
    if (!api.fragmentPrecision.empty()) {
        putShaderLine(sink, api.fragmentPrecision);
    }
    if (format.normals) {
        putShaderLine(sink, "in vec3 v_normal;");
        putShaderLine(sink, "uniform vec3 tessarin_light;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "in vec2 v_texcoord;");
        putShaderLine(sink, "uniform int tessarin_textured;");
        putShaderLine(sink, "uniform sampler2D tessarin_texture;");
    }
    if (mesh.colorInput()) {
        putShaderLine(sink, "in vec4 v_color;");
    }
    putShaderLine(sink, "out vec4 fragment_color;");
    putShaderLine(sink, "void main() {");
    // Starting from white leaves a mesh without colour or texture white before lighting, and lets
    // the steps below simply multiply.
    putShaderLine(sink, "    vec4 color = vec4(1.0);");
    if (mesh.colorInput()) {
        putShaderLine(sink, "    color *= v_color;");
    }
    // Uniforms are zero until they are set, so a program that never sets tessarin_textured draws
    // without sampling, and needs no texture bound.
    if (format.texCoords) {
        putShaderLine(sink, "    if (tessarin_textured != 0) {");
        putShaderLine(sink, "        color *= texture(tessarin_texture, v_texcoord);");
        putShaderLine(sink, "    }");
    }
    // Normalising a zero vector is undefined in GLSL, so a light left at its initial zero is
    // replaced by +z. The normal is normalised again because interpolation across a triangle
    // shortens it.
    if (format.normals) {
        putShaderLine(sink, "    vec3 light = length(tessarin_light) > 0.0 ? "
                            "normalize(tessarin_light) : vec3(0.0, 0.0, 1.0);");
        putShaderLine(sink, "    float diffuse = max(dot(normalize(v_normal), light), 0.0);");
        // A fifth of the colour stays on faces turned away from the light: a diffuse of 0 gives
        // 0.2, 0.5 gives 0.6 and 1 gives 1. Only rgb is scaled, so alpha passes through.
        putShaderLine(sink, "    color.rgb *= 0.2 + 0.8 * diffuse;");
    }
    putShaderLine(sink, "    fragment_color = color;");
    putShaderLine(sink, "}");
    sink.putText("\t;\n\n");
}

// The size counts floats, while stride and offset are bytes. A normal after the position in a
// vertex of six floats is location 1, size 3, stride 24, offset 12. GL takes the offset as a
// pointer, hence the cast in the generated text, and it ties the attribute to whichever array
// buffer is bound at that moment.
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
    // Without indices no index array exists at all, and putGlMake and the draw calls test the same
    // flag so as not to name it.
    if (mesh.vertices.indexed) {
        putBytePieces(sink, "static const char* const " + n + "_indices",
                      indexBytes(mesh.vertices, indexSize(mesh)));
    }
}

void putGlData(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options) {
    const std::string& n = mesh.name;
    // Both forms use the names NAME_vertices and NAME_indices, but here they are arrays of
    // pointers to pieces rather than of values. That is why putGlMake has to ask byteArrays()
    // again before it uses them.
    if (options.byteArrays()) {
        putGlBytePieces(sink, mesh);
        sink.putText("static GLuint " + n + "_vertex_array = 0;\n");
        sink.putText("static GLuint " + n + "_buffers[2] = {0, 0};\n\n");
        return;
    }
    sink.putText("static const float " + n + "_vertices[] = {\n");
    putFloatElements(sink, mesh.vertices);
    sink.putText("};\n");
    if (mesh.vertices.indexed) {
        // The element type has to match the GL_UNSIGNED_SHORT or GL_UNSIGNED_INT of the draw
        // calls, so both follow shortIndices().
        sink.putText(std::string("static const ") +
                     (mesh.shortIndices() ? "GLushort " : "GLuint ") + n + "_indices[] = {\n");
        putIndexElements(sink, mesh.vertices);
        sink.putText("};\n");
    }
    // Zero is never the name of a GL object, so it stands for "not made yet": the drawing function
    // tests it before drawing and the release function before deleting.
    sink.putText("static GLuint " + n + "_vertex_array = 0;\n");
    sink.putText("static GLuint " + n + "_buffers[2] = {0, 0};\n\n");
}

// Fills the bound buffer of target with size bytes from pieces, one piece at a time.
void putPieceUpload(SourceSink& sink, std::string_view target, const std::string& pieces,
                    std::size_t size, std::size_t elementSize) {
    const std::string total = std::to_string(size);
    const std::string piece = std::to_string(kBytePieceSize);
    // A null pointer reserves the whole buffer without filling it, which the piecewise writes
    // below need, as glBufferSubData cannot make a buffer larger.
    sink.putText("\tglBufferData(" + std::string(target) + ", " + total +
                 ", nullptr, GL_STATIC_DRAW);\n");
    // The last round takes only what is left: a total of two and a half pieces gives three rounds,
    // the last of half a piece. Without the shorter size it would write past the end of the
    // buffer, which GL refuses.
    sink.putText("\tfor (std::size_t at = 0; at < " + total + "; at += " + piece +
                 ") {\n\t\tunsigned char scratch[" + piece + "];\n\t\tconst std::size_t size = " +
                 total + " - at < " + piece + " ? " + total + " - at : " + piece + ";\n");
    // The position moves in steps of one piece, so dividing it by the piece size gives the piece's
    // index exactly. elementSize is the width of one value, 4 for floats and 2 or 4 for indices,
    // and scratch has room for one full piece.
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
    // The array buffer binding belongs to the context rather than to the vertex array, so the
    // generated code has to save it and put it back itself.
    sink.putText("\tGLint arrayBuffer = 0;\n\tglGetIntegerv(GL_ARRAY_BUFFER_BINDING, "
                 "&arrayBuffer);\n");
    // The vertex array is bound before anything else is set up, because it records the attributes
    // and the index buffer. Set up earlier, they would land in whichever vertex array the caller
    // had bound.
    sink.putText("\tglGenVertexArrays(1, &" + n + "_vertex_array);\n\tglBindVertexArray(" + n +
                 "_vertex_array);\n");
    // Two names are made even for a mesh without indices, so the release function can delete both
    // in every case.
    sink.putText("\tglGenBuffers(2, " + n + "_buffers);\n");
    sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, " + n + "_buffers[0]);\n");
    // With byte arrays sizeof NAME_vertices would measure pointers rather than data, so the byte
    // count is worked out here and written as a number. The plain array can leave that to the
    // compiler.
    if (options.byteArrays()) {
        putPieceUpload(sink, "GL_ARRAY_BUFFER", n + "_vertices", vertexByteCount(mesh),
                       sizeof(float));
    } else {
        sink.putText("\tglBufferData(GL_ARRAY_BUFFER, sizeof " + n + "_vertices, " + n +
                     "_vertices, GL_STATIC_DRAW);\n");
    }
    if (mesh.vertices.indexed) {
        // This binding is part of the vertex array's own state, so it is left in place: unbinding
        // it here would take the indices away from later draws.
        sink.putText("\tglBindBuffer(GL_ELEMENT_ARRAY_BUFFER, " + n + "_buffers[1]);\n");
        if (options.byteArrays()) {
            putPieceUpload(sink, "GL_ELEMENT_ARRAY_BUFFER", n + "_indices", indexByteCount(mesh),
                           indexSize(mesh));
        } else {
            sink.putText("\tglBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof " + n + "_indices, " + n +
                         "_indices, GL_STATIC_DRAW);\n");
        }
    }
    const std::size_t stride = format.stride();
    putAttribute(sink, 0, VertexFormat::kPositionFloats, stride, 0);
    if (format.normals) {
        putAttribute(sink, 1, VertexFormat::kNormalFloats, stride, format.normalOffset());
    }
    if (format.texCoords) {
        putAttribute(sink, 2, VertexFormat::kTexCoordFloats, stride, format.texCoordOffset());
    }
    // This asks for colours in the vertices, not colorInput(): where only the material has
    // colours, attribute 3 must stay disabled, or the constant set before each group's draw would
    // be ignored.
    if (format.colors) {
        putAttribute(sink, 3, VertexFormat::kColorFloats, stride, format.colorOffset());
    }
    // The attributes have already taken hold of their buffer, so the caller's binding can come
    // back without disturbing them. It has to come after the last putAttribute.
    sink.putText("\tglBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));\n}\n\n");
}

// A draw call per group of the material; where the mesh has no colours, the group's colour
// first, as the constant value of attribute 3 (disabled, so every vertex takes it).
void putGroupDraws(SourceSink& sink, const UnitMesh& mesh) {
    // The material is followed without a test, so the caller has to make sure the mesh has one.
    const auto corners = static_cast<std::int64_t>(mesh.vertices.drawnCount());
    for (const DrawGroup& group : mesh.material->groups) {
        // The group's range is worked out against the number of corners the mesh draws, and a
        // group left with none gets neither a colour nor a draw call.
        const CornerRange range = cornerRange(group, corners);
        if (range.count == 0) {
            continue;
        }
        // Where the vertices bring their own colours the array is enabled and a constant would
        // have no effect, so none is written. Otherwise the colour comes before its draw call, as
        // it holds for the draws that follow it.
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
            // The range counts indices, while GL expects a byte offset into the index buffer. The
            // generated text multiplies by the size of the type: a group starting at index 30 of
            // GLushort starts at byte 60.
            sink.putText("\tglDrawElements(GL_TRIANGLES, " + std::to_string(range.count) + ", " +
                         (mesh.shortIndices() ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT") +
                         ", reinterpret_cast<const void*>(std::size_t{" +
                         std::to_string(range.first) + "} * sizeof(" + std::string(size) +
                         ")));\n");
        } else {
            // glDrawArrays takes its start in vertices, so the range goes in unchanged.
            sink.putText("\tglDrawArrays(GL_TRIANGLES, " + std::to_string(range.first) + ", " +
                         std::to_string(range.count) + ");\n");
        }
    }
}

void putGlFunctions(SourceSink& sink, const UnitMesh& mesh) {
    const std::string& n = mesh.name;
    sink.putText("void " + n + "()\n{\n");
    // The caller's vertex array is remembered before the mesh's own is bound and restored after
    // the draw, so a call leaves that binding as it found it.
    sink.putText("\tGLint previous = 0;\n\tglGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);\n");
    sink.putText("\t// A name that is no vertex array here: the first call in this context.\n");
    // Only the else branch binds, because NAME_make() leaves the new vertex array bound. Testing
    // for zero first skips the GL query before anything has been made.
    sink.putText("\tif (" + n + "_vertex_array == 0 || glIsVertexArray(" + n +
                 "_vertex_array) == GL_FALSE) {\n\t\t" + n + "_make();\n\t} else {\n\t\t" +
                 "glBindVertexArray(" + n + "_vertex_array);\n\t}\n");
    // The material comes first since putGroupDraws handles meshes with and without indices itself;
    // the two branches below each draw the whole mesh in one call.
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
    // Nothing happens when the mesh was never drawn or is already released. Setting the names back
    // to zero is what lets a second release do nothing and a later draw make the objects anew.
    sink.putText("\tif (" + n + "_vertex_array != 0) {\n");
    sink.putText("\t\tglDeleteVertexArrays(1, &" + n + "_vertex_array);\n");
    sink.putText("\t\tglDeleteBuffers(2, " + n + "_buffers);\n");
    sink.putText("\t\t" + n + "_vertex_array = 0;\n");
    sink.putText("\t\t" + n + "_buffers[0] = 0;\n\t\t" + n + "_buffers[1] = 0;\n\t}\n}\n");
}

void putIncludeOfHeader(SourceSink& sink, const WriterOptions& options) {
    sink.putText("#include \"");
    sink.putText(options.headerName);
    sink.putText("\"\n\n");
}

void putSceneGlDeclarations(SourceSink& sink, const std::string& n) {
    sink.putText("// " + n + "() draws every object above in turn; " + n +
                 "_release() releases them all.\n// Each object has a vertex array and "
                 "buffers of its own.\nvoid " +
                 n + "();\nvoid " + n + "_release();\n\n");
}

// The objects are called in the order of the list, so that is the drawing order too. Their
// functions are defined earlier in the unit, and the scene keeps no GL state of its own.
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

void writeGlUnit(const std::vector<UnitMesh>& meshes, const GlApi& api,
                 const WriterOptions& options, SourceSink& unit, SourceSink* header, bool scene) {
    const std::string title = "// " + std::string(api.title) +
                              " code generated by Tessarin: " + options.wrapName +
                              (scene ? "() draws the scene, and each\n// " + options.wrapName +
                                           "_OBJECT() one of its objects.\n"
                                     : std::string("() draws the mesh.\n"));
    unit.putText(title);
    putGlInclude(unit, api);
    // The generated loops and attribute offsets use std::size_t.
    unit.putText("#include <cstddef>\n\n");
    // The helpers have to stand before the first mesh, whose byte pieces and uploads use them.
    if (options.byteArrays()) {
        putBytePieceSupport(unit);
    }
    if (header != nullptr) {
        header->putText(title);
        header->putText("#pragma once\n\n");
        // The type comes before every mesh because each mesh's material constants are of it. The
        // branch without a header keeps the same order in the unit.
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
        // The unit reads its own header so that the shader strings have been declared extern by
        // the time they are defined below.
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
    // The order within a mesh matters to the generated code: the arrays and GL names come before
    // NAME_make(), which fills them, and that before NAME(), which calls it. None of these is
    // declared ahead.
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

// ---- data ----

// With byte arrays the values are copied out: the sizes and the copying functions, defined
// inline in a unit without a header.
void putDataByteDeclarations(SourceSink& sink, const UnitMesh& mesh, bool separate) {
    sink.putText("// The vertices are vertices_size floats (vertex_count * floats_per_vertex, or "
                 "one zero when\n// there is no vertex); copy_vertices(out) copies them to out.\n");
    // Dividing the bytes by the size of a float gives the number of floats, with an empty mesh
    // counted as 1. A buffer handed to copy_vertices therefore needs room for one float even when
    // vertex_count is 0.
    putConstant(sink, "inline constexpr std::size_t ", "",
                "vertices_size = ", vertexByteCount(mesh) / sizeof(float));
    // Without a header the inline definition from putDataBytePieces follows in the same file, so
    // no declaration is written.
    if (separate) {
        sink.putText("void copy_vertices(float* out);\n");
    }
    if (mesh.vertices.indexed) {
        sink.putText("// The indices are indices_size of index_type; copy_indices(out) copies them "
                     "to out.\n");
        // Differs from index_count for an empty list: that is 0, while this is 1 for the single
        // zero stored.
        putConstant(sink, "inline constexpr std::size_t ", "",
                    "indices_size = ", indexByteCount(mesh) / indexSize(mesh));
        if (separate) {
            sink.putText("void copy_indices(index_type* out);\n");
        }
    }
}

// Relies on vertices_size, indices_size and index_type from putDataByteDeclarations, which has to
// be written first, in the same namespace.
void putDataBytePieces(SourceSink& sink, const UnitMesh& mesh, bool separate) {
    // A header declares the functions; a unit without one is included, so all is inline.
    const std::string qualifiers = separate ? "static " : "inline ";
    const std::string functionQualifiers = separate ? "" : "inline ";
    const std::string piece = std::to_string(kBytePieceSize);
    putBytePieces(sink, qualifiers + "const char* const vertices_pieces",
                  vertexBytes(mesh.vertices));
    // The generated call passes its total in bytes, so the number of floats is multiplied back by
    // their size; the last argument is the width of one value.
    sink.putText(functionQualifiers + "void copy_vertices(float* out)\n{\n\t" +
                 std::string(kCopyPiecesCall) + "out, vertices_pieces, " + piece +
                 ", sizeof(float) * vertices_size, sizeof(float));\n}\n");
    if (mesh.vertices.indexed) {
        putBytePieces(sink, qualifiers + "const char* const indices_pieces",
                      indexBytes(mesh.vertices, indexSize(mesh)));
        sink.putText(functionQualifiers + "void copy_indices(index_type* out)\n{\n\t" +
                     std::string(kCopyPiecesCall) + "out, indices_pieces, " + piece +
                     ", sizeof(index_type) * indices_size, sizeof(index_type));\n}\n");
    }
}

void putDataDeclarations(SourceSink& sink, const UnitMesh& mesh, bool separate,
                         const WriterOptions& options) {
    const InterleavedVertices& v = mesh.vertices;
    const VertexFormat& format = v.format;
    const std::string_view qualifiers = "inline constexpr std::size_t ";
    sink.putText("// Each vertex is floats_per_vertex floats (stride bytes): position 3, then "
                 "normal 3, texture\n// coordinate 2 and colour 4 (r, g, b, a) where has_* says "
                 "so, at the byte offsets given.\n");
    putConstant(sink, qualifiers, "", "vertex_count = ", v.vertexCount());
    sink.putText("// Three per triangle; zero when the vertices are drawn in order, each three "
                 "a triangle.\n");
    putConstant(sink, qualifiers, "", "index_count = ", v.indices.size());
    putConstant(sink, qualifiers, "", "floats_per_vertex = ", format.floatsPerVertex());
    putConstant(sink, qualifiers, "", "stride = ", format.stride());
    putConstant(sink, qualifiers, "", "position_offset = ", 0);
    sink.putText(std::string("inline constexpr bool has_normals = ") +
                 (format.normals ? "true" : "false") + ";\n");
    // The offsets are written whether or not the attribute exists, so code using them has to look
    // at the has_* constant beside each one first.
    putConstant(sink, qualifiers, "", "normal_offset = ", format.normalOffset());
    sink.putText(std::string("inline constexpr bool has_texcoords = ") +
                 (format.texCoords ? "true" : "false") + ";\n");
    putConstant(sink, qualifiers, "", "texcoord_offset = ", format.texCoordOffset());
    sink.putText(std::string("inline constexpr bool has_colors = ") +
                 (format.colors ? "true" : "false") + ";\n");
    putConstant(sink, qualifiers, "", "color_offset = ", format.colorOffset());
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    // No prefix is needed, as the mesh's namespace already keeps bounds_min and bounds_max apart
    // from those of other meshes.
    putBounds(sink, "", v);
    const std::string indexType = mesh.shortIndices() ? "std::uint16_t" : "std::uint32_t";
    // Written for meshes without indices as well, and ahead of the declarations below that use it.
    sink.putText("using index_type = " + indexType + ";\n");
    if (options.byteArrays()) {
        putDataByteDeclarations(sink, mesh, separate);
        return;
    }
    // The definitions in the unit are plain const, which would make them private to it; these
    // extern declarations, read first through the header, let other files link to the arrays.
    if (separate) {
        sink.putText("// vertex_count * floats_per_vertex floats (one zero when there is no "
                     "vertex).\nextern const float vertices[];\n");
        if (v.indexed) {
            sink.putText("extern const index_type indices[];\n");
        }
    }
}

void putDataArrays(SourceSink& sink, const UnitMesh& mesh, bool separate,
                   const WriterOptions& options) {
    if (options.byteArrays()) {
        putDataBytePieces(sink, mesh, separate);
        return;
    }
    // An infinity's text, (1e38f*10), overflows, which no constant expression may: an array
    // holding one is const, not constexpr, so that the unit still compiles.
    const bool finite = std::all_of(mesh.vertices.floats.begin(), mesh.vertices.floats.end(),
                                    [](float value) { return std::isfinite(value); });
    // With a header the arrays are defined once, in the unit, and an inline qualifier would not
    // fit the extern declarations. Without one they may be included in several files and have to
    // be inline.
    const std::string_view qualifiers =
        separate ? "const " : (finite ? "inline constexpr " : "inline const ");
    if (!separate) {
        sink.putText("// vertex_count * floats_per_vertex floats (one zero when there is no "
                     "vertex).\n");
    }
    sink.putText(qualifiers);
    sink.putText("float vertices[] = {\n");
    putFloatElements(sink, mesh.vertices);
    sink.putText("};\n");
    if (mesh.vertices.indexed) {
        // The indices take the same qualifiers as the floats, so an infinity among the vertices
        // makes this array const as well.
        sink.putText(qualifiers);
        sink.putText("index_type indices[] = {\n");
        putIndexElements(sink, mesh.vertices);
        sink.putText("};\n");
    }
}

void putNamespaceStart(SourceSink& sink, const UnitMesh& mesh) {
    sink.putText("namespace " + mesh.name + " {\n\n");
}

void putNamespaceEnd(SourceSink& sink, const UnitMesh& mesh) {
    sink.putText("\n} // namespace " + mesh.name + "\n");
}

// A scene's list of its objects' namespaces, in order.
void putObjectList(SourceSink& sink, const std::vector<UnitMesh>& meshes) {
    sink.putText("\n// The objects, in order: each namespace above holds one object's vertices, "
                 "layout and box.\ninline constexpr std::size_t object_count = ");
    putSize(sink, meshes.size());
    sink.putText(";\ninline constexpr const char* object_names[] = {\n");
    for (const UnitMesh& mesh : meshes) {
        sink.putText("\t\"" + mesh.name + "\",\n");
    }
    sink.putText("};\n");
}

// A single mesh opens no outer namespace, since its own already carries the wrap name. The start
// and the end have to be given the same flag, or the braces would not match.
void putSceneStart(SourceSink& sink, const WriterOptions& options, bool scene) {
    if (scene) {
        sink.putText("namespace " + options.wrapName + " {\n\n");
    }
}

void putSceneEnd(SourceSink& sink, const WriterOptions& options, bool scene) {
    if (scene) {
        sink.putText("\n} // namespace " + options.wrapName + "\n");
    }
}

void writeDataUnit(const std::vector<UnitMesh>& meshes, const WriterOptions& options,
                   SourceSink& unit, SourceSink* header, bool scene) {
    const std::string title =
        "// Mesh data generated by Tessarin: namespace " + options.wrapName +
        (scene ? " holds a namespace per object of the scene (its vertices,\n"
                 "// layout and box) and the list of the objects.\n"
               : std::string(" holds the vertices, the layout and the box.\n"));
    const std::string includes = "#include <cstddef>\n#include <cstdint>\n\n";
    unit.putText(title);
    if (header == nullptr) {
        // An include guard, as #pragma once warns in a file compiled on its own.
        const std::string guard = "TESSARIN_DATA_" + options.wrapName + "_INCLUDED";
        unit.putText("#ifndef " + guard + "\n#define " + guard + "\n\n" + includes);
        // The helpers go in before any namespace is opened, so they stand at global scope whether
        // or not this is a scene.
        if (options.byteArrays()) {
            putBytePieceSupport(unit);
        }
        putSceneStart(unit, options, scene);
        // In a scene the record type lands inside the outer namespace, where the constants of each
        // object's nested namespace find it by its short name.
        if (anyMaterial(meshes)) {
            putMaterialRecordType(unit, materialRecordName(options));
        }
        for (const UnitMesh& mesh : meshes) {
            // The declarations come first in each namespace, because the arrays and copying
            // functions after them use index_type and the size constants.
            putNamespaceStart(unit, mesh);
            putDataDeclarations(unit, mesh, false, options);
            putMeshMaterial(unit, options, mesh, "");
            putDataArrays(unit, mesh, false, options);
            putNamespaceEnd(unit, mesh);
        }
        if (scene) {
            putObjectList(unit, meshes);
        }
        putSceneEnd(unit, options, scene);
        unit.putText("\n#endif\n");
        return;
    }
    header->putText(title);
    header->putText("#pragma once\n\n" + includes);
    // The standard headers are not repeated in the unit, as they reach it through this include.
    putIncludeOfHeader(unit, options);
    // Only the unit gets the helpers: the header merely declares the copying functions, and their
    // bodies are here.
    if (options.byteArrays()) {
        putBytePieceSupport(unit);
    }
    // Both files open the same namespaces, outer and per mesh, so that each definition in the unit
    // matches its declaration in the header. A namespace left out of one of them would leave the
    // declared names undefined at link time.
    putSceneStart(*header, options, scene);
    putSceneStart(unit, options, scene);
    if (anyMaterial(meshes)) {
        putMaterialRecordType(*header, materialRecordName(options));
    }
    for (const UnitMesh& mesh : meshes) {
        putNamespaceStart(*header, mesh);
        putDataDeclarations(*header, mesh, true, options);
        putMeshMaterial(*header, options, mesh, "");
        putNamespaceEnd(*header, mesh);
        putNamespaceStart(unit, mesh);
        putDataArrays(unit, mesh, true, options);
        putNamespaceEnd(unit, mesh);
    }
    if (scene) {
        // The list consists of inline constants, so it stands complete in the header and the unit
        // needs no part of it.
        putObjectList(*header, meshes);
    }
    putSceneEnd(*header, options, scene);
    putSceneEnd(unit, options, scene);
}

void writeUnit(std::span<const NamedMesh> meshes, OutputKind kind, const WriterOptions& options,
               SourceSink& unit, SourceSink* header, bool scene) {
    const std::vector<UnitMesh> prepared = prepare(meshes, kind, options, scene);
    // There is no default, so a compiler that warns about unhandled enumerators points here when a
    // target is added. Both GL targets share one writer and differ only in the GlApi passed.
    switch (options.target) {
    case Target::Gl33:
        writeGlUnit(prepared, kGl33, options, unit, header, scene);
        return;
    case Target::Gles3:
        writeGlUnit(prepared, kGles3, options, unit, header, scene);
        return;
    case Target::Data:
        writeDataUnit(prepared, options, unit, header, scene);
        return;
    // Neither sink receives anything for this target; its header comes from writeLegacyHeader.
    case Target::Legacy:
        return;
    }
}

// The endings that the functions above add to a mesh's name in a GL unit, whether the symbol is
// public or static. A new generated symbol needs its ending here too, since callers learn of the
// names through bufferUnitDerivedNames.
constexpr std::string_view kGlDerivedNames[] = {
    "_release",    "_vertex_count",  "_index_count",     "_bounds_min",
    "_bounds_max", "_vertex_shader", "_fragment_shader", "_vertices",
    "_indices",    "_vertex_array",  "_buffers",         "_make"};

} // namespace

void writeBufferUnit(std::span<const NamedMesh> meshes, OutputKind kind,
                     const WriterOptions& options, SourceSink& unit, SourceSink* header) {
    // With the scene flag off no function or list for all objects is written, and each mesh is
    // named by the wrap name and its suffix.
    writeUnit(meshes, kind, options, unit, header, false);
}

void writeSceneBufferUnit(std::span<const NamedMesh> meshes, OutputKind kind,
                          const WriterOptions& options, SourceSink& unit, SourceSink* header) {
    writeUnit(meshes, kind, options, unit, header, true);
}

// The result views a constant array that lasts as long as the program, so it may be kept. It is
// empty for the data target, whose names stand inside a namespace instead of being built from the
// mesh's name.
std::span<const std::string_view> bufferUnitDerivedNames(Target target) {
    if (target == Target::Gl33 || target == Target::Gles3) {
        return kGlDerivedNames;
    }
    return {};
}

std::vector<std::string> sceneBufferUnitNames(const WriterOptions& options) {
    if (options.target == Target::Data) {
        return {options.wrapName + "_object_count", options.wrapName + "_object_names"};
    }
    // The scene's own release function shares the global scope with the objects' names. An object
    // whose full name came out the same would define that function twice.
    return {options.wrapName + "_release"};
}

// One function without parameters is all this header declares, so it compiles without any GL
// header.
void writeLegacyHeader(const WriterOptions& options, SourceSink& header) {
    header.putText("// OpenGL code generated by Tessarin: " + options.wrapName +
                   "() draws the mesh.\n#pragma once\n\nvoid " + options.wrapName + "();\n");
}

} // namespace tessarin
