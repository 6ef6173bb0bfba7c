// Packing interleaved float vertices into normalised integers, and reading them back.
#include "writer/vertex_quantisation.h"

#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace tessarin {
namespace {

// Packs interleaved float vertices into 16-bit and 8-bit integers and decodes them again.
// quantiseVertices lays out the packed record, scans the floats for finiteness and component
// ranges, stores these as scale and offset in the layout, and then packs; the scans must be
// finished first because packVertex reads those values. The encoders try several stored values
// through the same decode functions that decodeVertex and decodeColor use, and keep the one that
// comes back closest. Scanning threads merge their results under a mutex, while packing threads
// write to separate records and need no lock.
constexpr std::size_t kPositionBytes = 8; // three shorts and two bytes of zeros
// Two shorts for a normal or a texture coordinate, or one byte per colour component. With the 8
// bytes of a position this keeps the stride a multiple of 4.
constexpr std::size_t kAttributeBytes = 4;
constexpr std::int64_t kVerticesPerRange = 65536;
// Encoding divides by this and decoding by QuantisedLayout::kShortSteps, so the two must be equal,
// or the candidate chosen would not be the nearest one after decoding. The same holds for
// kByteMost and kByteSteps.
constexpr std::uint32_t kShortMost = 65535;
constexpr std::uint32_t kByteMost = 255;

// The smallest and largest value of each of count components starting at first in every
// record, in double so that their difference cannot overflow.
struct Ranges {
    std::array<double, 4> low{};
    std::array<double, 4> high{};
    bool finite = true;

    // Low starts above high, so the first value replaces both; starting from the zeros of the
    // field defaults would pull 0 into every range. A range still inverted at the end means that
    // no vertex was seen, which setRanges tests for.
    static Ranges empty() {
        Ranges ranges;
        ranges.low.fill(std::numeric_limits<double>::infinity());
        ranges.high.fill(-std::numeric_limits<double>::infinity());
        return ranges;
    }
};

// Low byte first, whatever the machine's own byte order: the bytes 0x34, 0x12 read as 0x1234.
// Going byte by byte also needs no alignment.
std::uint32_t readShort(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8U;
}

// The value must not exceed 65535; higher bits would be lost in the cast.
void writeShort(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFFU);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8U);
}

// The float a stored integer decodes to: the unit's own expression, operation by operation.
float decodeRanged(std::uint32_t stored, float steps, float scale, float offset) {
    // The order of operations matters: another order can round differently, and encodeRanged picks
    // its integer by this exact result. Stored 0 gives the offset itself.
    return static_cast<float>(stored) / steps * scale + offset;
}

float absolute(float value) {
    return value < 0.0F ? -value : value;
}

// Maps the two shorts to -1..1 and takes z as what |x| + |y| leaves of 1. A negative z means the
// point lies in the folded lower half, and x and y are moved back towards zero by the excess:
// (0.8, 0.6) gives z = -0.4 and a fold of 0.4, hence (0.4, 0.2, -0.4) before normalising.
std::array<float, 3> decodeOctahedral(std::uint32_t storedX, std::uint32_t storedY) {
    const float fx = static_cast<float>(storedX) / QuantisedLayout::kShortSteps * 2.0F - 1.0F;
    const float fy = static_cast<float>(storedY) / QuantisedLayout::kShortSteps * 2.0F - 1.0F;
    const float nz = 1.0F - absolute(fx) - absolute(fy);
    const float fold = nz < 0.0F ? -nz : 0.0F;
    const float nx = fx >= 0.0F ? fx - fold : fx + fold;
    const float ny = fy >= 0.0F ? fy - fold : fy + fold;
    // Cannot be zero: after unfolding, the absolute values of the three components add up to 1,
    // apart from rounding.
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return {nx / length, ny / length, nz / length};
}

