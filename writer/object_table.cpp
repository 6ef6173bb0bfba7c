// The object table of a scene unit, its box and its material records.
#include "writer/object_table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace tessarin {
namespace {

// Writes C++ source text that describes a unit's objects: a record type, a table with one row per
// object, the materials they use and the box around the scene. unitMaterialsOf reduces the
// objects' materials to one list and gives each object its index there, the kind of index a row's
// material field holds. tableNamesOf supplies the names that the declaration and definition
// writers share. Rows are positional initialisers, so the record's fields and putRow must keep the
// same order. The style, nodes and materialsWritten arguments must agree between the calls for one
// unit.
constexpr std::string_view kRecordComment =
    "// The objects of the unit in order: the node name as the file gives it, the identifier the\n"
    "// unit's names of the object are made of, ";
// Continues the line on which kRecordComment stops, so this text and kDataFields start without
// comment slashes, while their further lines need them. Both end with a line break because
// kCommonFields opens a new comment line.
constexpr std::string_view kGlFields = "the functions that draw and release the object (release\n"
                                       "// null where the unit has none), the vertices its "
                                       "arrays hold and the indices it draws\n";
constexpr std::string_view kDataFields =
    "its vertices and indices (floats_per_vertex floats a\n"
    "// vertex, index_size bytes an index; null pointers without indices, or with --encoding\n"
    "// bytes), drawn as index_count indices from first_index, each plus base_vertex, or without\n"
    "// indices as vertex_count vertices from base_vertex\n";
constexpr std::string_view kCommonFields =
    "// (0 without), the box around its positions, its material (an index into the unit's\n"
    "// material records, -1: none) and its node's *NODE_TM in the output's axes, column-major, "
    "for\n"
    "// an engine that places objects itself (the positions are in world space already).\n";

// putRow fills these fields by position: a field added, removed or moved here needs the same
// change there, or values land in the wrong field.
constexpr std::string_view kGlRecordFields = "\tconst char* name;\n"
                                             "\tconst char* identifier;\n"
                                             "\tvoid (*draw)();\n"
                                             "\tvoid (*release)();\n"
                                             "\tstd::size_t vertex_count;\n"
                                             "\tstd::size_t index_count;\n"
                                             "\tfloat bounds_min[3];\n"
                                             "\tfloat bounds_max[3];\n"
                                             "\tint material;\n"
                                             "\tfloat transform[16];\n";
// first_index and base_vertex stand after transform, and putRow appends them there for the Data
// style. An optional node field follows them.
constexpr std::string_view kDataRecordFields = "\tconst char* name;\n"
                                               "\tconst char* identifier;\n"
                                               "\tstd::size_t vertex_count;\n"
                                               "\tstd::size_t index_count;\n"
                                               "\tstd::size_t floats_per_vertex;\n"
                                               "\tconst float* vertices;\n"
                                               "\tconst void* indices;\n"
                                               "\tstd::size_t index_size;\n"
                                               "\tfloat bounds_min[3];\n"
                                               "\tfloat bounds_max[3];\n"
                                               "\tint material;\n"
                                               "\tfloat transform[16];\n"
                                               "\tstd::size_t first_index;\n"
                                               "\tstd::size_t base_vertex;\n";

// Data names stay bare, as they live inside the unit's own namespace. Other styles put the unit's
// name in front: "scene" and "objects" give "scene_objects".
std::string prefixed(std::string_view wrapName, TableStyle style, std::string_view piece) {
    if (style == TableStyle::Data) {
        return std::string(piece);
    }
    std::string name(wrapName);
    name += '_';
    name += piece;
    return name;
}

void putSize(SourceSink& sink, std::size_t value) {
    // The sink takes a signed 64-bit number, so a size of 2^63 or more would turn negative in this
    // cast.
    sink.putInt64(static_cast<std::int64_t>(value));
}

void putFloats(SourceSink& sink, std::span<const float> values) {
    sink.putChar('{');
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            sink.putText(", ");
        }
        sink.putFloat(values[i]);
    }
    sink.putChar('}');
}

