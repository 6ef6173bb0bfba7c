// The unit of the data target: the interleaved vertices, indices, layout constants and box of
// each object, in namespaces, for any renderer.
#include "writer/data_unit_writer.h"

#include "writer/animated_unit.h"
#include "writer/byte_literals.h"
#include "writer/packed_pieces.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace tessarin {
namespace {

// With byte arrays the values are copied out: the sizes and the copying functions, defined
// inline in a unit without a header.
void putDataByteDeclarations(SourceSink& sink, const UnitMesh& mesh, bool separate) {
    // Takes the place of the array declarations when the values are held as bytes: the user gets
    // sizes to allocate by and functions to fill the memory with. The caller must already have
    // written index_type, which copy_indices names.
    sink.putText("// The vertices are vertices_size floats (vertex_count * floats_per_vertex, or "
                 "one zero when\n// there is no vertex); copy_vertices(out) copies them to out.\n");
    // A count of floats, not bytes: 667 vertices of 6 floats give 4002. The copy function
    // multiplies it by sizeof(float) again, so the two must stay in the same unit.
    putConstant(sink, "inline constexpr std::size_t ", "",
                "vertices_size = ", vertexByteCount(mesh) / sizeof(float));
    // With a header the prototype goes here and the body into the unit. Without one,
    // putDataBytePieces defines the function inline further down the same namespace, so no
    // prototype is needed.
    if (separate) {
        sink.putText("void copy_vertices(float* out);\n");
    }
    if (mesh.vertices.indexed) {
        sink.putText("// The indices are indices_size of index_type; copy_indices(out) copies them "
                     "to out.\n");
        putConstant(sink, "inline constexpr std::size_t ", "",
                    "indices_size = ", indexByteCount(mesh) / indexSize(mesh));
        if (separate) {
            sink.putText("void copy_indices(index_type* out);\n");
        }
    }
}

void putDataBytePieces(SourceSink& sink, const UnitMesh& mesh, bool separate) {
    // A header declares the functions; a unit without one is included, so all is inline.
    const std::string qualifiers = separate ? "static " : "inline ";
    // The copy functions get no static in a separate unit, unlike the pieces: the header has
    // declared them for other units to link to, while the pieces are used by this unit's functions
    // alone.
    const std::string functionQualifiers = separate ? "" : "inline ";
    const std::string piece = std::to_string(kBytePieceSize);
    // The pieces come before the function, since the generated body names them.
    putBytePieces(sink, qualifiers + "const char* const vertices_pieces",
                  vertexBytes(mesh.vertices));
    // The arguments are the target, the pieces, the size of a full piece, the byte count and the
    // element size. With vertices_size 4002 the count is 16008 bytes, which makes one piece of
    // 16000 and one of 8. The element size is needed to reverse the bytes of a value on a
    // big-endian machine.
    sink.putText(functionQualifiers + "void copy_vertices(float* out)\n{\n\t" +
                 std::string(kCopyPiecesCall) + "out, vertices_pieces, " + piece +
                 ", sizeof(float) * vertices_size, sizeof(float));\n}\n");
    if (mesh.vertices.indexed) {
        // The bytes are written at the width indexSize gives, which has to agree with the
        // index_type declared for the same mesh. Otherwise sizeof(index_type) * indices_size would
        // not be the length of the pieces.
        putBytePieces(sink, qualifiers + "const char* const indices_pieces",
                      indexBytes(mesh.vertices, indexSize(mesh)));
        sink.putText(functionQualifiers + "void copy_indices(index_type* out)\n{\n\t" +
                     std::string(kCopyPiecesCall) + "out, indices_pieces, " + piece +
                     ", sizeof(index_type) * indices_size, sizeof(index_type));\n}\n");
    }
}

// Writes the part of an object's namespace that describes its arrays, for a mesh of its own or for
// the joined buffers of a merged scene. It opens no namespace itself, and putDataArrays must
// follow with the same separate and options, as the two share out the declarations and definitions
// between them.
void putDataDeclarations(SourceSink& sink, const UnitMesh& mesh, bool separate,
                         const WriterOptions& options) {
    // Packed vertices have their own declarations, so none of the float layout below applies.
    // putDataArrays makes the same test first, which keeps the two halves of the output matched.
    if (mesh.packed) {
        putPackedDataDeclarations(sink, mesh, separate);
        return;
    }
    const InterleavedVertices& v = mesh.vertices;
    const VertexFormat& format = v.format;
    const std::string_view qualifiers = "inline constexpr std::size_t ";
    sink.putText("// Each vertex is floats_per_vertex floats (stride bytes): position 3, then "
                 "normal 3, texture\n// coordinate 2 and colour 4 (r, g, b, a) where has_* says "
                 "so, at the byte offsets given.\n");
    putConstant(sink, qualifiers, "", "vertex_count = ", v.vertexCount());
    sink.putText("// Three per triangle; zero when the vertices are drawn in order, each three "
                 "a triangle.\n");
    // An unindexed mesh has an empty index vector, which gives the zero that the generated comment
    // describes.
    putConstant(sink, qualifiers, "", "index_count = ", v.indices.size());
    putConstant(sink, qualifiers, "", "floats_per_vertex = ", format.floatsPerVertex());
    putConstant(sink, qualifiers, "", "stride = ", format.stride());
    // The offsets are in bytes, while floats_per_vertex counts floats. A vertex with position,
    // normal and texture coordinate is 3 + 3 + 2 = 8 floats, so its stride is 32, the normal
    // starts at byte 12 and the texture coordinate at byte 24.
    putConstant(sink, qualifiers, "", "position_offset = ", 0);
    sink.putText(std::string("inline constexpr bool has_normals = ") +
                 (format.normals ? "true" : "false") + ";\n");
    // The offset constant is written even when the attribute is absent, so that code naming it
    // still compiles. has_normals, not the offset, tells whether there is anything to read; the
    // same holds for the two attributes below.
    putConstant(sink, qualifiers, "", "normal_offset = ", format.normalOffset());
    sink.putText(std::string("inline constexpr bool has_texcoords = ") +
                 (format.texCoords ? "true" : "false") + ";\n");
    putConstant(sink, qualifiers, "", "texcoord_offset = ", format.texCoordOffset());
    sink.putText(std::string("inline constexpr bool has_colors = ") +
                 (format.colors ? "true" : "false") + ";\n");
    putConstant(sink, qualifiers, "", "color_offset = ", format.colorOffset());
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, "", v);
    // index_type is written for an unindexed mesh too, and before the declarations below, since
    // indices[] and copy_indices name it.
    const std::string indexType = mesh.shortIndices() ? "std::uint16_t" : "std::uint32_t";
    sink.putText("using index_type = " + indexType + ";\n");
    // From here on the output has either sizes and copy functions or arrays, not both: with byte
    // arrays no vertices or indices array is declared.
    if (options.byteArrays()) {
        putDataByteDeclarations(sink, mesh, separate);
        return;
    }
    // Without a header nothing more is declared, as putDataArrays defines the arrays in the same
    // namespace.
    if (separate) {
        sink.putText("// vertex_count * floats_per_vertex floats (one zero when there is no "
                     "vertex).\nextern const float vertices[];\n");
        if (v.indexed) {
            sink.putText("extern const index_type indices[];\n");
        }
    }
}