// The stored integer whose decoded float is nearest to value: the rounded one or a neighbour.
std::uint32_t encodeRanged(double value, std::uint32_t most, float scale, float offset) {
    // A component with the same value in all vertices has no extent. Stored 0 then decodes to the
    // offset, which is that value, and the division below is avoided.
    if (scale == 0.0F) {
        return 0;
    }
    const auto steps = static_cast<double>(most);
    // The clamp is needed because scale was rounded to float: if it came out slightly small, the
    // largest value would land just above 1.
    const double position = (value - static_cast<double>(offset)) / static_cast<double>(scale);
    const double rounded = std::round(std::clamp(position, 0.0, 1.0) * steps);
    const auto centre = static_cast<std::uint32_t>(rounded);
    std::uint32_t best = centre;
    double bestError = std::numeric_limits<double>::infinity();
    // Float rounding in the decoder can make a neighbour closer than the rounded integer, so all
    // three are decoded and compared. For 0.25 with scale 1, offset 0 and 255 steps, 63.75 rounds
    // to 64, which decodes to about 0.25098 and beats 63 at about 0.24706. On a tie the lower one
    // stays, as the comparison is strict.
    for (const std::uint32_t candidate : {centre - 1, centre, centre + 1}) {
        if (candidate > most) {
            continue; // past either end (centre - 1 wraps around below zero)
        }
        const auto decoded =
            static_cast<double>(decodeRanged(candidate, static_cast<float>(most), scale, offset));
        const double error = std::abs(decoded - value);
        if (error < bestError) {
            best = candidate;
            bestError = error;
        }
    }
    return best;
}

// The octahedral grid point whose decoded direction is nearest to (x, y, z): of the four
// around the exact map, the one with the largest cosine to the normal.
std::array<std::uint32_t, 2> encodeOctahedral(double x, double y, double z) {
    // Dividing by this sum projects the normal onto the octahedron |x| + |y| + |z| = 1. A zero
    // normal has no direction and is stored as +z, which avoids dividing by zero.
    const double sum = std::abs(x) + std::abs(y) + std::abs(z);
    if (sum == 0.0) {
        x = 0.0;
        y = 0.0;
        z = 1.0;
    } else {
        x /= sum;
        y /= sum;
        z /= sum;
    }
    double u = x;
    double v = y;
    // The lower half is folded outwards over the upper one's edges, the reverse of the fold in
    // decodeOctahedral: (0.4, 0.2, -0.4) becomes (0.8, 0.6). Zero counts as positive here as it
    // does there, so straight down goes to the corner (1, 1).
    if (z < 0.0) {
        u = (1.0 - std::abs(y)) * (x >= 0.0 ? 1.0 : -1.0);
        v = (1.0 - std::abs(x)) * (y >= 0.0 ? 1.0 : -1.0);
    }
    const auto steps = static_cast<double>(kShortMost);
    // Takes -1..1 to 0..65535. The middle, 0, falls at 32767.5 between two grid points, so even an
    // axis direction such as +z is approximated.
    const double gridU = (u * 0.5 + 0.5) * steps;
    const double gridV = (v * 0.5 + 0.5) * steps;
    // The components now add up to 1 in absolute value but are not of unit length, so the cosine
    // has to be divided by this.
    const double length = std::sqrt(x * x + y * y + z * z);
    std::array<std::uint32_t, 2> best{};
    // Below any cosine, so the first candidate is always taken.
    double bestCosine = -2.0;
    // Rounding u and v separately need not give the smallest angle, so all four combinations are
    // decoded. On a whole grid coordinate floor and ceil agree and the same point is just tried
    // twice.
    for (const double storedU : {std::floor(gridU), std::ceil(gridU)}) {
        for (const double storedV : {std::floor(gridV), std::ceil(gridV)}) {
            // Clamped before the cast, since rounding could leave the coordinate slightly outside
            // the grid and a negative double has no defined unsigned value.
            const auto su = static_cast<std::uint32_t>(std::clamp(storedU, 0.0, steps));
            const auto sv = static_cast<std::uint32_t>(std::clamp(storedV, 0.0, steps));
            const std::array<float, 3> n = decodeOctahedral(su, sv);
            const double cosine = (x * static_cast<double>(n[0]) + y * static_cast<double>(n[1]) +
                                   z * static_cast<double>(n[2])) /
                                  length;
            if (cosine > bestCosine) {
                best = {su, sv};
                bestCosine = cosine;
            }
        }
    }
    return best;
}