void putCorner(SourceSink& sink, const BoundingBox& box, bool maximum) {
    // An empty box has no meaningful corners, so a value-initialised Vec3f is written for both
    // instead of whatever the box stores.
    const Vec3f corner = box.empty ? Vec3f{} : (maximum ? box.maximum : box.minimum);
    const float values[] = {corner.x, corner.y, corner.z};
    putFloats(sink, values);
}

// An empty name stands for "none" and becomes nullptr. The default prefix takes a function's
// address; arrays are passed with an empty prefix, since their bare name already converts to a
// pointer to the first element, while the address of a whole array has a type that does not
// convert to const float*.
void putPointer(SourceSink& sink, const std::string& name, std::string_view prefix = "&") {
    if (name.empty()) {
        sink.putText("nullptr");
        return;
    }
    sink.putText(prefix);
    sink.putText(name);
}

void putRow(SourceSink& sink, const ObjectRow& row, TableStyle style, bool nodes) {
    sink.putText("\t{");
    // The node name comes from the file and may hold characters that need escaping. The identifier
    // below is plain enough to be put between quotes as it is.
    sink.putText(escapedStringLiteral(row.name));
    sink.putText(", \"");
    sink.putText(row.identifier);
    sink.putText("\", ");
    if (style == TableStyle::Data) {
        putSize(sink, row.vertexCount);
        sink.putText(", ");
        putSize(sink, row.indexCount);
        sink.putText(", ");
        putSize(sink, row.floatsPerVertex);
        sink.putText(", ");
        putPointer(sink, row.vertices, "");
        sink.putText(", ");
        putPointer(sink, row.indices, "");
        sink.putText(", ");
        putSize(sink, row.indexSize);
    } else {
        putPointer(sink, row.draw);
        sink.putText(", ");
        putPointer(sink, row.release);
        sink.putText(", ");
        putSize(sink, row.vertexCount);
        sink.putText(", ");
        putSize(sink, row.indexCount);
    }
    sink.putText(",\n\t ");
    putCorner(sink, row.box, false);
    sink.putText(", ");
    putCorner(sink, row.box, true);
    sink.putText(", ");
    sink.putInt64(row.material);
    sink.putText(",\n\t ");
    putFloats(sink, row.transform);
    if (style == TableStyle::Data) {
        sink.putText(", ");
        putSize(sink, row.firstIndex);
        sink.putText(", ");
        putSize(sink, row.baseVertex);
    }
    // The node goes last in either style, matching the field that putObjectRecordType appends at
    // the end of the struct.
    if (nodes) {
        sink.putText(", ");
        sink.putInt64(row.node);
    }
    sink.putText("},\n");
}

// The qualifiers of a definition: of the table, and of a count (a constant expression where
// the unit is C++17).
std::string_view definitionStart(TableStyle style) {
    // A const at namespace scope has internal linkage in C++ unless it is declared extern, so
    // without the word the Legacy definitions could not be reached from other source files. The
    // inline form lets a header included in several places define the table.
    return style == TableStyle::Legacy ? "extern const " : "inline const ";
}

std::string_view countStart(TableStyle style) {
    // A count is an integer literal and can be constexpr. The table's rows hold floats, whose text
    // may be the infinity expression that is no constant expression, so definitionStart stays with
    // const.
    return style == TableStyle::Legacy ? "extern const " : "inline constexpr ";
}

// The qualifiers must end in a blank, as the type follows directly: "extern const " and
// "scene_boundsMin" give "extern const float scene_boundsMin[3] = {...};".
void putVector(SourceSink& sink, std::string_view qualifiers, std::string_view name,
               const Vec3f& value) {
    sink.putText(qualifiers);
    sink.putText("float ");
    sink.putText(name);
    sink.putText("[3] = ");
    const float values[] = {value.x, value.y, value.z};
    putFloats(sink, values);
    sink.putText(";\n");
}

} // namespace

// Keeps one entry per object, null ones included, so the indices in the result line up with the
// objects.
UnitMaterials unitMaterialsOf(std::span<const DrawnObject> objects) {
    std::vector<const ObjectMaterial*> drawings;
    drawings.reserve(objects.size());
    for (const DrawnObject& object : objects) {
        drawings.push_back(object.material);
    }
    return unitMaterialsOf(drawings);
}

