// The merged GL unit: every object a range of one vertex array's buffers, drawn with one
// shader pair.
#include "writer/gl_merged_writer.h"

#include "writer/animated_unit.h"
#include "writer/gl_pieces.h"
#include "writer/material_constants.h"
#include "writer/object_table.h"
#include "writer/translation_unit.h"

#include <string>

namespace tessarin {
namespace {

// Writes, as C++ text, a unit in which every object draws its own range of one shared vertex
// array. The shared data and its make function are written first, then one function per object
// between putDrawStart and putDrawEnd, then the function that calls them in turn and the one
// release. Meshes and merged.ranges are matched by index throughout. Which attribute arrays are
// enabled is state of the shared vertex array and outlasts a draw, so once one object's format
// differs from the joined one, every object's function sets its switches.
bool sameFormat(const VertexFormat& a, const VertexFormat& b) {
    return a.normals == b.normals && a.texCoords == b.texCoords && a.colors == b.colors;
}

// The counts come from the object's range in the joined buffers, the box from the object's own
// vertices. unitName appears only in the generated comment.
void putObjectDeclarations(SourceSink& sink, const UnitMesh& mesh, const MergedRange& range,
                           const std::string& unitName) {
    const std::string& n = mesh.name;
    sink.putText("// " + n +
                 "() draws the object, its range of the buffers every object shares, with the "
                 "bound program,\n// attributes at location 0 position, 1 normal, 2 texture "
                 "coordinate, 3 colour (those the object\n// lacks disabled for it, at values the "
                 "unit's shader pair reads as none). The first call in a\n// context of any "
                 "object's function or of " +
                 unitName + "() makes the vertex array and buffers.\n");
    sink.putText("void " + n + "();\n");
    putConstant(sink, "inline constexpr int ", n, "_vertex_count = ", range.vertexCount);
    putConstant(sink, "inline constexpr int ", n, "_index_count = ", range.indexCount);
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, n + "_", mesh.vertices);
    sink.putText("\n");
}

// Where the joined format has an attribute the object lacks, the object's draws leave it
// disabled; the others enabled, as another object's draws may have left them.
void putAttributeSwitches(SourceSink& sink, const VertexFormat& own, const VertexFormat& joined) {
    // Position has no entry, as every format holds it and its array stays enabled from the make
    // function on.
    const struct {
        bool joined;
        bool own;
        const char* location;
    } attributes[] = {{joined.normals, own.normals, "1"},
                      {joined.texCoords, own.texCoords, "2"},
                      {joined.colors, own.colors, "3"}};
    for (const auto& attribute : attributes) {
        // An attribute the joined format lacks has no array to switch. With normals and colours
        // joined and an object that has only normals, the text enables 1, disables 3 and leaves 2
        // out.
        if (attribute.joined) {
            sink.putText(std::string(attribute.own ? "\tglEnableVertexAttribArray("
                                                   : "\tglDisableVertexAttribArray(") +
                         attribute.location + ");\n");
        }
    }
}

// One draw call of count corners from first (of the object's range).
void putRangeDraw(SourceSink& sink, const MergedVertices& merged, const MergedRange& range,
                  std::int64_t first, std::int64_t count) {
    const UnitMesh& buffers = merged.buffers;
    // Without indices a corner is a vertex of the buffer, so first is added to the base vertex:
    // base 100 and first 6 start the draw at 106.
    if (!buffers.vertices.indexed) {
        sink.putText("\tglDrawArrays(GL_TRIANGLES, " +
                     std::to_string(range.baseVertex + static_cast<std::size_t>(first)) + ", " +
                     std::to_string(count) + ");\n");
        return;
    }
    // Indices counted from the object's first vertex need the base vertex added at the draw;
    // absolute ones already include it, and adding it again would reach another object's vertices.
    const bool withBase = merged.indexing == MergedIndexing::FromBaseVertex;
    const std::string type = buffers.shortIndices() ? "GLushort" : "GLuint";
    // The pointer argument is a byte offset into the bound index buffer. With firstIndex 300,
    // first 6 and GLushort it is 306 * sizeof(GLushort), 612 bytes. The index type is asked of the
    // joined buffers, as putGlData does for the array, and not of the object's mesh.
    sink.putText(std::string(withBase ? "\tglDrawElementsBaseVertex" : "\tglDrawElements") +
                 "(GL_TRIANGLES, " + std::to_string(count) + ", " +
                 (buffers.shortIndices() ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT") +
                 ",\n\t\treinterpret_cast<const void*>(std::size_t{" +
                 std::to_string(range.firstIndex + static_cast<std::size_t>(first)) +
                 "} * sizeof(" + type + "))" +
                 (withBase ? ", " + std::to_string(range.baseVertex) : std::string()) + ");\n");
}

void putObjectDraws(SourceSink& sink, const UnitMesh& mesh, const MergedVertices& merged,
                    const MergedRange& range) {
    // Counts the object's own corners, so first and count below are relative to the object and
    // putRangeDraw moves them into the shared buffers. An object with no corners gets no draw
    // call.
    const auto corners = static_cast<std::int64_t>(mesh.vertices.drawnCount());
    if (mesh.material == nullptr) {
        if (corners > 0) {
            putRangeDraw(sink, merged, range, 0, corners);
        }
        return;
    }
    for (const DrawGroup& group : mesh.material->groups) {
        // A group that covers no corners is skipped whole, so neither its colour nor an empty draw
        // is written.
        const CornerRange part = cornerRange(group, corners);
        if (part.count == 0) {
            continue;
        }
        // With colours in the vertices, attribute 3 reads from its array and a constant would have
        // no effect. Without them the constant must be set before the draw it is for.
        if (!mesh.vertices.format.colors) {
            putGroupColor(sink, group);
        }
        putRangeDraw(sink, merged, range, part.first, part.count);
    }
}

// The order matters: putDrawStart binds the shared vertex array, which the attribute switches then
// act on, and the constants and uniforms must be in place before the first draw. putDrawEnd
// restores the earlier binding.
void putObjectFunction(SourceSink& sink, const UnitMesh& mesh, const MergedVertices& merged,
                       const MergedRange& range, const ShaderInputs& inputs, bool switches) {
    putDrawStart(sink, mesh.name, merged.buffers.name);
    if (switches) {
        putAttributeSwitches(sink, mesh.vertices.format, merged.buffers.vertices.format);
    }
    putMissingAttributes(sink, mesh, inputs);
    // The scale and offset are those of the joined layout, by which every object's vertices are
    // decoded; the object's own format only decides which of them it sets.
    if (merged.buffers.packed) {
        putDecodeUniforms(sink, merged.buffers.packed->layout, mesh.vertices.format, inputs);
    }
    putObjectDraws(sink, mesh, merged, range);
    putDrawEnd(sink);
}

// Each row names its own draw function but the same release, as the buffers are shared: releasing
// one object releases all, and the next draw of any of them makes the buffers again.
std::vector<ObjectRow> mergedRows(const std::vector<UnitMesh>& meshes,
                                  const UnitMaterials& materials, const std::string& release) {
    std::vector<ObjectRow> rows;
    rows.reserve(meshes.size());
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        ObjectRow row = bufferRow(meshes[k], materials.objectMaterial[k]);
        row.draw = meshes[k].name;
        row.release = release;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// Told by address, so api has to be the kGles3 object itself; a copy of it would count as having
// base vertices.
MergedIndexing mergedIndexingOf(const GlApi& api) {
    return &api == &kGles3 ? MergedIndexing::Absolute : MergedIndexing::FromBaseVertex;
}

// merged must hold one range per mesh, in the same order. merged.buffers.name must equal
// options.wrapName: the data, make function and draws take their names from the buffers, while the
// release function takes them from wrapName.
void writeGlMergedUnit(const std::vector<UnitMesh>& meshes, const MergedVertices& merged,
                       const GlApi& api, const CodeForm& form,
                       const std::optional<Placement>& placement, SourceSink& unit,
                       SourceSink* header) {
    const WriterOptions& options = form.writer;
    const std::string& n = options.wrapName;
    const std::string title = "// " + std::string(api.title) + " code generated by Tessarin: " + n +
                              "() draws the scene from one vertex array and\n// its buffers, "
                              "and each " +
                              n + "_OBJECT() one of its objects.\n";
    putGlStart(unit, api, title, options);
    // With no header the declarations go into the unit itself, after its includes and ahead of the
    // definitions.
    SourceSink& declarations = header != nullptr ? *header : unit;
    if (header != nullptr) {
        header->putText(title);
        header->putText("#pragma once\n\n#include <cstddef>\n\n");
    }
    const bool materialsWritten = anyMaterial(meshes);
    if (materialsWritten) {
        putMaterialRecordType(declarations, materialRecordName(options));
    }
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        putObjectDeclarations(declarations, meshes[k], merged.ranges[k], n);
        putMeshMaterial(declarations, options, meshes[k], meshes[k].name + "_");
    }
    declarations.putText("// " + n + "() draws every object above in turn; " + n +
                         "_release() deletes the vertex array and\n// buffers they share.\nvoid " +
                         n + "();\nvoid " + n + "_release();\n\n");
    ShaderInputs inputs = shaderInputsOf(meshes);
    // The animation's pose is a uniform of the shader pair, so this is set before the declarations
    // and shaders that read inputs are written.
    inputs.model = form.animation != nullptr;
    // The objects share the joined array's one packed layout.
    inputs.packedByObject = merged.buffers.packed.has_value();
    // One shader pair serves all objects, so colours count as packed for the whole unit as soon as
    // the joined array holds them, even if some objects have none.
    inputs.packedColors = inputs.packedByObject && merged.buffers.vertices.format.colors;
    const UnitMaterials materials = unitMaterialsOf(meshMaterials(meshes));
    const std::vector<ObjectRow> rows = mergedRows(meshes, materials, n + "_release");
    // Follows the object declarations because the rows name the functions declared there.
    putSceneGlTable(declarations, n, inputs, rows, materials, materialsWritten, header != nullptr,
                    placement.has_value());
    const std::vector<std::int32_t> nodes = meshNodesOf(meshes);
    const std::optional<AnimationSource> animation = animationSourceOf(form, nodes);
    if (animation) {
        putGlAnimationPart(declarations, header != nullptr, api, n, *animation);
    }
    // The unit needs the declarations that went to the header, so the include stands before the
    // first definition.
    if (header != nullptr) {
        putIncludeOfHeader(unit, options);
    }
    putVertexShader(unit, api, n, inputs);
    putFragmentShader(unit, api, n, inputs);
    // One set of arrays and one make function for the joined buffers. The data precedes the make
    // function that names it, and both precede the object functions that call it.
    putGlData(unit, merged.buffers, options);
    putGlMake(unit, merged.buffers, options);
    // If A has normals and B has none, A matches the joined format but still needs its switches:
    // drawn after B, it would otherwise find array 1 disabled.
    bool switches = false;
    for (const UnitMesh& mesh : meshes) {
        switches = switches || !sameFormat(mesh.vertices.format, merged.buffers.vertices.format);
    }
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        putObjectFunction(unit, meshes[k], merged, merged.ranges[k], inputs, switches);
    }
    unit.putText("void " + n + "()\n{\n");
    for (const UnitMesh& mesh : meshes) {
        unit.putText("\t" + mesh.name + "();\n");
    }
    unit.putText("}\n\n");
    putRelease(unit, n + "_release", n);
    // Takes the same choice as placement.has_value() given to putSceneGlTable, so that a header
    // declares what the unit defines here.
    if (placement) {
        putPlacementConstants(unit, n, *placement);
    } else {
        putSceneBox(unit, n, sceneBox(rows));
    }
    if (animation) {
        const TableNames names = tableNamesOf(n, TableStyle::Gl);
        putGlAnimationEnd(unit, n, *animation, {names.objects, names.objectCount});
    }
}

} // namespace tessarin
