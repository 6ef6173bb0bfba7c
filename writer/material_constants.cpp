// A scene object's material constants and the colours of its face groups.
#include "writer/material_constants.h"

#include "mesh/mesh_lookup.h"
#include "writer/layout_pieces.h"

#include <algorithm>
#include <cmath>

namespace tessarin {
namespace {

// Turns one object's material, its sub-materials and its face groups into C++ constants written to
// a sink. putMaterialConstants drives the work: it passes each constant's type, name and extent to
// a ConstantWriter, which holds the sink, the prefix and the style, and runs the value callback
// only when the style calls for a definition. The records go through putMaterialRecord, whose
// values stand in the order of the struct that putMaterialRecordType writes, so that struct must
// come earlier in the generated code. Finiteness checks on the same values decide between
// constexpr and const.
constexpr std::string_view kConstantNames[] = {
    "_has_material", "_material",      "_submaterial_count", "_submaterials", "_group_count",
    "_group_first",  "_group_corners", "_group_submaterial", "_group_color"};

// Writes all three digits even for small values: a newline (0x0A) becomes \012 and 0xC3 becomes
// \303, the top digit coming from the two highest bits.
void putOctalEscape(std::string& text, unsigned char byte) {
    text += '\\';
    text += static_cast<char>('0' + ((byte >> 6) & 7));
    text += static_cast<char>('0' + ((byte >> 3) & 7));
    text += static_cast<char>('0' + (byte & 7));
}

// A NaN fails this as an infinity does; an empty span passes.
bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool isFinite(const Vec3f& v) {
    const float values[] = {v.x, v.y, v.z};
    return allFinite(values);
}

// Whether every number of a record is finite: an infinity's text, (1e38f*10), overflows, which
// no constant expression may, so a record holding one cannot be constexpr.
bool recordIsFinite(const Material& material) {
    // The same fallback as in putMaterialRecord, so the numbers tested are the ones that get
    // written.
    const TextureMap map = material.diffuseMap.value_or(TextureMap{});
    const float values[] = {material.shine,        material.shineStrength,
                            material.transparency, map.uOffset,
                            map.vOffset,           map.uTiling,
                            map.vTiling,           map.angle};
    // Sub-materials are not part of a record, so they are not looked at here; putMaterialConstants
    // tests them for their own array.
    return allFinite(values) && isFinite(material.ambient) && isFinite(material.diffuse) &&
           isFinite(material.specular);
}

// Uses float literals whatever the number format of the options, since the values initialize float
// members and arrays. An empty span gives {}.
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

void putTriple(SourceSink& sink, const Vec3f& v) {
    const float values[] = {v.x, v.y, v.z};
    putFloats(sink, values);
}

// Writes one constant: its qualifiers, type and name, the extent of an array, and unless only
// declared, " = " followed by what putValue writes.
// "[count]", or "[count][4]" for rows of four.
std::string extentOf(std::size_t count, bool rowsOfFour = false) {
    std::string extent(1, '[');
    extent += std::to_string(count);
    extent += ']';
    if (rowsOfFour) {
        extent += "[4]";
    }
    return extent;
}

// Writes a run of constants that share a sink, a prefix and a style. Running the same calls with
// another style gives the matching declarations or definitions, so names, types and extents cannot
// drift apart. It keeps a reference and a view, so the sink and the prefix's characters must
// outlive it.
class ConstantWriter {
public:
    ConstantWriter(SourceSink& sink, std::string_view prefix, ConstantStyle style)
        : sink_(sink), prefix_(prefix), style_(style) {}

    // constantExpression false: the value holds an infinity, so an inline definition is const
    // rather than constexpr (both have the same linkage and the same value).
    template <typename PutValue>
    void put(std::string_view type, std::string_view name, std::string_view extent,
             PutValue putValue, bool constantExpression = true) {
        // The definition needs extern as much as the declaration does: a const at namespace scope
        // otherwise has internal linkage, and other units could not link to it. constantExpression
        // has no effect on these two styles.
        if (style_ != ConstantStyle::InlineDefinition) {
            sink_.putText("extern const ");
        } else {
            sink_.putText(constantExpression ? "inline constexpr " : "inline const ");
        }
        sink_.putText(type);
        sink_.putChar(' ');
        sink_.putText(prefix_);
        sink_.putText(name);
        sink_.putText(extent);
        // A declaration ends after the extent and putValue is not called, so a callback should do
        // nothing but write the value.
        if (style_ != ConstantStyle::ExternDeclaration) {
            sink_.putText(" = ");
            putValue();
        }
        sink_.putText(";\n");
    }