// Writes the definitions that belong to putDataDeclarations. It names index_type and, with byte
// arrays, vertices_size and indices_size, so those declarations must come earlier in the same
// namespace or in the included header.
void putDataArrays(SourceSink& sink, const UnitMesh& mesh, bool separate,
                   const WriterOptions& options) {
    if (mesh.packed) {
        putPackedDataArrays(sink, mesh, separate, options.jobs);
        return;
    }
    if (options.byteArrays()) {
        putDataBytePieces(sink, mesh, separate);
        return;
    }
    // An infinity's text, (1e38f*10), overflows, which no constant expression may: an array
    // holding one is const, not constexpr, so that the unit still compiles.
    const bool finite = std::all_of(mesh.vertices.floats.begin(), mesh.vertices.floats.end(),
                                    [](float value) { return std::isfinite(value); });
    // A const array at namespace scope is private to its unit unless an earlier declaration says
    // extern. The plain "const " therefore relies on the unit including the header first. Without
    // a header, inline lets several units include the file and share one definition.
    const std::string_view qualifiers =
        separate ? "const " : (finite ? "inline constexpr " : "inline const ");
    // With a header this note already stands above the extern declaration there.
    if (!separate) {
        sink.putText("// vertex_count * floats_per_vertex floats (one zero when there is no "
                     "vertex).\n");
    }
    sink.putText(qualifiers);
    sink.putText("float vertices[] = {\n");
    putFloatElements(sink, mesh.vertices, options.jobs);
    sink.putText("};\n");
    if (mesh.vertices.indexed) {
        // The indices share the vertices' qualifiers, so one infinite coordinate makes them const
        // rather than constexpr as well, although integers would not need it.
        sink.putText(qualifiers);
        sink.putText("index_type indices[] = {\n");
        putIndexElements(sink, mesh.vertices, options.jobs);
        sink.putText("};\n");
    }
}