// Collects the materials in use, sorts them and drops duplicates, then looks each drawing up
// again. Drawings using the list's materials 2, 0, none and 2 give the materials {0, 2} and the
// indices 1, 0, -1, 1. The result holds plain pointers, so the file's material list must outlive
// it.
UnitMaterials unitMaterialsOf(std::span<const ObjectMaterial* const> drawings) {
    UnitMaterials unit;
    for (const ObjectMaterial* drawing : drawings) {
        if (drawing != nullptr && drawing->material != nullptr) {
            unit.materials.push_back(drawing->material);
        }
    }
    // Every material points into the one list of the file, so their order is the list's.
    std::sort(unit.materials.begin(), unit.materials.end(), std::less<>());
    // unique removes only neighbouring duplicates and therefore relies on the sort above.
    unit.materials.erase(std::unique(unit.materials.begin(), unit.materials.end()),
                         unit.materials.end());
    for (const ObjectMaterial* drawing : drawings) {
        // Stays -1 for an object without a material, the value the record's comment documents as
        // none.
        int index = -1;
        if (drawing != nullptr && drawing->material != nullptr) {
            // The search needs the same ordering as the sort. It always finds an exact match,
            // because the first loop added every material that passes this same test.
            const auto at = std::lower_bound(unit.materials.begin(), unit.materials.end(),
                                             drawing->material, std::less<>());
            index = static_cast<int>(at - unit.materials.begin());
        }
        // Pushed for drawings without a material too, or the indices of all later objects would
        // shift.
        unit.objectMaterial.push_back(index);
    }
    return unit;
}

BoundingBox sceneBox(std::span<const ObjectRow> rows) {
    BoundingBox box;
    for (const ObjectRow& row : rows) {
        // An empty box bounds nothing, and its corners could wrongly widen the result. If every
        // row is skipped, the box stays as constructed, and the box writers check its empty flag.
        if (!row.box.empty) {
            box.add(row.box.minimum);
            box.add(row.box.maximum);
        }
    }
    return box;
}

TableNames tableNamesOf(std::string_view wrapName, TableStyle style) {
    // The strings are matched to the members of TableNames by position, so their order here must
    // follow the struct.
    return {
        prefixed(wrapName, style, "object_record"), prefixed(wrapName, style, "object_count"),
        prefixed(wrapName, style, "objects"),       prefixed(wrapName, style, "material_count"),
        prefixed(wrapName, style, "materials"),     prefixed(wrapName, style, "material_record")};
}

// The table's definition needs this type complete, so it has to be written first. Pass the same
// nodes value to putObjectTable: a row with a node but no field for it would not compile, while a
// field without a value would silently become 0.
void putObjectRecordType(SourceSink& sink, const TableNames& names, TableStyle style, bool nodes) {
    sink.putText(kRecordComment);
    sink.putText(style == TableStyle::Data ? kDataFields : kGlFields);
    sink.putText(kCommonFields);
    sink.putText("struct ");
    sink.putText(names.recordType);
    sink.putText(" {\n");
    sink.putText(style == TableStyle::Data ? kDataRecordFields : kGlRecordFields);
    if (nodes) {
        sink.putText("\t// The object's node: an index into the unit's nodes, which pose it.\n"
                     "\tint node;\n");
    }
    sink.putText("};\n");
}

// Each name declared here needs its definition from putObjectTable, so both must get the same
// names, materials and materialsWritten.
void putObjectTableDeclarations(SourceSink& sink, const TableNames& names,
                                const UnitMaterials& materials, bool materialsWritten) {
    sink.putText("extern const std::size_t " + names.objectCount + ";\n");
    // The array is declared without a bound, so code that sees only this declaration needs the
    // count to know where the rows end.
    sink.putText("extern const " + names.recordType + " " + names.objects + "[];\n");
    if (materialsWritten) {
        sink.putText("extern const std::size_t " + names.materialCount + ";\n");
        // C++ has no arrays of length zero, so with no materials only the count is declared, and
        // putObjectTable leaves the array out under the same condition.
        if (!materials.materials.empty()) {
            sink.putText("extern const " + names.materialType + " " + names.materials + "[];\n");
        }
    }
}