    // One int per group, in group order, so element i of each such array describes the same group.
    // value maps a group to its number.
    template <typename Value>
    void putInts(std::string_view name, const std::vector<DrawGroup>& groups, Value value) {
        const std::string extent = extentOf(groups.size());
        put("int", name, extent, [&] {
            sink_.putChar('{');
            for (std::size_t i = 0; i < groups.size(); ++i) {
                sink_.putText(i == 0 ? "" : ", ");
                sink_.putInt64(value(groups[i]));
            }
            sink_.putChar('}');
        });
    }

private:
    SourceSink& sink_;
    std::string_view prefix_;
    ConstantStyle style_;
};

} // namespace

// Works byte by byte with no decoding, so a multi-byte UTF-8 character becomes several escapes.
// The bytes a, newline, 1 give "a\0121": an octal escape takes at most three digits, so the 1
// stays a character of its own.
std::string escapedStringLiteral(std::string_view bytes) {
    std::string text(1, '"');
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            putOctalEscape(text, byte);
        }
    }
    text += '"';
    return text;
}

// The initializer is positional, so the order here must follow the members in
// putMaterialRecordType. Swapping two colours, or shine and transparency, would still compile and
// give wrong values.
void putMaterialRecord(SourceSink& sink, const Material& material) {
    const TextureMap map = material.diffuseMap.value_or(TextureMap{});
    sink.putChar('{');
    sink.putText(escapedStringLiteral(material.name));
    sink.putText(", ");
    putTriple(sink, material.ambient);
    sink.putText(", ");
    putTriple(sink, material.diffuse);
    sink.putText(", ");
    putTriple(sink, material.specular);
    sink.putText(", ");
    sink.putFloat(material.shine);
    sink.putText(", ");
    sink.putFloat(material.shineStrength);
    sink.putText(", ");
    sink.putFloat(material.transparency);
    sink.putText(", ");
    sink.putText(escapedStringLiteral(map.bitmap));
    sink.putText(", ");
    const float offset[] = {map.uOffset, map.vOffset};
    putFloats(sink, offset);
    sink.putText(", ");
    const float tiling[] = {map.uTiling, map.vTiling};
    putFloats(sink, tiling);
    sink.putText(", ");
    sink.putFloat(map.angle);
    sink.putChar('}');
}

// The span views a static array, so it stays valid for the whole run. A constant added to
// putMaterialConstants needs its name in that array too.
std::span<const std::string_view> materialConstantNames() {
    return kConstantNames;
}

void putMaterialRecordType(SourceSink& sink, std::string_view typeName) {
    sink.putText("// A material as the scene file gives it: colours r, g, b; the bitmap of its "
                 "diffuse map as the\n// file writes its path (\"\" without one), that map's "
                 "offset, tiling and angle (radians).\nstruct ");
    sink.putText(typeName);
    sink.putText(" {\n\tconst char* name;\n\tfloat ambient[3];\n\tfloat diffuse[3];\n"
                 "\tfloat specular[3];\n\tfloat shine;\n\tfloat shine_strength;\n"
                 "\tfloat transparency;\n\tconst char* bitmap;\n\tfloat uv_offset[2];\n"
                 "\tfloat uv_tiling[2];\n\tfloat uv_angle;\n};\n\n");
}

// Clamps the start and the end separately, then subtracts. Faces 2 to 5 with 15 corners drawn give
// first 6 and end min(18, 15) = 15, so 9 corners; with 5 drawn, both ends become 5 and the count
// is 0, not negative.
CornerRange cornerRange(const DrawGroup& group, std::int64_t cornersDrawn) {
    const std::int64_t first = std::min(group.firstFace * kCornersPerFace, cornersDrawn);
    const std::int64_t end =
        std::min((group.firstFace + group.faceCount) * kCornersPerFace, cornersDrawn);
    return {first, end - first};
}

