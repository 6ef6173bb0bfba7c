// The unit of the OpenGL 3.3 core and OpenGL ES 3.0 targets: each object's vertex array and
// buffers, its drawing and releasing functions, the shader pair, the scene's functions.
#include "writer/gl_unit_writer.h"

#include "writer/animated_unit.h"
#include "writer/byte_literals.h"
#include "writer/gl_pieces.h"
#include "writer/object_table.h"
#include "writer/shader_source.h"
#include "writer/translation_unit.h"
#include "writer/unit_names.h"

#include <string>

namespace tessarin {
namespace {

// A mesh's functions, counts and box; one mesh alone also its shader pair, where a scene's
// objects share the unit's.
void putGlDeclarations(SourceSink& sink, const UnitMesh& mesh, bool scene) {
    const std::string& n = mesh.name;
    if (scene) {
        sink.putText("// " + n +
                     "() draws the object with the bound program, attributes at location 0 "
                     "position,\n// 1 normal, 2 texture coordinate, 3 colour (those the "
                     "object lacks stay disabled, at values\n// the unit's shader pair reads as "
                     "none). Its first call makes the vertex array and buffers;\n// " +
                     n + "_release() deletes them.\n");
    } else {
        sink.putText("// " + n +
                     "() draws the mesh with the bound program, attributes at location 0 "
                     "position,\n// 1 normal, 2 texture coordinate, 3 colour (those the "
                     "mesh lacks stay disabled). Its first\n// call makes the vertex "
                     "array and buffers; " +
                     n + "_release() deletes them.\n");
    }
    sink.putText("void " + n + "();\nvoid " + n + "_release();\n");
    // The whole-mesh draw calls in putGlFunctions name these two constants in the generated text,
    // so their suffixes must stay the same in both places.
    putConstant(sink, "inline constexpr int ", n, "_vertex_count = ", mesh.vertices.vertexCount());
    putConstant(sink, "inline constexpr int ", n, "_index_count = ", mesh.vertices.indices.size());
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, n + "_", mesh.vertices);
    // An object of a scene stops here: writeGlScene declares the one shared shader pair through
    // putSceneGlTable, after the last object.
    if (scene) {
        sink.putText("\n");
        return;
    }
    putShaderDeclarations(sink, n, shaderInputsOf(mesh), "these attributes");
}

// A draw call per group of the material; where the mesh has no colours, the group's colour
// first, as the constant value of attribute 3 (disabled, so every vertex takes it).
void putGroupDraws(SourceSink& sink, const UnitMesh& mesh) {
    // The bound that cornerRange is given for each group, in corners drawn rather than in distinct
    // vertices.
    const auto corners = static_cast<std::int64_t>(mesh.vertices.drawnCount());
    for (const DrawGroup& group : mesh.material->groups) {
        const CornerRange range = cornerRange(group, corners);
        // A group left without corners gets neither a colour nor a draw call, so the text holds no
        // call with a count of 0.
        if (range.count == 0) {
            continue;
        }
        if (!mesh.vertices.format.colors) {
            putGroupColor(sink, group);
        }
        if (mesh.vertices.indexed) {
            // With a buffer bound, glDrawElements takes a byte offset in place of a pointer, so
            // the first index is scaled by the size of the index type. For first 6 and short
            // indices the text is std::size_t{6} * sizeof(GLushort), 12 bytes in. This type and
            // the GL_UNSIGNED_ constant below must change together, or groups after the first
            // would start at the wrong index.
            const std::string_view size = mesh.shortIndices() ? "GLushort" : "GLuint";
            sink.putText("\tglDrawElements(GL_TRIANGLES, " + std::to_string(range.count) + ", " +
                         (mesh.shortIndices() ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT") +
                         ", reinterpret_cast<const void*>(std::size_t{" +
                         std::to_string(range.first) + "} * sizeof(" + std::string(size) +
                         ")));\n");
        } else {
            // glDrawArrays counts its start in vertices, so here the group's first corner goes in
            // unscaled.
            sink.putText("\tglDrawArrays(GL_TRIANGLES, " + std::to_string(range.first) + ", " +
                         std::to_string(range.count) + ");\n");
        }
    }
}

// Writes the drawing function and the releasing function of one mesh. unitInputs is null for a
// mesh alone, whose shader pair is made from its own format; a scene passes the inputs of its
// shared pair, which may read attributes this mesh lacks.
void putGlFunctions(SourceSink& sink, const UnitMesh& mesh, const ShaderInputs* unitInputs) {
    const std::string& n = mesh.name;
    putDrawStart(sink, n, n);
    // These values go between the binding and the draw calls, in every call of the function.
    // Constant attribute values belong to the context and uniforms to the program, not to the
    // vertex array, so binding the object's vertex array does not bring them back after another
    // object has been drawn.
    if (unitInputs != nullptr) {
        putMissingAttributes(sink, mesh, *unitInputs);
        if (mesh.packed) {
            putDecodeUniforms(sink, mesh.packed->layout, mesh.vertices.format, *unitInputs);
        }
    }
    // With a material the mesh is drawn group by group; without one, a single call draws it from
    // its first index or vertex.
    if (mesh.material != nullptr) {
        putGroupDraws(sink, mesh);
    } else if (mesh.vertices.indexed) {
        sink.putText("\tglDrawElements(GL_TRIANGLES, " + n + "_index_count, " +
                     (mesh.shortIndices() ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT") +
                     ", nullptr);\n");
    } else {
        sink.putText("\tglDrawArrays(GL_TRIANGLES, 0, " + n + "_vertex_count);\n");
    }
    // Puts the caller's vertex array binding back, so it has to follow the last draw call.
    putDrawEnd(sink);
    putRelease(sink, n + "_release", n);
}

void putSceneGlDeclarations(SourceSink& sink, const std::string& n) {
    sink.putText("// " + n + "() draws every object above in turn; " + n +
                 "_release() releases them all.\n// Each object has a vertex array and "
                 "buffers of its own.\nvoid " +
                 n + "();\nvoid " + n + "_release();\n\n");
}

// Defines the scene's two functions as plain calls of the objects' own, in the order of meshes.
// They set no state themselves; each object's function binds what it needs.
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

// A scene's object table rows: each object drawn and released by its own functions.
std::vector<ObjectRow> glRows(const std::vector<UnitMesh>& meshes, const UnitMaterials& materials) {
    std::vector<ObjectRow> rows;
    rows.reserve(meshes.size());
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        const UnitMesh& mesh = meshes[k];
        // Entry k of objectMaterial belongs to mesh k, so materials must have been made from this
        // same list in this same order.
        ObjectRow row = bufferRow(mesh, materials.objectMaterial[k]);
        row.draw = mesh.name;
        row.release = mesh.name + "_release";
        rows.push_back(std::move(row));
    }
    return rows;
}

// Writes the unit of one mesh. Declarations go to the header when there is one, else into the unit
// itself, ahead of the definitions; the definitions go to the unit in both cases.
void writeGlMesh(const UnitMesh& mesh, const GlApi& api, const WriterOptions& options,
                 SourceSink& unit, SourceSink* header, const std::optional<Placement>& placement) {
    const std::string title = "// " + std::string(api.title) +
                              " code generated by Tessarin: " + options.wrapName +
                              "() draws the mesh.\n";
    putGlStart(unit, api, title, options);
    SourceSink& declarations = header != nullptr ? *header : unit;
    if (header != nullptr) {
        header->putText(title);
        header->putText("#pragma once\n\n");
    }
    // The record type is written once, ahead of the mesh's own material declarations.
    if (mesh.material != nullptr) {
        putMaterialRecordType(declarations, materialRecordName(options));
    }
    putGlDeclarations(declarations, mesh, false);
    putMeshMaterial(declarations, options, mesh, mesh.name + "_");
    // The include stands before the shaders and functions, so the definitions below see their
    // declarations just as they do in a unit without a header.
    if (header != nullptr) {
        putIncludeOfHeader(unit, options);
    }
    // The same call gave putGlDeclarations its inputs, so the shader pair defined here matches the
    // one declared there.
    const ShaderInputs inputs = shaderInputsOf(mesh);
    putVertexShader(unit, api, mesh.name, inputs);
    putFragmentShader(unit, api, mesh.name, inputs);
    putGlData(unit, mesh, options);
    putGlMake(unit, mesh, options);
    putGlFunctions(unit, mesh, nullptr);
    // A GL unit is one source file, so the placement's constants are defined in it as in a
    // fixed-function unit.
    if (placement) {
        putPlacementConstants(unit, options.wrapName, *placement);
    }
}

// Writes a scene's unit: the declarations of every object, then the scene's functions, table and
// animation, then the definitions in the unit. The objects come first because the table's rows
// name their drawing and releasing functions.
void writeGlScene(const std::vector<UnitMesh>& meshes, const GlApi& api, const CodeForm& form,
                  SourceSink& unit, SourceSink* header, const std::optional<Placement>& placement) {
    const WriterOptions& options = form.writer;
    const std::string title =
        "// " + std::string(api.title) + " code generated by Tessarin: " + options.wrapName +
        "() draws the scene, and each\n// " + options.wrapName + "_OBJECT() one of its objects.\n";
    putGlStart(unit, api, title, options);
    SourceSink& declarations = header != nullptr ? *header : unit;
    if (header != nullptr) {
        header->putText(title);
        // The unit gets <cstddef> from putGlStart, but the header can be included on its own and
        // so brings it itself.
        header->putText("#pragma once\n\n#include <cstddef>\n\n");
    }
    if (anyMaterial(meshes)) {
        putMaterialRecordType(declarations, materialRecordName(options));
    }
    for (const UnitMesh& mesh : meshes) {
        putGlDeclarations(declarations, mesh, true);
        putMeshMaterial(declarations, options, mesh, mesh.name + "_");
    }
    // Gathered over all the meshes, since one shader pair draws every object. The model flag has
    // to be set before the table's declarations and the shaders are written, as both take these
    // inputs.
    ShaderInputs inputs = shaderInputsOf(meshes);
    inputs.model = form.animation != nullptr;
    const UnitMaterials materials = unitMaterialsOf(meshMaterials(meshes));
    const std::vector<ObjectRow> rows = glRows(meshes, materials);
    putSceneGlDeclarations(declarations, options.wrapName);
    putSceneGlTable(declarations, options.wrapName, inputs, rows, materials, anyMaterial(meshes),
                    header != nullptr, placement.has_value());
    const std::vector<std::int32_t> nodes = meshNodesOf(meshes);
    const std::optional<AnimationSource> animation = animationSourceOf(form, nodes);
    if (animation) {
        putGlAnimationPart(declarations, header != nullptr, api, options.wrapName, *animation);
    }
    if (header != nullptr) {
        // All declarations, the animation's included, are complete by now; from here on only the
        // unit is written.
        putIncludeOfHeader(unit, options);
    }
    putVertexShader(unit, api, options.wrapName, inputs);
    putFragmentShader(unit, api, options.wrapName, inputs);
    for (const UnitMesh& mesh : meshes) {
        putGlData(unit, mesh, options);
        putGlMake(unit, mesh, options);
        // Passing the shared inputs makes each object supply what the scene's pair reads and the
        // object lacks.
        putGlFunctions(unit, mesh, &inputs);
    }
    putSceneGlFunctions(unit, meshes, options.wrapName);
    // The unit ends with either the placement's constants or the scene's box, not both;
    // putSceneGlTable was told above which case holds.
    if (placement) {
        putPlacementConstants(unit, options.wrapName, *placement);
    } else {
        putSceneBox(unit, options.wrapName, sceneBox(rows));
    }
    // The closing part refers to the object table and its count by name, so the names are taken
    // from the same option and table style as the rest of the GL unit.
    if (animation) {
        const TableNames names = tableNamesOf(options.wrapName, TableStyle::Gl);
        putGlAnimationEnd(unit, options.wrapName, *animation, {names.objects, names.objectCount});
    }
}

} // namespace

// Outside a scene only the first mesh is written, and an empty list writes nothing at all. A scene
// with no meshes still gets its unit, with scene functions that have empty bodies.
void writeGlUnit(const std::vector<UnitMesh>& meshes, const GlApi& api, const CodeForm& form,
                 const std::optional<Placement>& placement, SourceSink& unit, SourceSink* header) {
    if (form.scene) {
        writeGlScene(meshes, api, form, unit, header, placement);
    } else if (!meshes.empty()) {
        writeGlMesh(meshes.front(), api, form.writer, unit, header, placement);
    }
}

std::span<const std::string_view> glUnitDerivedNames() {
    // Static storage keeps the array alive behind the returned span. A suffix added to the
    // generated names of a mesh has to be added here too, or callers would not learn of it.
    static constexpr std::string_view kGlDerivedNames[] = {
        "_release",  "_vertex_count", "_index_count",  "_bounds_min", "_bounds_max",
        "_vertices", "_indices",      "_vertex_array", "_buffers",    "_make"};
    return kGlDerivedNames;
}

} // namespace tessarin