// The float offsets of the ranged attributes within a record, and how many components each has.
struct RangedAttribute {
    std::size_t firstFloat = 0;
    std::size_t components = 0;
};

// Needs a non-zero floatsPerVertex and at most four components, the size of the arrays in Ranges.
// With 8 floats a vertex and firstFloat 6, the first component of vertex 2 is floats[22].
Ranges rangesOf(std::span<const float> floats, std::size_t floatsPerVertex,
                RangedAttribute attribute, int threads) {
    const auto vertexCount = static_cast<std::int64_t>(floats.size() / floatsPerVertex);
    Ranges total = Ranges::empty();
    std::mutex combine;
    forRangesOnThreads(
        vertexCount, threads, kVerticesPerRange, [&](std::int64_t first, std::int64_t end) {
            // Each range gathers into its own part, so the loop over the vertices runs without the
            // lock.
            Ranges part = Ranges::empty();
            for (auto v = static_cast<std::size_t>(first); v < static_cast<std::size_t>(end); ++v) {
                for (std::size_t c = 0; c < attribute.components; ++c) {
                    const float value = floats[v * floatsPerVertex + attribute.firstFloat + c];
                    // Finiteness needs its own flag: a NaN compares false with everything, so the
                    // min and max below ignore it and the range alone would not show it.
                    part.finite = part.finite && std::isfinite(value);
                    part.low[c] = std::min(part.low[c], static_cast<double>(value));
                    part.high[c] = std::max(part.high[c], static_cast<double>(value));
                }
            }
            // Taken once per range, not per vertex. Minimum and maximum do not depend on order, so
            // neither does the total on which thread finishes first.
            const std::lock_guard lock(combine);
            for (std::size_t c = 0; c < attribute.components; ++c) {
                total.low[c] = std::min(total.low[c], part.low[c]);
                total.high[c] = std::max(total.high[c], part.high[c]);
            }
            total.finite = total.finite && part.finite;
        });
    return total;
}

// Sets scale and offset of each component from its range (zeros without a vertex); false when
// one is wider than float.
template <std::size_t N>
bool setRanges(const Ranges& ranges, std::array<float, N>& scale, std::array<float, N>& offset) {
    for (std::size_t c = 0; c < N; ++c) {
        if (ranges.low[c] > ranges.high[c]) {
            continue;
        }
        const double extent = ranges.high[c] - ranges.low[c];
        // Two finite floats can be further apart than float can hold: -3e38 to 3e38 spans 6e38.
        // Components before the failing one are already set by then, so the caller must not keep
        // the layout after false.
        if (extent > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        // Exact, as low was a float to begin with; the extent may be rounded.
        offset[c] = static_cast<float>(ranges.low[c]);
        scale[c] = static_cast<float>(extent);
    }
    return true;
}

// Normals are stored as directions and need no scale or offset, so the ranges found by the scan
// are dropped.
bool allFinite(std::span<const float> floats, std::size_t floatsPerVertex,
               RangedAttribute attribute, int threads) {
    return rangesOf(floats, floatsPerVertex, attribute, threads).finite;
}

void packVertex(const QuantisedLayout& layout, const float* record, std::span<std::uint8_t> out) {
    const VertexFormat& format = layout.format;
    // Position in the float record, moved on only past attributes that are present. It has to
    // follow the same order as firstFloat in quantiseVertices; where the packed values go is taken
    // from the layout instead.
    std::size_t at = 0;
    for (std::size_t c = 0; c < VertexFormat::kPositionFloats; ++c) {
        writeShort(out, QuantisedLayout::kPositionOffset + 2 * c,
                   encodeRanged(static_cast<double>(record[at + c]), kShortMost,
                                layout.positionDecodeScale[c], layout.positionDecodeOffset[c]));
    }
    at += VertexFormat::kPositionFloats;
    if (format.normals) {
        const std::array<std::uint32_t, 2> stored =
            encodeOctahedral(static_cast<double>(record[at]), static_cast<double>(record[at + 1]),
                             static_cast<double>(record[at + 2]));
        writeShort(out, layout.normalOffset, stored[0]);
        writeShort(out, layout.normalOffset + 2, stored[1]);
        at += VertexFormat::kNormalFloats;
    }
    if (format.texCoords) {
        for (std::size_t c = 0; c < VertexFormat::kTexCoordFloats; ++c) {
            writeShort(out, layout.texCoordOffset + 2 * c,
                       encodeRanged(static_cast<double>(record[at + c]), kShortMost,
                                    layout.texCoordDecodeScale[c], layout.texCoordDecodeOffset[c]));
        }
        at += VertexFormat::kTexCoordFloats;
    }
    if (format.colors) {
        for (std::size_t c = 0; c < VertexFormat::kColorFloats; ++c) {
            // With kByteMost the result is at most 255, so the cast loses nothing.
            out[layout.colorOffset + c] = static_cast<std::uint8_t>(
                encodeRanged(static_cast<double>(record[at + c]), kByteMost,
                             layout.colorDecodeScale[c], layout.colorDecodeOffset[c]));
        }
    }
}

} // namespace