void putMaterialConstants(SourceSink& sink, std::string_view typeName, std::string_view prefix,
                          const ObjectMaterial& material, std::int64_t cornersDrawn,
                          ConstantStyle style) {
    sink.putText("// The object's material (white and has_material false without one), its "
                 "sub-materials, and\n// the groups its faces are drawn in: first corner, "
                 "corners, sub-material (-1: the material\n// itself) and colour "
                 "(r, g, b, 1 - transparency).\n");
    ConstantWriter constants(sink, prefix, style);
    constants.put("bool", "has_material", "",
                  [&] { sink.putText(material.material != nullptr ? "true" : "false"); });
    // An object without a material still gets a full record, so code using the constant compiles
    // either way and has_material tells the cases apart. The local must live as long as shown,
    // which may refer to it.
    Material none;
    none.diffuse = {1.0F, 1.0F, 1.0F};
    const Material& shown = material.material != nullptr ? *material.material : none;
    constants.put(
        typeName, "material", "", [&] { putMaterialRecord(sink, shown); }, recordIsFinite(shown));
    const std::size_t subCount = shown.subMaterials.size();
    constants.put("int", "submaterial_count", "",
                  [&] { sink.putInt64(static_cast<std::int64_t>(subCount)); });
    // C++ has no arrays of length zero, so without sub-materials the array is left out and only
    // its count of 0 is written.
    if (subCount > 0) {
        // The array is one constant, so a single sub-material with a number that is not finite
        // makes all of it const instead of constexpr.
        constants.put(
            typeName, "submaterials", extentOf(subCount),
            [&] {
                // Each record ends with a comma, the last one too, which a braced initializer
                // allows.
                sink.putText("{\n");
                for (const Material& sub : shown.subMaterials) {
                    sink.putChar('\t');
                    putMaterialRecord(sink, sub);
                    sink.putText(",\n");
                }
                sink.putChar('}');
            },
            std::all_of(shown.subMaterials.begin(), shown.subMaterials.end(), recordIsFinite));
    }
    const std::vector<DrawGroup>& groups = material.groups;
    constants.put("int", "group_count", "",
                  [&] { sink.putInt64(static_cast<std::int64_t>(groups.size())); });
    // First corners and corner counts both come from cornerRange with the same limit, so the two
    // arrays agree. Groups of 2 and 3 faces with 15 corners drawn give {0, 6} here and {6, 9}
    // below.
    constants.putInts("group_first", groups, [&](const DrawGroup& group) {
        return cornerRange(group, cornersDrawn).first;
    });
    constants.putInts("group_corners", groups, [&](const DrawGroup& group) {
        return cornerRange(group, cornersDrawn).count;
    });
    constants.putInts("group_submaterial", groups,
                      [](const DrawGroup& group) { return std::int64_t{group.subMaterial}; });
    // One row of four floats per group: the colour, then the alpha the group already holds.
    constants.put(
        "float", "group_color", extentOf(groups.size(), true),
        [&] {
            sink.putChar('{');
            for (std::size_t i = 0; i < groups.size(); ++i) {
                sink.putText(i == 0 ? "" : ", ");
                const float rgba[] = {groups[i].color.x, groups[i].color.y, groups[i].color.z,
                                      groups[i].alpha};
                putFloats(sink, rgba);
            }
            sink.putChar('}');
        },
        std::all_of(groups.begin(), groups.end(), [](const DrawGroup& group) {
            return isFinite(group.color) && std::isfinite(group.alpha);
        }));
    sink.putText("\n");
}

// Follows the number format of the options, as the layouts' own calls do, while the group_color
// constant always holds float literals.
void putGroupColor(SourceSink& sink, const DrawGroup& group, const WriterOptions& options) {
    sink.putText("\tglColor4f(");
    putComponents(sink, group.color, options);
    sink.putChar(kComponentSeparator);
    putNumber(sink, group.alpha, options);
    sink.putText(kCallClose);
}

} // namespace tessarin
