// A scene object's material in the generated code: the constants of its material and
// sub-materials, and the groups of faces drawn each in its own colour.
#pragma once

#include "mesh/draw_groups.h"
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

// The bytes as a C++ string literal that means exactly them: printable ASCII as it is, '"' and
// '\' escaped, '?' as "\?" (no trigraph, no "??" sequence), every other byte (control bytes, DEL,
// the bytes of UTF-8) as a three-digit octal escape, which no following digit can extend.
std::string escapedStringLiteral(std::string_view bytes);

// The names the constants of one object take, each following the object's prefix.
std::span<const std::string_view> materialConstantNames();

// One record's initializer: name, colours, shine, transparency, the diffuse map.
void putMaterialRecord(SourceSink& sink, const Material& material);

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