// For one object alone the mesh's name is the unit's name, so this is the outermost namespace. In
// a scene it is nested in the one from putSceneStart.
void putNamespaceStart(SourceSink& sink, const UnitMesh& mesh) {
    sink.putText("namespace " + mesh.name + " {\n\n");
}

void putNamespaceEnd(SourceSink& sink, const UnitMesh& mesh) {
    sink.putText("\n} // namespace " + mesh.name + "\n");
}

// A scene's list of its objects' namespaces, in order.
void putObjectList(SourceSink& sink, const std::vector<UnitMesh>& meshes, bool merged) {
    // Written inside the scene's namespace after the objects' own, as the generated text says
    // "above". merged changes the wording of that text and nothing else.
    sink.putText(merged ? "\n// The objects, in order: each namespace above holds one object's "
                          "range, its attributes and box.\n"
                        : "\n// The objects, in order: each namespace above holds one object's "
                          "vertices, layout and box.\n");
    sink.putText("inline constexpr std::size_t object_count = ");
    putSize(sink, meshes.size());
    sink.putText(";\ninline constexpr const char* object_names[] = {\n");
    for (const UnitMesh& mesh : meshes) {
        // The name goes in unescaped, since the same text serves as a C++ namespace name and so
        // holds no quote or backslash.
        sink.putText("\t\"" + mesh.name + "\",\n");
    }
    sink.putText("};\n");
}

// The standard headers of a data unit; an animated one's poses and decode_vertex() of packed
// vertices take <cmath> too.
std::string includesOf(const std::vector<UnitMesh>& meshes, const CodeForm& form) {
    // The unit and its header share this text. One packed mesh is enough to need <cmath>, because
    // decode_vertex() calls std::sqrt when there are normals.
    const bool packed = std::any_of(meshes.begin(), meshes.end(),
                                    [](const UnitMesh& mesh) { return mesh.packed.has_value(); });
    return std::string(form.animation != nullptr || packed ? "#include <cmath>\n" : "") +
           "#include <cstddef>\n#include <cstdint>\n\n";
}

void putSceneStart(SourceSink& sink, const WriterOptions& options, bool scene) {
    // One object alone gets no outer namespace: its own already has the name wrapName, and a
    // second would nest NAME in NAME. putSceneEnd must be called with the same flag, or the braces
    // do not balance.
    if (scene) {
        sink.putText("namespace " + options.wrapName + " {\n\n");
    }
}

void putSceneEnd(SourceSink& sink, const WriterOptions& options, bool scene) {
    if (scene) {
        sink.putText("\n} // namespace " + options.wrapName + "\n");
    }
}

