// The table a scene unit holds of its objects, the scene's box around them, and the unit's
// material records the objects index: one record type and one array, written alike by every
// target's writer (fixed-function and GL units as NAME_..., data units inside namespace NAME).
#pragma once

#include "mesh/animation_pose.h"
#include "mesh/bounding_box.h"
#include "mesh/scene.h"
#include "writer/code_form.h"
#include "writer/material_constants.h"
#include "writer/source_sink.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// One object of the table, as the writer of its unit fills it in.
struct ObjectRow {
    std::string_view name; // the file's *NODE_NAME, written byte for byte
    std::string identifier;
    // The names of the object's functions (fixed-function and GL units) or arrays (data units);
    // empty ones are written as null pointers.
    std::string draw;
    std::string release;
    std::string vertices;
    std::string indices;
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
    std::size_t floatsPerVertex = 0; // data units
    std::size_t indexSize = 0;       // data units: bytes an index, 0 without indices
    std::size_t firstIndex = 0;      // data units: where the object starts in shared buffers
    std::size_t baseVertex = 0;
    BoundingBox box; // of the positions drawn; empty without any (written as zeros)
    int material = -1;
    Matrix4f transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::int32_t node = -1; // among the unit's nodes, written in an animated unit's table
};

// How a unit writes its table: the fixed-function units as definitions with external linkage
// (they compile as C++11) declared in their header; the GL units with inline definitions (C++17)
// in the header, or in the unit without one; the data units the same inside their namespace,
// with the data target's record.
enum class TableStyle { Legacy, Gl, Data };

// The material records of a unit: each material the objects are drawn in, once, in the order of
// the file's material list; an object's record gives its index here (-1: none).
struct UnitMaterials {
    std::vector<const Material*> materials;
    std::vector<int> objectMaterial; // by object
};
UnitMaterials unitMaterialsOf(std::span<const ObjectMaterial* const> drawings);
UnitMaterials unitMaterialsOf(std::span<const DrawnObject> objects);

// The scene's box: the union of the objects' boxes (empty when none has a position).
BoundingBox sceneBox(std::span<const ObjectRow> rows);

// The names the table's pieces take: in a data unit plain names inside its namespace, otherwise
// the unit's name followed by '_' and the piece's.
struct TableNames {
    std::string recordType;
    std::string objectCount;
    std::string objects;
    std::string materialCount;
    std::string materials;
    std::string materialType;
};
TableNames tableNamesOf(std::string_view wrapName, TableStyle style);

// The record type, and the declarations of the table (and of the material records when
// materials is not empty, materialsWritten true: the unit has a material record type) for a
// header: in a fixed-function unit's header extern declarations; the other styles define them
// where their declarations stand, so this writes the record type alone.
// An animated unit's record (nodes) ends with the object's node, an index into its nodes.
void putObjectRecordType(SourceSink& sink, const TableNames& names, TableStyle style,
                         bool nodes = false);
void putObjectTableDeclarations(SourceSink& sink, const TableNames& names,
                                const UnitMaterials& materials, bool materialsWritten);

// The table's definitions: the count, the records in order, the material records.
void putObjectTable(SourceSink& sink, const TableNames& names, TableStyle style,
                    std::span<const ObjectRow> rows, const UnitMaterials& materials,
                    bool materialsWritten, bool nodes = false);

// The scene's box of a fixed-function or GL unit, as the placement's constants name theirs
// (NAME_boundsMin, NAME_boundsMax), for a unit that was not placed; and its declaration, with
// the placement's when the unit was placed, for a header.
void putSceneBox(SourceSink& sink, std::string_view wrapName, const BoundingBox& box);
// A data unit's: bounds_min and bounds_max in its namespace, constexpr where finite.
void putDataSceneBox(SourceSink& sink, const BoundingBox& box);
void putSceneBoxDeclarations(SourceSink& sink, std::string_view wrapName, bool placed);

} // namespace tessarin
