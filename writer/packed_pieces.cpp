// The packed vertices' pieces of the data and GL units.
#include "writer/packed_pieces.h"

#include "writer/dequantisation_text.h"
#include "writer/parallel_text.h"

#include <string>

namespace tessarin {
namespace {

// What a packed record's line takes at most: four characters a byte, a tab and the line end.
constexpr std::size_t kBytesPerRecordByte = 4;
// The size hint is an upper bound: no byte prints wider than "255,", so a 16-byte record takes at
// most 16 * 4 + 2 = 66 characters, and 16 * 4 + 4 = 68 are allowed for.
constexpr std::size_t kLineFrame = 4;

// Takes the bare name and adds " = " itself, unlike the putConstant calls below, whose names carry
// their own.
void putFlag(SourceSink& sink, std::string_view name, bool value) {
    sink.putText("inline constexpr bool ");
    sink.putText(name);
    sink.putText(value ? " = true;\n" : " = false;\n");
}

} // namespace

void putPackedElements(SourceSink& sink, const QuantisedVertices& packed, const TextJobs& jobs) {
    const std::size_t stride = packed.layout.stride;
    // Without records, or with records of no size, the loop below would write nothing and leave
    // the caller's braces empty, which C++ does not accept for an array of unstated length.
    if (packed.bytes.empty() || stride == 0) {
        sink.putText("\t0,\n");
        return;
    }
    const auto records = static_cast<std::int64_t>(packed.vertexCount());
    // The lambda writes only to the sink it is handed and only reads packed, so the text of one
    // range does not depend on another's.
    putInRanges(sink, records, jobs, stride * kBytesPerRecordByte + kLineFrame,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    // Record numbers become byte positions: with a stride of 12, records 2 up to 4
                    // cover bytes 24 up to 48, in lines starting at 24 and 36.
                    for (auto at = static_cast<std::size_t>(first) * stride;
                         at < static_cast<std::size_t>(end) * stride; at += stride) {
                        out.putChar('\t');
                        for (std::size_t i = 0; i < stride; ++i) {
                            out.putInt64(packed.bytes[at + i]);
                            out.putChar(',');
                        }
                        out.putChar('\n');
                    }
                });
}

// Dereferences mesh.packed unchecked. Its text has to stand before that of putPackedDataArrays,
// whose indices are declared with the index_type defined here.
void putPackedDataDeclarations(SourceSink& sink, const UnitMesh& mesh, bool separate) {
    const QuantisedLayout& layout = mesh.packed->layout;
    const VertexFormat& format = layout.format;
    const std::string_view size = "inline constexpr std::size_t ";
    sink.putText("// The vertices are packed (quantized): each is stride bytes, the position "
                 "x, y, z as 16-bit\n// unsigned integers (little-endian) and 2 bytes of zeros, "
                 "then where has_* says so the normal\n// as two 16-bit values of its "
                 "octahedral map, the texture coordinate u, v as 16-bit values and\n// the "
                 "colour r, g, b, a as 8-bit values, at the byte offsets given. decode_vertex(i) "
                 "gives\n// vertex i as floats.\n");
    putConstant(sink, size, "", "vertex_count = ", mesh.packed->vertexCount());
    sink.putText("// Three per triangle; zero when the vertices are drawn in order, each three "
                 "a triangle.\n");
    putConstant(sink, size, "", "index_count = ", mesh.vertices.indices.size());
    putFlag(sink, "quantized", true);
    putConstant(sink, size, "", "stride = ", layout.stride);
    putConstant(sink, size, "", "position_offset = ", QuantisedLayout::kPositionOffset);
    // Each offset is written even when its flag is false, so code that names it still compiles; a
    // reader tests the flag before using the offset.
    putFlag(sink, "has_normals", format.normals);
    putConstant(sink, size, "", "normal_offset = ", layout.normalOffset);
    putFlag(sink, "has_texcoords", format.texCoords);
    putConstant(sink, size, "", "texcoord_offset = ", layout.texCoordOffset);
    putFlag(sink, "has_colors", format.colors);
    putConstant(sink, size, "", "color_offset = ", layout.colorOffset);
    sink.putText("// The box around the positions: smallest and largest x, y, z.\n");
    putBounds(sink, "", mesh.vertices);
    sink.putText(std::string("using index_type = ") +
                 (mesh.shortIndices() ? "std::uint16_t" : "std::uint32_t") + ";\n");
    putDecodeConstants(sink, layout, "inline constexpr ");
    if (separate) {
        sink.putText("// vertex_count * stride bytes (one zero when there is no vertex).\n"
                     "extern const unsigned char vertices[];\n");
        // The same test guards the definition in putPackedDataArrays, so indices is declared
        // exactly when it is defined.
        if (mesh.vertices.indexed) {
            sink.putText("extern const index_type indices[];\n");
        }
        sink.putText("// Vertex i as floats: position, normal, texture coordinate (zeros for "
                     "what the mesh lacks).\nvoid decode_vertex(std::size_t i, float out[8]);\n");
    }
}

void putPackedDataArrays(SourceSink& sink, const UnitMesh& mesh, bool separate,
                         const TextJobs& jobs) {
    // A const array at namespace scope has internal linkage unless an extern declaration comes
    // first, so the separate unit must see the header's declarations before these definitions.
    // Without a header of its own, the text is inline and may be included in several units.
    const std::string_view qualifiers = separate ? "const " : "inline constexpr ";
    if (!separate) {
        sink.putText("// vertex_count * stride bytes (one zero when there is no vertex).\n");
    }
    sink.putText(qualifiers);
    sink.putText("unsigned char vertices[] = {\n");
    putPackedElements(sink, *mesh.packed, jobs);
    sink.putText("};\n");
    if (mesh.vertices.indexed) {
        sink.putText(qualifiers);
        sink.putText("index_type indices[] = {\n");
        putIndexElements(sink, mesh.vertices, jobs);
        sink.putText("};\n");
    }
    putDecodeVertexFunction(sink, mesh.packed->layout, separate ? "" : "inline ");
}

// The offsets count from the start of the buffer bound to GL_ARRAY_BUFFER when the written calls
// run, so that buffer must be bound before them. GL_TRUE makes GL scale unsigned integers to 0 to
// 1: a 16-bit 65535 reaches the shader as 1.0, not yet as the original coordinate.
void putPackedAttributes(SourceSink& sink, const QuantisedLayout& layout) {
    const std::string stride = std::to_string(layout.stride);
    for (const PackedAttribute& attribute : packedAttributes(layout)) {
        const std::string at = std::to_string(attribute.location);
        // With stride 16, an attribute at location 1 with 2 components at offset 8 gives
        // glVertexAttribPointer(1, 2, its type, GL_TRUE, 16, ...) with std::size_t{8} cast to the
        // pointer.
        std::string line = "\tglEnableVertexAttribArray(";
        line += at;
        line += ");\n\tglVertexAttribPointer(";
        line += at;
        line += ", ";
        line += std::to_string(attribute.components);
        line += ", ";
        line += attribute.glType;
        line += ", GL_TRUE, ";
        line += stride;
        line += ", reinterpret_cast<const void*>(std::size_t{";
        line += std::to_string(attribute.offset);
        line += "}));\n";
        sink.putText(line);
    }
}

} // namespace tessarin