// After the list: the table of the objects, pointing at each one's arrays (null with byte
// arrays, which are copied out), the material records, the scene's box.
// A merged unit's objects are ranges of its one pair of arrays, whose box is the scene's.
void putDataTable(SourceSink& sink, const std::vector<UnitMesh>& meshes,
                  const WriterOptions& options, const MergedVertices* merged, bool nodes) {
    // Maps each mesh to its material record. objectMaterial runs parallel to meshes, so index k
    // below serves both, and the ranges of a merged unit too.
    const UnitMaterials materials = unitMaterialsOf(meshMaterials(meshes));
    std::vector<ObjectRow> rows;
    rows.reserve(meshes.size());
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        const UnitMesh& mesh = meshes[k];
        // The layout comes from the arrays that are really drawn, which in a merged unit are the
        // joined ones: an object without normals still has the joined vertex size there.
        const UnitMesh& arrays = merged != nullptr ? merged->buffers : mesh;
        // The table stands in the scene's namespace. The joined arrays lie directly in it and need
        // no prefix, while an object's own arrays are reached through its namespace, as in
        // "name::vertices".
        const std::string scope = merged != nullptr ? std::string() : mesh.name + "::";
        // The row starts with what the mesh has of its own, including for a merged object. The
        // assignments after it replace the values that depend on the arrays.
        ObjectRow row = bufferRow(mesh, materials.objectMaterial[k]);
        row.floatsPerVertex = arrays.vertices.format.floatsPerVertex();
        // A size of 0 marks an object without indices, whose vertices are drawn in order.
        row.indexSize = arrays.vertices.indexed ? indexSize(arrays) : 0;
        if (merged != nullptr) {
            row.firstIndex = merged->ranges[k].firstIndex;
            row.baseVertex = merged->ranges[k].baseVertex;
        }
        // Packed vertices are bytes, which decode_vertex() of the object's namespace reads.
        if (arrays.packed) {
            row.floatsPerVertex = 0;
        }
        // Names left empty stand for arrays the table cannot point at. With byte arrays that is
        // both of them; packed vertices leave out the vertices but keep the indices, which are
        // still a plain array.
        if (!options.byteArrays()) {
            row.vertices = arrays.packed ? std::string() : scope + "vertices";
            if (arrays.vertices.indexed) {
                row.indices = scope + "indices";
            }
        }
        rows.push_back(std::move(row));
    }
    sink.putText("\n");
    const TableNames names = tableNamesOf(options.wrapName, TableStyle::Data);
    // The record type has to precede the table made of it. Both get the same nodes flag, so that
    // the rows have the fields the type declares.
    putObjectRecordType(sink, names, TableStyle::Data, nodes);
    putObjectTable(sink, names, TableStyle::Data, rows, materials, anyMaterial(meshes), nodes);
    // In a merged unit the box that came with the declarations of the joined arrays is the scene's
    // already. Separate objects have just a box each, so the one around them is worked out from
    // the rows.
    if (merged == nullptr) {
        putDataSceneBox(sink, sceneBox(rows));
    }
}

// An animated unit's nodes and poses, after the table (all inline, where the declarations go).
void putDataNodes(SourceSink& sink, const std::vector<UnitMesh>& meshes, const CodeForm& form) {
    const std::vector<std::int32_t> nodes = meshNodesOf(meshes);
    // Nothing is written, not even the empty line, when the form yields no animation.
    if (const std::optional<AnimationSource> animation = animationSourceOf(form, nodes)) {
        sink.putText("\n");
        putDataAnimation(sink, *animation);
    }
}

