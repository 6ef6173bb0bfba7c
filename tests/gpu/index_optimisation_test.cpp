// The index pass on real and generated meshes, measured with meshoptimizer's own analysers: the
// same triangles drawn in every group, the vertex cache and fetch figures against meshoptimizer's
// own passes over the whole mesh, one result for every thread count, and the lists it refuses.
#include "mesh/index_optimisation.h"
#include "tests/gpu/gpu_meshes.h"

#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

// The number of entries in the simulated vertex cache. Both the result and the reference are
// measured with it, so their ratios compare.
constexpr unsigned kCacheSize = 16;
constexpr double kWithinTwoPercent = 1.02;
// An overfetch up to this value passes even where the reference does better, see
// expectNearMeshoptimizer.
constexpr double kMostOverfetch = 1.05;
constexpr float kOverdrawThreshold = 1.05F;

IndexedTriangles trianglesOf(const GpuMesh& mesh) {
    const InterleavedVertices& v = mesh.vertices;
    return {v.indices, v.vertexCount(), mesh.groups, v.floats, v.format.floatsPerVertex()};
}

// The average number of vertices transformed per triangle: 3 when no corner is ever found in the
// cache, near 0.5 at best on a large regular grid. The two zeros switch off the limits on warp and
// primitive group size, leaving a plain cache.
double acmrOf(std::span<const std::uint32_t> indices, std::size_t vertexCount) {
    return static_cast<double>(
        meshopt_analyzeVertexCache(indices.data(), indices.size(), vertexCount, kCacheSize, 0, 0)
            .acmr);
}

// Bytes fetched relative to the size of the vertices used, so 1 is ideal. Only the vertex count
// and stride are taken from v, never its floats, so the same v serves for renumbered indices.
double overfetchOf(std::span<const std::uint32_t> indices, const InterleavedVertices& v) {
    return static_cast<double>(meshopt_analyzeVertexFetch(indices.data(), indices.size(),
                                                          v.vertexCount(), v.format.stride())
                                   .overfetch);
}

// Pixels shaded relative to pixels covered, 1 being ideal. This analyser rasterises the triangles
// and so reads positions: the floats must be in the same numbering as the indices, which is why
// they are passed apart from v. The position has to be the first three floats of each vertex.
double overdrawOf(std::span<const std::uint32_t> indices, std::span<const float> floats,
                  const InterleavedVertices& v) {
    return static_cast<double>(meshopt_analyzeOverdraw(indices.data(), indices.size(),
                                                       floats.data(), v.vertexCount(),
                                                       v.format.stride())
                                   .overdraw);
}

// The triangles of a range as the values of their corners, by bits, corner a first: the sorted
// list is what the range draws, whatever the order of its triangles and the numbering.
using DrawnTriangle = std::vector<std::uint32_t>;
// Comparing bits lets equal NaNs match and tells 0 from -0. Corners aren't rotated to a common
// start, so (4, 1, 5) and (1, 5, 4) count as different triangles. Repeated triangles stay in the
// list, so losing one copy shows too. The range must lie within the indices and hold a multiple of
// three.
std::vector<DrawnTriangle> drawnTriangles(std::span<const std::uint32_t> indices,
                                          std::span<const float> floats,
                                          std::size_t floatsPerVertex, IndexRange range) {
    std::vector<DrawnTriangle> triangles;
    for (std::size_t i = range.first; i < range.first + range.count; i += 3) {
        DrawnTriangle corners;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t at = std::size_t{indices[i + k]} * floatsPerVertex;
            for (std::size_t f = 0; f < floatsPerVertex; ++f) {
                corners.push_back(std::bit_cast<std::uint32_t>(floats[at + f]));
            }
        }
        triangles.push_back(std::move(corners));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// Every group draws the same triangles from the renumbered vertices; the remap is a
// permutation; the new indices use the vertices in the order of their numbers.
void expectSameTriangles(const GpuMesh& mesh, const OptimisedIndices& result) {
    const InterleavedVertices& v = mesh.vertices;
    // A failed ASSERT leaves only this function; the calling test goes on with its next check.
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.indices.size(), v.indices.size());
    std::vector<std::uint32_t> sorted = result.remap;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, a permutation reads 0, 1, 2 and so on. {2, 0, 1} passes, while {2, 0, 2} sorts
    // to {0, 2, 2} and fails at i = 1.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        ASSERT_EQ(sorted[i], i) << "the remap is no permutation";
    }
    // The lowest number not used so far; an index may be at most this. 0, 1, 2, 2, 1, 3 passes,
    // with nextNew going 1, 2, 3, 3, 3, 4, but a list starting 0, 2 fails because 2 is above 1.
    std::uint32_t nextNew = 0;
    for (const std::uint32_t index : result.indices) {
        ASSERT_LE(index, nextNew) << "a vertex used before those numbered below it";
        nextNew = std::max(nextNew, index + 1);
    }
    const std::size_t floatsPerVertex = v.format.floatsPerVertex();
    // The remap gives the new number of each old vertex. Moving the records by it lets the new
    // indices be resolved to values, which are then compared with the values behind the old
    // indices.
    const std::vector<float> renumbered =
        remapVertexRecords<float>(v.floats, floatsPerVertex, result.remap);
    std::vector<IndexRange> groups = mesh.groups;
    if (groups.empty()) {
        groups.push_back({0, v.indices.size()});
    }
    // The same range is read from both lists, so a triangle that moved into another group fails
    // here even if the whole list still draws the same surface.
    for (const IndexRange& group : groups) {
        EXPECT_EQ(drawnTriangles(result.indices, renumbered, floatsPerVertex, group),
                  drawnTriangles(v.indices, v.floats, floatsPerVertex, group))
            << "group at " << group.first;
    }
}