// Offsets advance only for attributes present: with all three they are 8, 12 and 16 and the stride
// is 20. Without normals, normalOffset and texCoordOffset are both 8, so an offset means nothing
// until the format's flag has been checked.
QuantisedLayout quantisedLayoutOf(const VertexFormat& format) {
    QuantisedLayout layout;
    layout.format = format;
    std::size_t at = kPositionBytes;
    layout.normalOffset = at;
    at += format.normals ? kAttributeBytes : 0;
    layout.texCoordOffset = at;
    at += format.texCoords ? kAttributeBytes : 0;
    layout.colorOffset = at;
    at += format.colors ? kAttributeBytes : 0;
    layout.stride = at;
    return layout;
}

QuantisedVertices quantiseVertices(std::span<const float> floats, const VertexFormat& format,
                                   int threads) {
    QuantisedVertices result;
    result.layout = quantisedLayoutOf(format);
    QuantisedLayout& layout = result.layout;
    const std::size_t floatsPerVertex = format.floatsPerVertex();
    // Tested before any scan, because the divisions that follow would silently drop the floats of
    // an incomplete record: 17 floats at 8 a vertex are refused. No floats at all pass and give no
    // bytes.
    if (floats.size() % floatsPerVertex != 0) {
        result.problem = QuantisationProblem::RecordsUneven;
        return result;
    }
    std::size_t firstFloat = 0;
    const Ranges positions =
        rangesOf(floats, floatsPerVertex, {firstFloat, VertexFormat::kPositionFloats}, threads);
    bool finite = positions.finite;
    bool fits = setRanges(positions, layout.positionDecodeScale, layout.positionDecodeOffset);
    firstFloat += VertexFormat::kPositionFloats;
    if (format.normals) {
        // Once a non-finite value has been found, the short circuit saves this scan.
        finite = finite && allFinite(floats, floatsPerVertex,
                                     {firstFloat, VertexFormat::kNormalFloats}, threads);
        firstFloat += VertexFormat::kNormalFloats;
    }
    if (format.texCoords) {
        const Ranges texCoords =
            rangesOf(floats, floatsPerVertex, {firstFloat, VertexFormat::kTexCoordFloats}, threads);
        finite = finite && texCoords.finite;
        fits =
            fits && setRanges(texCoords, layout.texCoordDecodeScale, layout.texCoordDecodeOffset);
        firstFloat += VertexFormat::kTexCoordFloats;
    }
    if (format.colors) {
        const Ranges colors =
            rangesOf(floats, floatsPerVertex, {firstFloat, VertexFormat::kColorFloats}, threads);
        finite = finite && colors.finite;
        fits = fits && setRanges(colors, layout.colorDecodeScale, layout.colorDecodeOffset);
    }
    if (!finite || !fits) {
        // A non-finite value is reported first, since an infinity can make a range too large as
        // well.
        result.problem =
            finite ? QuantisationProblem::RangeTooLarge : QuantisationProblem::NotFinite;
        // Discards the scales and offsets that setRanges may have filled in part, leaving the
        // plain layout of the format and no bytes.
        result.layout = quantisedLayoutOf(format);
        return result;
    }
    const std::size_t vertexCount = floats.size() / floatsPerVertex;
    // Sized before the threads start, so the span stays valid, and zeroed because packVertex does
    // not write the padding after the position.
    result.bytes.assign(vertexCount * layout.stride, 0);
    const std::span<std::uint8_t> bytes(result.bytes);
    forRangesOnThreads(static_cast<std::int64_t>(vertexCount), threads, kVerticesPerRange,
                       [&](std::int64_t first, std::int64_t end) {
                           for (auto v = static_cast<std::size_t>(first);
                                v < static_cast<std::size_t>(end); ++v) {
                               // Each vertex has its own stride of bytes and the layout is only
                               // read here, so the ranges can run at the same time.
                               packVertex(layout, floats.data() + v * floatsPerVertex,
                                          bytes.subspan(v * layout.stride, layout.stride));
                           }
                       });
    return result;
}