void putObjectTable(SourceSink& sink, const TableNames& names, TableStyle style,
                    std::span<const ObjectRow> rows, const UnitMaterials& materials,
                    bool materialsWritten, bool nodes) {
    const std::string_view start = definitionStart(style);
    // A data unit's list of the objects has their count already.
    if (style != TableStyle::Data) {
        sink.putText(countStart(style));
        sink.putText("std::size_t " + names.objectCount + " = ");
        putSize(sink, rows.size());
        sink.putText(";\n");
    }
    sink.putText(start);
    sink.putText(names.recordType + " " + names.objects + "[] = {\n");
    for (const ObjectRow& row : rows) {
        putRow(sink, row, style, nodes);
    }
    sink.putText("};\n");
    // Drops the material count as well as the array, just as the declarations do.
    if (!materialsWritten) {
        return;
    }
    sink.putText("// The materials the objects are drawn in, in the order of the file's list "
                 "(the array only where\n// there are some).\n");
    sink.putText(countStart(style));
    sink.putText("std::size_t " + names.materialCount + " = ");
    putSize(sink, materials.materials.size());
    sink.putText(";\n");
    if (!materials.materials.empty()) {
        sink.putText(start);
        sink.putText(names.materialType + " " + names.materials + "[] = {\n");
        // The order written here gives the material indices their meaning, so it must stay that of
        // unitMaterialsOf. The dereference below relies on that function having left null
        // materials out.
        for (const Material* material : materials.materials) {
            sink.putChar('\t');
            putMaterialRecord(sink, *material);
            sink.putText(",\n");
        }
        sink.putText("};\n");
    }
}

void putSceneBox(SourceSink& sink, std::string_view wrapName, const BoundingBox& box) {
    sink.putText("\n// The box around every object of the scene: smallest and largest x, y, z.\n");
    const std::string name(wrapName);
    // The names and the array length of 3 must match what putSceneBoxDeclarations declares.
    putVector(sink, "extern const ", name + "_boundsMin", box.empty ? Vec3f{} : box.minimum);
    putVector(sink, "extern const ", name + "_boundsMax", box.empty ? Vec3f{} : box.maximum);
}

void putDataSceneBox(SourceSink& sink, const BoundingBox& box) {
    const Vec3f low = box.empty ? Vec3f{} : box.minimum;
    const Vec3f high = box.empty ? Vec3f{} : box.maximum;
    const float corners[] = {low.x, low.y, low.z, high.x, high.y, high.z};
    // An infinity's text, (1e38f*10), is no constant expression.
    const bool finite = std::all_of(std::begin(corners), std::end(corners),
                                    [](float value) { return std::isfinite(value); });
    // One corner value that is not finite takes constexpr from both vectors, so the generated
    // source still compiles; they are then plain inline constants.
    const std::string_view qualifiers = finite ? "inline constexpr " : "inline const ";
    sink.putText("// The box around every object of the scene: smallest and largest x, y, z.\n");
    putVector(sink, qualifiers, "bounds_min", low);
    putVector(sink, qualifiers, "bounds_max", high);
}

// The offset and scale are declared only for a scene that was moved, so a unit written with placed
// set must define both. By the formula in the text, a coordinate 3 with offset -1 and scale 2 is
// drawn at (3 - 1) * 2 = 4.
void putSceneBoxDeclarations(SourceSink& sink, std::string_view wrapName, bool placed) {
    const std::string name(wrapName);
    sink.putText("// The box around every object of the scene: smallest and largest x, y, z");
    sink.putText(placed ? "; and how\n// --center and --fit moved it (a position p after the axis "
                          "turn is drawn at (p + offset) * scale).\n"
                        : ".\n");
    sink.putText("extern const float " + name + "_boundsMin[3];\nextern const float " + name +
                 "_boundsMax[3];\n");
    if (placed) {
        sink.putText("extern const float " + name + "_offset[3];\nextern const float " + name +
                     "_scale;\n");
    }
}

} // namespace tessarin