// meshoptimizer's own passes over the whole list, groups ignored: the cache order (then the
// overdraw order), then the fetch numbering.
struct Reference {
    std::vector<std::uint32_t> indices;
    std::vector<float> floats;
};
// The steps depend on each other. The overdraw pass expects a list already in cache order, and the
// fetch numbering follows the first use of each vertex, so it has to come after the last
// reordering.
Reference referenceOrder(const InterleavedVertices& v, IndexOrder order) {
    Reference reference;
    std::vector<std::uint32_t> ordered(v.indices.size());
    meshopt_optimizeVertexCache(ordered.data(), v.indices.data(), v.indices.size(),
                                v.vertexCount());
    if (order == IndexOrder::VertexCacheAndOverdraw) {
        // The threshold of 1.05 lets this pass worsen the cache ratio by up to about 5 percent in
        // exchange for less overdraw.
        meshopt_optimizeOverdraw(ordered.data(), ordered.data(), ordered.size(), v.floats.data(),
                                 v.vertexCount(), v.format.stride(), kOverdrawThreshold);
    }
    std::vector<std::uint32_t> remap(v.vertexCount());
    meshopt_optimizeVertexFetchRemap(remap.data(), ordered.data(), ordered.size(), v.vertexCount());
    reference.indices.resize(ordered.size());
    meshopt_remapIndexBuffer(reference.indices.data(), ordered.data(), ordered.size(),
                             remap.data());
    // Vertices in no triangle have no number in this remap and their records are skipped, so the
    // zeros from resize stay at the end of the list.
    reference.floats.resize(v.floats.size());
    meshopt_remapVertexBuffer(reference.floats.data(), v.floats.data(), v.vertexCount(),
                              v.format.stride(), remap.data());
    return reference;
}

// Measures the result and the reference with the same analysers. The bounds are one-sided: a
// result better than the reference always passes. With a reference ratio of 0.70, up to 0.714 is
// accepted.
void expectNearMeshoptimizer(const GpuMesh& mesh, IndexOrder order,
                             const OptimisedIndices& result) {
    const InterleavedVertices& v = mesh.vertices;
    const Reference reference = referenceOrder(v, order);
    const double acmr = acmrOf(result.indices, v.vertexCount());
    const double referenceAcmr = acmrOf(reference.indices, v.vertexCount());
    EXPECT_LE(acmr, referenceAcmr * kWithinTwoPercent)
        << "before " << acmrOf(v.indices, v.vertexCount());
    const double overfetch = overfetchOf(result.indices, v);
    // The larger bound counts. A reference of 1.01 would allow only 1.0302, so 1.05 applies; a
    // reference of 1.10 allows 1.122.
    EXPECT_LE(overfetch,
              std::max(kMostOverfetch, overfetchOf(reference.indices, v) * kWithinTwoPercent));
    // Overdraw is compared only when the order was asked to reduce it. The floats are renumbered
    // first because the result's indices refer to the new numbers.
    if (order == IndexOrder::VertexCacheAndOverdraw) {
        const std::vector<float> floats =
            remapVertexRecords<float>(v.floats, v.format.floatsPerVertex(), result.remap);
        EXPECT_LE(overdrawOf(result.indices, floats, v),
                  overdrawOf(reference.indices, reference.floats, v) * kWithinTwoPercent);
    }
}

class IndexPassOrder : public ::testing::TestWithParam<IndexOrder> {};