// A merged unit's object: its range of the arrays, what it has of its own, its box.
void putMergedObjectConstants(SourceSink& sink, const UnitMesh& mesh, const MergedRange& range) {
    // The flags describe the object as it was before joining. The arrays may hold a default normal
    // for it, and has_normals = false is how a user tells that from a real one.
    const VertexFormat& format = mesh.vertices.format;
    const std::string_view qualifiers = "inline constexpr std::size_t ";
    sink.putText("// The object's range of the arrays of the unit: vertex_count vertices from "
                 "base_vertex, and\n// index_count indices from first_index, each counting from "
                 "base_vertex; the attributes it has\n// of its own (the arrays hold the defaults "
                 "where not: normal 0, texture coordinate 0, white).\n");
    // If the first object has 4 vertices and this one's range starts right after them, base_vertex
    // is 4 and its index 0 means vertex 4 of the arrays. first_index counts indices, not bytes.
    putConstant(sink, qualifiers, "", "vertex_count = ", range.vertexCount);
    putConstant(sink, qualifiers, "", "index_count = ", range.indexCount);
    putConstant(sink, qualifiers, "", "first_index = ", range.firstIndex);
    putConstant(sink, qualifiers, "", "base_vertex = ", range.baseVertex);
    sink.putText(std::string("inline constexpr bool has_normals = ") +
                 (format.normals ? "true" : "false") + ";\n");
    sink.putText(std::string("inline constexpr bool has_texcoords = ") +
                 (format.texCoords ? "true" : "false") + ";\n");
    sink.putText(std::string("inline constexpr bool has_colors = ") +
                 (format.colors ? "true" : "false") + ";\n");
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, "", mesh.vertices);
}

// The merged unit: in namespace NAME the one pair of arrays with its layout, a namespace per
// object with its range and constants, the list and table of the objects.
void writeMergedDataUnit(const std::vector<UnitMesh>& meshes, const MergedVertices& merged,
                         const CodeForm& form, SourceSink& unit, SourceSink* header) {
    // Writes both shapes of the unit in one pass. The declarations go through a reference that is
    // the header or the unit itself, so the order of the calls must be right for a single file:
    // types before their uses, and the arrays before the table that names them.
    const WriterOptions& options = form.writer;
    const std::string title = "// Mesh data generated by Tessarin: namespace " + options.wrapName +
                              " holds one vertex array and one index\n// array for every object "
                              "of the scene, with their layout and box, a namespace per object "
                              "with\n// its range of them, and the list of the objects.\n";
    const std::string includes = includesOf(meshes, form);
    const bool separate = header != nullptr;
    // Without a header both names are the same sink, and text put through either lands in one
    // sequence.
    SourceSink& declarations = separate ? *header : unit;
    unit.putText(title);
    const std::string guard = "TESSARIN_DATA_" + options.wrapName + "_INCLUDED";
    if (separate) {
        header->putText(title);
        header->putText("#pragma once\n\n" + includes);
        // The definitions further down depend on this include: it gives them index_type, the sizes
        // and the extern declarations.
        putIncludeOfHeader(unit, options);
    } else {
        // An include guard, as #pragma once warns in a file compiled on its own.
        unit.putText("#ifndef " + guard + "\n#define " + guard + "\n\n" + includes);
    }
    // Goes in before any namespace opens, as the support code belongs at file scope. With a header
    // it stays in the unit, where the bodies of the copy functions are.
    if (options.byteArrays()) {
        putBytePieceSupport(unit);
    }
    putSceneStart(declarations, options, true);
    // The type is written once, ahead of the object namespaces whose material constants use it.
    if (anyMaterial(meshes)) {
        putMaterialRecordType(declarations, materialRecordName(options));
    }
    // The joined buffers are treated as one more mesh, but without a namespace of their own, so
    // vertices and indices become members of namespace NAME.
    putDataDeclarations(declarations, merged.buffers, separate, options);
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        declarations.putText("\n");
        putNamespaceStart(declarations, meshes[k]);
        putMergedObjectConstants(declarations, meshes[k], merged.ranges[k]);
        putMeshMaterial(declarations, options, meshes[k], "");
        // The material's constants end with an empty line already.
        declarations.putText(meshes[k].material != nullptr
                                 ? "} // namespace " + meshes[k].name + "\n"
                                 : "\n} // namespace " + meshes[k].name + "\n");
    }
    // The unit needs the same namespace as the header for its definitions to match the extern
    // declarations. In a single file that namespace is still open, and opening it again would nest
    // it.
    if (separate) {
        putSceneStart(unit, options, true);
    }
    unit.putText("\n");
    // Kept between the object namespaces and the list: in a single file the table below points at
    // these arrays, so they have to be defined by then.
    putDataArrays(unit, merged.buffers, separate, options);
    if (separate) {
        putSceneEnd(unit, options, true);
    }
    putObjectList(declarations, meshes, true);
    putDataTable(declarations, meshes, options, &merged, form.animation != nullptr);
    putDataNodes(declarations, meshes, form);
    putSceneEnd(declarations, options, true);
    if (!separate) {
        unit.putText("\n#endif\n");
    }
}

} // namespace

