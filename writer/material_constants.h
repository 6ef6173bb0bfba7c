// A scene object's material in the generated code: the constants of its material and
// sub-materials, and the groups of faces drawn each in its own colour.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// A contiguous run of faces drawn in one colour: a sub-material's diffuse colour, or the
// material's, with the alpha 1 - transparency.
struct DrawGroup {
    std::int64_t firstFace = 0;
    std::int64_t faceCount = 0;
    std::int32_t subMaterial = -1; // -1: the object's material itself (or none)
    Vec3f color{1.0F, 1.0F, 1.0F};
    float alpha = 1.0F;
};

// What an object's code is given of its material. Without one (no *MATERIAL_REF, or one outside
// the material list) the object draws in white, GL's initial colour, so that it never takes the
// colour of the object drawn before it, and its constants say has_material false.
struct ObjectMaterial {
    const Material* material = nullptr;
    std::vector<DrawGroup> groups; // every face, in drawing order
};

// The bytes as a C++ string literal that means exactly them: printable ASCII as it is, '"' and
// '\' escaped, '?' as "\?" (no trigraph, no "??" sequence), every other byte (control bytes, DEL,
// the bytes of UTF-8) as a three-digit octal escape, which no following digit can extend.
std::string escapedStringLiteral(std::string_view bytes);

// The names the constants of one object take, each following the object's prefix.
std::span<const std::string_view> materialConstantNames();

// The definition of the record every material constant is of.
void putMaterialRecordType(SourceSink& sink, std::string_view typeName);

// How the constants are written: inline constexpr definitions (the buffer targets' units and
// headers, C++17), or definitions with external linkage and their declarations for a header
// (the fixed-function units, which compile as C++11).
enum class ConstantStyle { InlineDefinition, ExternDefinition, ExternDeclaration };

// The object's constants named prefix + each of materialConstantNames() (without the leading
// '_'); its groups' ranges in corners (three per face; vertices of kind 2, indices of kind 3),
// clamped to the corners drawn.
void putMaterialConstants(SourceSink& sink, std::string_view typeName, std::string_view prefix,
                          const ObjectMaterial& material, std::int64_t cornersDrawn,
                          ConstantStyle style = ConstantStyle::InlineDefinition);

// A group's first corner and number of corners, clamped to the corners drawn.
struct CornerRange {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
CornerRange cornerRange(const DrawGroup& group, std::int64_t cornersDrawn);

// "\tglColor4f(r,g,b,a);\n" in the number text of the options.
void putGroupColor(SourceSink& sink, const DrawGroup& group, const WriterOptions& options);

} // namespace tessarin
