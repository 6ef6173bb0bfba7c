// Compact vertices for the buffer targets: the interleaved float records packed into 16-bit and
// 8-bit normalised integers, with the scale and offset that give the floats back.
#pragma once

#include "writer/interleaved_vertices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessarin {

// Where each attribute lies in a packed vertex and how its stored integers turn back into
// floats. Every attribute starts at a multiple of four bytes; integers are little-endian.
//   position  offset 0: x, y, z as 16-bit unsigned, then two bytes of zeros; each component is
//             stored / 65535 * positionDecodeScale + positionDecodeOffset, the box of the
//             (positionDecodeScale its extent, positionDecodeOffset its smallest corner) on each
//             axis.
//   normal    2 16-bit unsigned: the octahedral map of the unit normal (stored / 65535 * 2 - 1
//             gives the point of the octahedron's unfolded square, octahedralNormal the unit
//             vector back).
//   texcoord  u, v as 16-bit unsigned in their range: stored / 65535 * scale + offset.
//   colour    r, g, b, a as 8-bit unsigned in their range: stored / 255 * scale + offset.
// A position with normal and texture coordinate takes 16 bytes, 20 with a colour.
struct QuantisedLayout {
    VertexFormat format;
    std::size_t stride = 0;
    static constexpr std::size_t kPositionOffset = 0;
    // Where an attribute that is not there would start.
    std::size_t normalOffset = 0;
    std::size_t texCoordOffset = 0;
    std::size_t colorOffset = 0;

    std::array<float, 3> positionDecodeScale{};
    std::array<float, 3> positionDecodeOffset{};
    std::array<float, 2> texCoordDecodeScale{};
    std::array<float, 2> texCoordDecodeOffset{};
    std::array<float, 4> colorDecodeScale{};
    std::array<float, 4> colorDecodeOffset{};

    static constexpr float kShortSteps = 65535.0F;
    static constexpr float kByteSteps = 255.0F;
};

// The layout of a format before its ranges are known: offsets and stride.
QuantisedLayout quantisedLayoutOf(const VertexFormat& format);

enum class QuantisationProblem {
    None,
    NotFinite,     // a position, normal, texture coordinate or colour is infinite or NaN
    RangeTooLarge, // a range's extent is beyond the largest float
    RecordsUneven, // the floats are not a whole number of records of the format
};

struct QuantisedVertices {
    QuantisationProblem problem = QuantisationProblem::None;
    QuantisedLayout layout;
    std::vector<std::uint8_t> bytes; // layout.stride per vertex, in the records' order

    bool ok() const { return problem == QuantisationProblem::None; }
    std::size_t vertexCount() const {
        return layout.stride == 0 ? 0 : bytes.size() / layout.stride;
    }
};

// Packs records of format.floatsPerVertex() floats each (interleaved as VertexFormat says), in
// their order, with up to threads threads; the bytes do not depend on the number of threads.
// Errors, each component's against the original: a position within half a 16-bit step of its
// axis's extent (so within half a step of the box's largest extent), a texture coordinate
// within half a 16-bit step of its range, a colour within half an 8-bit step of its range, a
// normal's direction within a hundredth of a degree, each up to the rounding of the decoded
// float. Normals come back unit length; a normal of length zero, which has no direction,
// comes back as +Z (within the same angle: the 16-bit grid
// has no exact zero, so an axis comes back with components of 1.5e-5 across it). Values that are
// not finite cannot be boxed: NotFinite, and no bytes; nor can a range wider than the largest
// float: RangeTooLarge.
QuantisedVertices quantiseVertices(std::span<const float> floats, const VertexFormat& format,
                                   int threads = 1);

// The floats of packed vertex i as decode_vertex gives them in the unit: position x, y, z,
// normal x, y, z, texture u, v, zeros for what the layout lacks; computed with the same float
// operations in the same order, so the unit's results are these bits.
std::array<float, 8> decodeVertex(const QuantisedLayout& layout,
                                  std::span<const std::uint8_t> bytes, std::size_t vertex);
// The colour r, g, b, a of packed vertex i (zeros without colours).
std::array<float, 4> decodeColor(const QuantisedLayout& layout, std::span<const std::uint8_t> bytes,
                                 std::size_t vertex);

} // namespace tessarin