void writeDataUnit(const std::vector<UnitMesh>& meshes, const CodeForm& form, SourceSink& unit,
                   SourceSink* header, const MergedVertices* merged) {
    const WriterOptions& options = form.writer;
    // form.scene is not looked at on this path, since mergedFormOf yields joined vertices for
    // scenes only.
    if (merged != nullptr) {
        writeMergedDataUnit(meshes, *merged, form, unit, header);
        return;
    }
    const bool scene = form.scene;
    const std::string title =
        "// Mesh data generated by Tessarin: namespace " + options.wrapName +
        (scene ? " holds a namespace per object of the scene (its vertices,\n"
                 "// layout and box) and the list of the objects.\n"
               : std::string(" holds the vertices, the layout and the box.\n"));
    const std::string includes = includesOf(meshes, form);
    unit.putText(title);
    // Single-file form: the unit is itself what users include, so everything goes into one sink
    // and is inline.
    if (header == nullptr) {
        // An include guard, as #pragma once warns in a file compiled on its own.
        const std::string guard = "TESSARIN_DATA_" + options.wrapName + "_INCLUDED";
        unit.putText("#ifndef " + guard + "\n#define " + guard + "\n\n" + includes);
        if (options.byteArrays()) {
            // Before the namespace, because the support code stands at file scope and the inline
            // copy functions call it.
            putBytePieceSupport(unit);
        }
        putSceneStart(unit, options, scene);
        if (anyMaterial(meshes)) {
            putMaterialRecordType(unit, materialRecordName(options));
        }
        // An object's declarations come before its arrays in one namespace, since the array
        // definitions use index_type and, as bytes, the size constants.
        for (const UnitMesh& mesh : meshes) {
            putNamespaceStart(unit, mesh);
            putDataDeclarations(unit, mesh, false, options);
            putMeshMaterial(unit, options, mesh, "");
            putDataArrays(unit, mesh, false, options);
            putNamespaceEnd(unit, mesh);
        }
        // The list, table and nodes are for scenes. One object alone ends with its own namespace,
        // and its constants are reached directly through NAME.
        if (scene) {
            putObjectList(unit, meshes, false);
            putDataTable(unit, meshes, options, nullptr, form.animation != nullptr);
            putDataNodes(unit, meshes, form);
        }
        putSceneEnd(unit, options, scene);
        unit.putText("\n#endif\n");
        return;
    }
    header->putText(title);
    header->putText("#pragma once\n\n" + includes);
    putIncludeOfHeader(unit, options);
    // Goes to the unit and not to the header, so that users of the header see just the copy
    // functions' declarations.
    if (options.byteArrays()) {
        putBytePieceSupport(unit);
    }
    // Both files open the scene's namespace, and both close it at the end, so that a declaration
    // and its definition have the same qualified name.
    putSceneStart(*header, options, scene);
    putSceneStart(unit, options, scene);
    if (anyMaterial(meshes)) {
        putMaterialRecordType(*header, materialRecordName(options));
    }
    // The two sinks advance object by object in step. The header gets the constants and the extern
    // declarations, the unit the definitions under the same namespace name.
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
        // The table stands in the header and needs no definitions there: the address of an array
        // declared extern is enough.
        putObjectList(*header, meshes, false);
        putDataTable(*header, meshes, options, nullptr, form.animation != nullptr);
        putDataNodes(*header, meshes, form);
    }
    putSceneEnd(*header, options, scene);
    putSceneEnd(unit, options, scene);
}

} // namespace tessarin
