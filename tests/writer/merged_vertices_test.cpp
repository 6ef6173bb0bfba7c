// The joined buffers of --merge: one layout of the union of the objects' attributes with each
// missing one at its default, each object a range, indices counted from each object's base vertex
// or from the array's first vertex, and the index type that follows from that.
#include "writer/merged_vertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tessarin {
namespace {

// An indexed object of vertexCount vertices whose record is its position (x = the vertex's
// number) and, with colours, red; one face over its first three vertices.
UnitMesh object(std::size_t vertexCount, bool colors) {
    UnitMesh mesh;
    mesh.vertices.indexed = true;
    mesh.vertices.format.colors = colors;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        mesh.vertices.floats.insert(mesh.vertices.floats.end(),
                                    {static_cast<float>(i), 1.0F, 2.0F});
        if (colors) {
            mesh.vertices.floats.insert(mesh.vertices.floats.end(), {1.0F, 0.0F, 0.0F, 1.0F});
        }
    }
    mesh.vertices.indices = {0, 1, 2};
    mesh.vertices.boundsMax = {static_cast<float>(vertexCount - 1), 1.0F, 2.0F};
    mesh.vertices.boundsMin = {0.0F, 1.0F, 2.0F};
    return mesh;
}

TEST(MergedVertices, OneLayoutEachObjectARange) {
    const std::vector<UnitMesh> meshes = {object(3, false), object(4, true)};
    const MergedVertices merged = mergeVertices(meshes, MergedIndexing::FromBaseVertex, "scene");
    const InterleavedVertices& joined = merged.buffers.vertices;
    EXPECT_TRUE(joined.format.colors);
    EXPECT_FALSE(joined.format.normals);
    ASSERT_EQ(joined.vertexCount(), 7U);
    // The first object's vertices take white, the colour that changes nothing.
    const std::array<float, 7> first = {0.0F, 1.0F, 2.0F, 1.0F, 1.0F, 1.0F, 1.0F};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), joined.floats.begin()));
    EXPECT_EQ(joined.floats[3 * 7 + 4], 0.0F) << "the second object keeps its red";
    ASSERT_EQ(merged.ranges.size(), 2U);
    EXPECT_EQ(merged.ranges[1].firstIndex, 3U);
    EXPECT_EQ(merged.ranges[1].indexCount, 3U);
    EXPECT_EQ(merged.ranges[1].baseVertex, 3U);
    EXPECT_EQ(merged.ranges[1].vertexCount, 4U);
    EXPECT_EQ(joined.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(joined.boundsMax.x, 3.0F);

    const MergedVertices absolute = mergeVertices(meshes, MergedIndexing::Absolute, "scene");
    EXPECT_EQ(absolute.buffers.vertices.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

// Two objects of 40000 vertices each: counted from each base vertex every index fits 16 bits;
// counted from the array's start (no base vertex) they need 32.
TEST(MergedVertices, IndexTypeFollowsHowIndicesCount) {
    const std::vector<UnitMesh> meshes = {object(40000, false), object(40000, false)};
    EXPECT_TRUE(mergeVertices(meshes, MergedIndexing::FromBaseVertex, "s").buffers.shortIndices());
    const MergedVertices absolute = mergeVertices(meshes, MergedIndexing::Absolute, "s");
    EXPECT_FALSE(absolute.buffers.shortIndices());
    EXPECT_EQ(absolute.buffers.vertices.indices.back(), 40002U);
    // A small scene stays 16-bit either way.
    const std::vector<UnitMesh> small = {object(3, false), object(3, false)};
    EXPECT_TRUE(mergeVertices(small, MergedIndexing::Absolute, "s").buffers.shortIndices());
}

} // namespace
} // namespace tessarin