TEST_P(IndexPassOrder, RealMeshesDrawTheSameTrianglesAsWellOrderedAsMeshoptimizerOrdersThem) {
    // Guards the loop below, which would pass without checking anything if few or no models were
    // found.
    ASSERT_GT(realMeshes().size(), 20U);
    for (const GpuMesh& mesh : realMeshes()) {
        SCOPED_TRACE(mesh.name);
        const OptimisedIndices result = optimiseIndices(trianglesOf(mesh), GetParam());
        expectSameTriangles(mesh, result);
        expectNearMeshoptimizer(mesh, GetParam(), result);
    }
}

// The 100k-face torus is cut into slices for the cache order, the 300k-face one for the overdraw
// order too; the shuffled one shares too many vertices across slices and is ordered whole.
TEST_P(IndexPassOrder, LargeMeshesInAnyOrderStayWithinTwoPercentOfMeshoptimizer) {
    // The list holds pointers, so the large meshes aren't copied; they are function statics and
    // outlive the loop.
    for (const GpuMesh* mesh : {&slicedTorus(), &largeTorus(), &shuffledTorus()}) {
        SCOPED_TRACE(mesh->name);
        const OptimisedIndices result = optimiseIndices(trianglesOf(*mesh), GetParam(), 4);
        expectSameTriangles(*mesh, result);
        expectNearMeshoptimizer(*mesh, GetParam(), result);
    }
}

// Runs both tests above once for each order.
INSTANTIATE_TEST_SUITE_P(Orders, IndexPassOrder,
                         ::testing::Values(IndexOrder::VertexCache,
                                           IndexOrder::VertexCacheAndOverdraw));

