// The vertex quantisation: the layout's sizes and alignment, the decode of real and generated
// meshes within the error bounds, normals in every direction, the same bytes on every number of
// threads, and the values it refuses.
#include "tests/gpu/gpu_meshes.h"
#include "writer/vertex_quantisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace tessarin::test {
namespace {

constexpr double kShortSteps = 65535.0;
constexpr double kByteSteps = 255.0;
// The documented bound of the normal's direction, in degrees.
constexpr double kMostNormalDegrees = 0.01;

// Half a step of a range, plus the rounding of a decoded float of that magnitude (two roundings
// of the multiply and add, and the float scale's own).
double allowedError(double low, double high, double steps) {
    // A range from -1 to 1 in 65535 steps allows about 1.53e-5 for half a step and 3.6e-7 for the
    // rounding. When low equals high, just the rounding term is left.
    const double magnitude = std::max(std::abs(low), std::abs(high));
    return (high - low) / steps / 2.0 +
           3.0 * magnitude * static_cast<double>(std::numeric_limits<float>::epsilon());
}

// Divides by both lengths, so neither vector need be unit length, but a must not be zero: 0 / 0
// gives no angle. The decoded normal sits at floats 3 to 5.
double degreesBetween(const double a[3], const std::array<float, 8>& decoded) {
    const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    double dot = 0.0;
    double decodedLength = 0.0;
    for (int c = 0; c < 3; ++c) {
        const auto d = static_cast<double>(decoded[3 + static_cast<std::size_t>(c)]);
        dot += a[c] * d;
        decodedLength += d * d;
    }
    // Rounding can carry the cosine of nearly parallel vectors a little past 1, where acos gives
    // NaN; the clamp keeps it in range.
    const double cosine = std::clamp(dot / length / std::sqrt(decodedLength), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / std::numbers::pi;
}

// Running maxima for the test report, carried from mesh to mesh. The limits are asserted vertex by
// vertex and not through these.
struct Extremes {
    double positionError = 0.0; // as a share of the box's largest extent's step
    double normalDegrees = 0.0;
};

// Every vertex decoded within its bounds; worst takes the worst position error in steps of the
// largest extent, and the worst normal angle.
void expectWithinBounds(const InterleavedVertices& v, const QuantisedVertices& packed,
                        Extremes& worst) {
    const VertexFormat& format = v.format;
    const std::size_t floatsPerVertex = format.floatsPerVertex();
    // Twelve is the most floats a record has: 3 + 3 + 2 + 4. The ranges are found afresh from the
    // source floats, so the bounds do not lean on the layout under test.
    std::array<double, 12> low;
    std::array<double, 12> high;
    low.fill(std::numeric_limits<double>::infinity());
    high.fill(-std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < v.floats.size(); ++i) {
        // The remainder is the component: with 8 floats per vertex, float 13 is component 5 of
        // vertex 1.
        low[i % floatsPerVertex] =
            std::min(low[i % floatsPerVertex], static_cast<double>(v.floats[i]));
        high[i % floatsPerVertex] =
            std::max(high[i % floatsPerVertex], static_cast<double>(v.floats[i]));
    }
    const double largestExtent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const std::size_t texAt = format.texCoordOffset() / sizeof(float);
    const std::size_t colorAt = format.colorOffset() / sizeof(float);
    for (std::size_t vertex = 0; vertex < v.vertexCount(); ++vertex) {
        const float* record = v.floats.data() + vertex * floatsPerVertex;
        // The decoded array has fixed places, with the texture coordinate at 6 and 7 whatever the
        // format, while the source record has no room for absent attributes. That is why the two
        // sides are indexed differently below.
        const std::array<float, 8> decoded = decodeVertex(packed.layout, packed.bytes, vertex);
        for (std::size_t c = 0; c < 3; ++c) {
            const double error =
                std::abs(static_cast<double>(decoded[c]) - static_cast<double>(record[c]));
            // Each axis is held to its own range, not to the largest extent. A failed ASSERT
            // leaves this helper but not the test that called it, so the caller goes on with its
            // next step.
            ASSERT_LE(error, allowedError(low[c], high[c], kShortSteps)) << vertex << " " << c;
            // A mesh whose vertices all share one position has no step to measure the error in,
            // and the division would be by zero.
            if (largestExtent > 0.0) {
                worst.positionError =
                    std::max(worst.positionError, error / (largestExtent / kShortSteps));
            }
        }
        if (format.normals) {
            const double normal[3] = {static_cast<double>(record[3]),
                                      static_cast<double>(record[4]),
                                      static_cast<double>(record[5])};
            const double degrees = degreesBetween(normal, decoded);
            ASSERT_LE(degrees, kMostNormalDegrees) << vertex;
            worst.normalDegrees = std::max(worst.normalDegrees, degrees);
        }
        if (format.texCoords) {
            for (std::size_t c = 0; c < 2; ++c) {
                const double error = std::abs(static_cast<double>(decoded[6 + c]) -
                                              static_cast<double>(record[texAt + c]));
                ASSERT_LE(error, allowedError(low[texAt + c], high[texAt + c], kShortSteps));
            }
        }
        if (format.colors) {
            // Colours have 255 steps, so a component ranging from 0 to 1 may be off by about
            // 1/510, or 0.002.
            const std::array<float, 4> color = decodeColor(packed.layout, packed.bytes, vertex);
            for (std::size_t c = 0; c < 4; ++c) {
                const double error = std::abs(static_cast<double>(color[c]) -
                                              static_cast<double>(record[colorAt + c]));
                ASSERT_LE(error, allowedError(low[colorAt + c], high[colorAt + c], kByteSteps));
            }
        }
    }
}

// What the records hold that cannot be packed: a value that is not finite, or a range (any
// component but the normal's) wider than the largest float.
QuantisationProblem expectedProblem(const InterleavedVertices& v) {
    const std::size_t floatsPerVertex = v.format.floatsPerVertex();
    const std::size_t normalAt = v.format.normalOffset() / sizeof(float);
    // Width is noted and not returned at once, because a value that is not finite in a later
    // component takes precedence.
    bool wide = false;
    for (std::size_t c = 0; c < floatsPerVertex; ++c) {
        // Opposite infinities let the first value set both ends. With no vertices high - low is
        // minus infinity, which is not wide, so an empty mesh expects None.
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (std::size_t i = c; i < v.floats.size(); i += floatsPerVertex) {
            if (!std::isfinite(v.floats[i])) {
                return QuantisationProblem::NotFinite;
            }
            low = std::min(low, static_cast<double>(v.floats[i]));
            high = std::max(high, static_cast<double>(v.floats[i]));
        }
        const bool normal = v.format.normals && c >= normalAt && c < normalAt + 3;
        wide = wide ||
               (!normal && high - low > static_cast<double>(std::numeric_limits<float>::max()));
    }
    return wide ? QuantisationProblem::RangeTooLarge : QuantisationProblem::None;
}

TEST(VertexQuantisation, RealAndGeneratedMeshesDecodeWithinTheBounds) {
    Extremes worst;
    int colored = 0;
    int refused = 0;
    std::string worstMesh;
    std::vector<const GpuMesh*> meshes;
    for (const GpuMesh& mesh : realMeshes()) {
        // The addresses are used after this loop, so the meshes that realMeshes gives must live on
        // past it.
        meshes.push_back(&mesh);
    }
    meshes.push_back(&slicedTorus());
    for (const GpuMesh* mesh : meshes) {
        SCOPED_TRACE(mesh->name);
        const QuantisedVertices packed =
            quantiseVertices(mesh->vertices.floats, mesh->vertices.format);
        // The example of unusual values holds ranges wider than a float reaches.
        const QuantisationProblem problem = expectedProblem(mesh->vertices);
        // A mesh expected to be refused must give the same problem and no bytes. There is nothing
        // to decode, so it is counted and skipped.
        if (problem != QuantisationProblem::None) {
            EXPECT_EQ(packed.problem, problem);
            EXPECT_TRUE(packed.bytes.empty());
            ++refused;
            continue;
        }
        ASSERT_TRUE(packed.ok());
        ASSERT_EQ(packed.vertexCount(), mesh->vertices.vertexCount());
        const double before = worst.positionError;
        expectWithinBounds(mesh->vertices, packed, worst);
        worstMesh = worst.positionError > before ? mesh->name : worstMesh;
        colored += mesh->vertices.format.colors ? 1 : 0;
    }
    // Without these two counts the test could pass with the colour branch unrun or with more
    // meshes refused than expected. A further mesh that cannot be packed has to raise the 1.
    EXPECT_GT(colored, 0) << "no mesh with colours was decoded";
    EXPECT_EQ(refused, 1);
    RecordProperty("worst_position_error_in_steps", std::to_string(worst.positionError));
    RecordProperty("worst_position_mesh", worstMesh);
    RecordProperty("worst_normal_degrees", std::to_string(worst.normalDegrees));
}

// Directions all over the sphere, the axes and the octahedron's folds among them, with lengths
// other than one: each comes back unit length within the angle.
TEST(VertexQuantisation, NormalsInEveryDirectionKeepTheirDirection) {
    std::vector<float> floats;
    const auto add = [&](float x, float y, float z) {
        floats.insert(floats.end(), {0.0F, 0.0F, 0.0F, x, y, z});
    };
    // With a at zero the first two kinds lie on the octahedron |x| + |y| + |z| = 1, on its edges
    // and corners. None of the combinations is the zero vector, which has no direction to compare.
    for (const float a : {-1.0F, -0.0F, 0.0F, 1.0F}) {
        for (const float b : {-1.0F, -0.5F, 0.0F, 0.5F, 1.0F}) {
            add(a, b, 1.0F - std::abs(b));
            add(b, a, -(1.0F - std::abs(b)));
            add(a * 3.0F, b * 3.0F, 0.25F);
        }
    }
    // The fixed seed repeats the same engine sequence on each run. Three independent normal values
    // give directions spread evenly over the sphere, which uniform values in a cube would not.
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    for (int i = 0; i < 20000; ++i) {
        add(normal(random), normal(random), normal(random));
    }
    // Squares of 1e-30 vanish in float, so a length worked out in floats would be 0; the direction
    // must survive all the same.
    add(1e-30F, -1e-30F, 1e-30F);
    const VertexFormat format{true, false, false};
    const QuantisedVertices packed = quantiseVertices(floats, format);
    ASSERT_TRUE(packed.ok());
    InterleavedVertices v;
    v.format = format;
    v.floats = floats;
    Extremes worst;
    expectWithinBounds(v, packed, worst);
    RecordProperty("worst_normal_degrees", std::to_string(worst.normalDegrees));
    // The angle divides the length out, so the length needs this check of its own.
    for (std::size_t i = 0; i < packed.vertexCount(); ++i) {
        const std::array<float, 8> n = decodeVertex(packed.layout, packed.bytes, i);
        EXPECT_NEAR(n[3] * n[3] + n[4] * n[4] + n[5] * n[5], 1.0F, 1e-6F) << i;
    }
}

TEST(VertexQuantisation, LayoutIsAlignedAndAPositionWithNormalAndTextureTakesSixteenBytes) {
    struct Case {
        VertexFormat format;
        std::size_t stride;
    };
    // The flags are normals, texture coordinates, colours. Three shorts of position take 6 bytes,
    // padded to 8, and each attribute adds 4: all three make 8 + 4 + 4 + 4 = 20.
    const Case cases[] = {{{false, false, false}, 8}, {{true, false, false}, 12},
                          {{false, true, false}, 12}, {{true, true, false}, 16},
                          {{false, false, true}, 12}, {{true, true, true}, 20}};
    for (const Case& c : cases) {
        const QuantisedLayout layout = quantisedLayoutOf(c.format);
        SCOPED_TRACE(c.stride);
        EXPECT_EQ(layout.stride, c.stride);
        for (const std::size_t offset :
             {layout.stride, layout.normalOffset, layout.texCoordOffset, layout.colorOffset}) {
            EXPECT_EQ(offset % 4, 0U);
        }
        EXPECT_LE(layout.colorOffset, layout.stride);
    }
}

// A flat square (no extent in y), one texture coordinate (no range): exact where the range is
// a point. A zero normal comes back as +Z and an axis as itself, within the grid's 1.5e-5 of
// zero. The padding is zeros.
TEST(VertexQuantisation, RangesOfNoExtentDecodeExactlyAndAZeroNormalBecomesPlusZ) {
    const std::vector<float> floats = {
        -2.5F, 7.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.25F, 0.75F,
        3.5F,  7.0F, 4.0F, 0.0F, 1.0F, 0.0F, 0.25F, 0.75F,
    };
    const QuantisedVertices packed = quantiseVertices(floats, {true, true, false});
    ASSERT_TRUE(packed.ok());
    ASSERT_EQ(packed.bytes.size(), 32U);
    const std::array<std::array<float, 8>, 2> expected = {
        std::array<float, 8>{-2.5F, 7.0F, 1.0F, 0.0F, 0.0F, 1.0F, 0.25F, 0.75F},
        std::array<float, 8>{3.5F, 7.0F, 4.0F, 0.0F, 1.0F, 0.0F, 0.25F, 0.75F}};
    for (const std::size_t vertex : {0U, 1U}) {
        const std::array<float, 8> decoded = decodeVertex(packed.layout, packed.bytes, vertex);
        for (std::size_t c = 0; c < 8; ++c) {
            // The x and z values are the ends of their ranges, so they fall on whole steps: 3.5
            // comes back as -2.5 + 6 * 1. Exact equality can be asked of them, while a normal is
            // rounded to its grid.
            if (c >= 3 && c < 6) {
                EXPECT_NEAR(decoded[c], expected[vertex][c], 2e-5F) << vertex << " " << c;
            } else {
                EXPECT_EQ(decoded[c], expected[vertex][c]) << vertex << " " << c;
            }
        }
        // Bytes 6 and 7 of each 16-byte record lie between the three position shorts and the
        // normal.
        EXPECT_EQ(packed.bytes[vertex * 16 + 6], 0);
        EXPECT_EQ(packed.bytes[vertex * 16 + 7], 0);
    }
}

TEST(VertexQuantisation, TheBytesAreTheSameOnEveryNumberOfThreads) {
    const InterleavedVertices& v = slicedTorus().vertices;
    const QuantisedVertices single = quantiseVertices(v.floats, v.format, 1);
    for (const int threads : {2, 5, 8}) {
        const QuantisedVertices several = quantiseVertices(v.floats, v.format, threads);
        EXPECT_EQ(several.bytes, single.bytes) << threads;
        // The scale is compared too, since equal bytes under another scale would decode to other
        // positions.
        EXPECT_EQ(several.layout.positionDecodeScale, single.layout.positionDecodeScale);
    }
}

TEST(VertexQuantisation, NoVertexGivesNoBytesAndZeroRanges) {
    const QuantisedVertices packed = quantiseVertices({}, {true, true, true});
    EXPECT_TRUE(packed.ok());
    EXPECT_TRUE(packed.bytes.empty());
    // With no vertex to set a range, the decode values have to be zeros and not the infinities of
    // an unfilled box.
    EXPECT_EQ(packed.layout.positionDecodeScale, (std::array<float, 3>{}));
    EXPECT_EQ(packed.layout.positionDecodeOffset, (std::array<float, 3>{}));
    EXPECT_EQ(packed.layout.colorDecodeOffset, (std::array<float, 4>{}));
}

TEST(VertexQuantisation, RefusesValuesItCannotBoxAndGivesNoBytes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Used below as both ends of a range: each end is finite, but their distance is twice what a
    // float can hold.
    const float most = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        std::vector<float> floats;
        VertexFormat format;
        QuantisationProblem problem;
    };
    // The floats per record follow the format: 3 with {}, 6 with normals, 5 with texture
    // coordinates, 7 with colours. The last case has 5 floats where 3 make a record, so its second
    // record is cut short.
    const Case cases[] = {
        {"an infinite position", {0, 0, 0, inf, 0, 0}, {}, QuantisationProblem::NotFinite},
        {"a NaN normal",
         {0, 0, 0, 0, nan, 1},
         {true, false, false},
         QuantisationProblem::NotFinite},
        {"an infinite texture coordinate",
         {0, 0, 0, 0, -inf},
         {false, true, false},
         QuantisationProblem::NotFinite},
        {"a NaN colour",
         {0, 0, 0, 1, 1, nan, 1},
         {false, false, true},
         QuantisationProblem::NotFinite},
        {"positions wider apart than a float reaches",
         {-most, 0, 0, most, 0, 0},
         {},
         QuantisationProblem::RangeTooLarge},
        {"half a record", {0, 0, 0, 1, 1}, {}, QuantisationProblem::RecordsUneven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuantisedVertices packed = quantiseVertices(c.floats, c.format);
        EXPECT_EQ(packed.problem, c.problem);
        EXPECT_TRUE(packed.bytes.empty());
    }
}

} // namespace
} // namespace tessarin::test