// The result has fixed places whatever the format: position in 0 to 2, normal in 3 to 5, texture
// coordinate in 6 and 7. Absent attributes stay zero rather than closing up as they do in the
// record. The vertex must lie within bytes, as subspan does not check it.
std::array<float, 8> decodeVertex(const QuantisedLayout& layout,
                                  std::span<const std::uint8_t> bytes, std::size_t vertex) {
    std::array<float, 8> out{};
    const std::span<const std::uint8_t> v = bytes.subspan(vertex * layout.stride, layout.stride);
    for (std::size_t c = 0; c < VertexFormat::kPositionFloats; ++c) {
        out[c] = decodeRanged(readShort(v, QuantisedLayout::kPositionOffset + 2 * c),
                              QuantisedLayout::kShortSteps, layout.positionDecodeScale[c],
                              layout.positionDecodeOffset[c]);
    }
    if (layout.format.normals) {
        const std::array<float, 3> n = decodeOctahedral(readShort(v, layout.normalOffset),
                                                        readShort(v, layout.normalOffset + 2));
        std::copy(n.begin(), n.end(), out.begin() + 3);
    }
    if (layout.format.texCoords) {
        for (std::size_t c = 0; c < VertexFormat::kTexCoordFloats; ++c) {
            out[6 + c] = decodeRanged(readShort(v, layout.texCoordOffset + 2 * c),
                                      QuantisedLayout::kShortSteps, layout.texCoordDecodeScale[c],
                                      layout.texCoordDecodeOffset[c]);
        }
    }
    return out;
}

std::array<float, 4> decodeColor(const QuantisedLayout& layout, std::span<const std::uint8_t> bytes,
                                 std::size_t vertex) {
    std::array<float, 4> out{};
    // Returns zeros without touching the bytes; colorOffset would equal the stride here and point
    // past the record.
    if (!layout.format.colors) {
        return out;
    }
    const std::span<const std::uint8_t> v = bytes.subspan(vertex * layout.stride, layout.stride);
    for (std::size_t c = 0; c < VertexFormat::kColorFloats; ++c) {
        // Colours are single bytes, so they are divided by kByteSteps and need no readShort.
        out[c] = decodeRanged(v[layout.colorOffset + c], QuantisedLayout::kByteSteps,
                              layout.colorDecodeScale[c], layout.colorDecodeOffset[c]);
    }
    return out;
}

} // namespace tessarin