// A group of ten triangles, one of more than a slice and one of the rest: each keeps its range
// and its triangles, and the result is the same on every number of threads.
TEST(IndexPass, GroupsKeepTheirRangesAndEveryThreadCountGivesTheSameResult) {
    GpuMesh mesh = slicedTorus();
    const std::size_t indexCount = mesh.vertices.indices.size();
    // The torus has 300,000 indices, so the groups hold 10, 70,000 and 29,990 triangles. They
    // touch and cover the whole list, as the pass demands of groups. The mesh is a copy, which
    // leaves the shared torus without groups for the other tests.
    mesh.groups = {{0, 30}, {30, 210'000}, {210'030, indexCount - 210'030}};
    const GpuMesh& shuffled = shuffledTorus();
    // std::as_const gives all three addresses the same type, which the braced list needs to deduce
    // its element type.
    for (const GpuMesh* each : {&std::as_const(mesh), &slicedTorus(), &shuffled}) {
        SCOPED_TRACE(each->name);
        // Only the single-threaded result is checked against the mesh. The others must equal it
        // exactly, which proves the same for them.
        const OptimisedIndices single =
            optimiseIndices(trianglesOf(*each), IndexOrder::VertexCacheAndOverdraw, 1);
        expectSameTriangles(*each, single);
        for (const int threads : {2, 3, 8}) {
            const OptimisedIndices several =
                optimiseIndices(trianglesOf(*each), IndexOrder::VertexCacheAndOverdraw, threads);
            EXPECT_EQ(several.indices, single.indices) << threads;
            EXPECT_EQ(several.remap, single.remap) << threads;
        }
    }
}

// Vertices 0 and 2 are in no triangle: they come after the used ones, 0 before 2.
TEST(IndexPass, UnusedVerticesAreNumberedAfterTheUsedOnesInTheirOrder) {
    const std::vector<std::uint32_t> indices = {4, 1, 5, 1, 3, 5};
    const std::vector<float> positions = {0, 0, 0, 9, 9, 9, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
    const OptimisedIndices result =
        optimiseIndices({indices, 6, {}, positions, 3}, IndexOrder::VertexCacheAndOverdraw);
    ASSERT_TRUE(result.ok());
    // Vertices 1, 3, 4 and 5 are used and share the numbers 0 to 3, so vertex 0 gets 4 and vertex
    // 2 gets 5.
    EXPECT_EQ(result.remap[0], 4U);
    EXPECT_EQ(result.remap[2], 5U);
    // The original triangles in the new numbers. Building them from the result's own remap leaves
    // the pass free to choose which used vertex comes first.
    std::vector<std::uint32_t> expected;
    expected.reserve(indices.size());
    for (const std::uint32_t index : indices) {
        expected.push_back(result.remap[index]);
    }
    // Two triangles in either order, each with its own corners in their own order.
    const std::vector<std::uint32_t> swapped = {expected[3], expected[4], expected[5],
                                                expected[0], expected[1], expected[2]};
    EXPECT_TRUE(result.indices == expected || result.indices == swapped);
}

TEST(IndexPass, NothingToOrderGivesEmptyIndicesAndKeepsTheNumbering) {
    const OptimisedIndices none = optimiseIndices({{}, 0, {}, {}, 3}, IndexOrder::VertexCache);
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.indices.empty());
    EXPECT_TRUE(none.remap.empty());
    // Three vertices but no triangle: with no use to number them by, they keep their own numbers,
    // also under the overdraw order.
    const std::vector<float> positions(9, 0.0F);
    const OptimisedIndices unused =
        optimiseIndices({{}, 3, {}, positions, 3}, IndexOrder::VertexCacheAndOverdraw);
    EXPECT_TRUE(unused.ok());
    EXPECT_EQ(unused.remap, (std::vector<std::uint32_t>{0, 1, 2}));
}

// The vertex count and the number of position floats are given apart from each other, so a case
// can claim sizes that don't fit together.
struct RefusedCase {
    const char* name;
    std::vector<std::uint32_t> indices;
    std::size_t vertexCount;
    std::vector<IndexRange> groups;
    std::size_t positionFloats;
    IndexOrder order;
    IndexProblem problem;
};

TEST(IndexPass, RefusesListsItCannotOrderAndGivesNothing) {
    const std::vector<std::uint32_t> two = {0, 1, 2, 2, 1, 3};
    const auto cache = IndexOrder::VertexCache;
    const auto overdraw = IndexOrder::VertexCacheAndOverdraw;
    // Four vertices need 12 position floats. The groups {0, 4} and {4, 2} join and cover all six
    // indices, so only their counts are at fault. In the gap case the second group starts at 4
    // instead of 3 and also holds just two indices; the expected answer shows that its start is
    // reported rather than its count.
    const RefusedCase cases[] = {
        {"a corner short", {0, 1, 2, 2}, 4, {}, 12, cache, IndexProblem::NotTriangles},
        {"a group not of triangles",
         two,
         4,
         {{0, 4}, {4, 2}},
         12,
         cache,
         IndexProblem::NotTriangles},
        {"a gap between groups",
         two,
         4,
         {{0, 3}, {4, 2}},
         12,
         cache,
         IndexProblem::GroupsNotInOrder},
        {"groups overlapping", two, 4, {{0, 3}, {0, 6}}, 12, cache, IndexProblem::GroupsNotInOrder},
        {"groups ending early", two, 4, {{0, 3}}, 12, cache, IndexProblem::GroupsNotInOrder},
        {"a group past the end",
         two,
         4,
         {{0, 3}, {3, 6}},
         12,
         cache,
         IndexProblem::GroupsNotInOrder},
        {"an index past the vertices", two, 3, {}, 12, cache, IndexProblem::IndexOutOfRange},
        {"no position of the last vertex",
         two,
         4,
         {},
         11,
         overdraw,
         IndexProblem::PositionsMissing},
        {"more vertices than 32 bits number",
         two,
         std::size_t{1} << 33U,
         {},
         12,
         cache,
         IndexProblem::TooManyVertices},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized by the case and not by its vertex count, so 2^33 vertices can be claimed without
        // allocating them. With 11 floats the last of four vertices lacks one coordinate.
        const std::vector<float> positions(c.positionFloats, 0.0F);
        const OptimisedIndices result =
            optimiseIndices({c.indices, c.vertexCount, c.groups, positions, 3}, c.order);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_TRUE(result.indices.empty());
        EXPECT_TRUE(result.remap.empty());
    }
    // The cache order alone reads no position.
    EXPECT_TRUE(optimiseIndices({two, 4, {}, {}, 3}, cache).ok());
}

TEST(IndexPass, IsAvailableInABuildWithMeshoptimizer) {
    EXPECT_TRUE(indexOptimisationAvailable());
}

TEST(RemapVertexRecords, MovesEachRecordWholeToItsNewNumber) {
    const std::vector<std::uint8_t> records = {1, 2, 3, 4, 5, 6};
    const std::vector<std::uint32_t> remap = {2, 0, 1};
    // Record 0 goes to place 2, record 1 to 0 and record 2 to 1. Reading the remap the other way
    // round, as the source of each place, would give 5, 6, 1, 2, 3, 4.
    EXPECT_EQ(remapVertexRecords<std::uint8_t>(records, 2, remap),
              (std::vector<std::uint8_t>{3, 4, 5, 6, 1, 2}));
}

} // namespace
} // namespace tessarin::test
