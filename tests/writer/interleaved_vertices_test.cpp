// The interleaved records of the buffer targets: layout, sharing, seams, and what lies outside
// the lists.
#include "tests/writer/writer_fixtures.h"
#include "writer/interleaved_vertices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace tessarin::test {
namespace {

// One row of the layout table: a set of attributes and what it must come to. The size is counted
// in floats, while both offsets are in bytes from the start of a record.
struct FormatCase {
    VertexFormat format;
    std::size_t floats;
    std::size_t texCoordOffset;
    std::size_t colorOffset;
};

class VertexFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(VertexFormats, PackTheAttributesInOrder) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(c.format.floatsPerVertex(), c.floats);
    EXPECT_EQ(c.format.stride(), c.floats * sizeof(float));
    // Holds in each row, even those without normals, because the three position floats always come
    // first and take 12 bytes.
    EXPECT_EQ(c.format.normalOffset(), 12U);
    EXPECT_EQ(c.format.texCoordOffset(), c.texCoordOffset);
    EXPECT_EQ(c.format.colorOffset(), c.colorOffset);
}

// An absent attribute takes no room, yet its offset is still defined as the place where it would
// start. With all three present a record is 3 + 3 + 2 + 4 = 12 floats, so texture coordinates
// start at 6 * 4 = 24 bytes and colours at 24 + 8 = 32.
INSTANTIATE_TEST_SUITE_P(Table, VertexFormats,
                         ::testing::Values(FormatCase{{false, false, false}, 3, 12, 12},
                                           FormatCase{{true, false, false}, 6, 24, 24},
                                           FormatCase{{false, true, false}, 5, 12, 20},
                                           FormatCase{{true, true, false}, 8, 24, 32},
                                           FormatCase{{true, true, true}, 12, 24, 32},
                                           FormatCase{{false, false, true}, 7, 12, 12}));

// Two faces of a square sharing the edge 0-2, with one normal and one texture vertex per file
// vertex: four shared vertices.
Mesh squareMesh() {
    Mesh mesh;
    mesh.numFaces = 2;
    mesh.numVertices = 4;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2, 1}, {2, 3, 0, 1}};
    mesh.faceNormals = {{0, 0, 1}, {0, 0, 1}};
    // The same normal at every corner keeps the corners at file vertices 0 and 2 identical in both
    // faces, which sharing depends on.
    const CornerNormals up{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.cornerNormals = CornerList{up, up};
    mesh.numTexVertices = 4;
    mesh.numTexFaces = 2;
    mesh.texVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.texFaces = {{0, 1, 2}, {2, 3, 0}};
    return mesh;
}

// Copies one vertex's floats out of the flat array. With 8 floats per vertex, vertex 2 is floats
// 16 to 23. The vertex must be below vertexCount(), or the iterators run past the end.
std::vector<float> record(const InterleavedVertices& v, std::size_t vertex) {
    const std::size_t n = v.format.floatsPerVertex();
    return {v.floats.begin() + static_cast<std::ptrdiff_t>(vertex * n),
            v.floats.begin() + static_cast<std::ptrdiff_t>((vertex + 1) * n)};
}

TEST(InterleavedVertices, IndexedSharesEqualCornersInOrderOfFirstUse) {
    const InterleavedVertices v = interleaveVertices(squareMesh(), true, false);
    EXPECT_EQ(v.vertexCount(), 4U);
    // Face 1 starts at file vertex 2 and ends at 0, both already written, so only its middle
    // corner adds a record.
    EXPECT_EQ(v.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(record(v, 2), (std::vector<float>{1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(v.drawnCount(), 6U);
}

TEST(InterleavedVertices, PerCornerRepeatsEveryCorner) {
    const InterleavedVertices v = interleaveVertices(squareMesh(), false, false);
    EXPECT_EQ(v.vertexCount(), 6U);
    EXPECT_TRUE(v.indices.empty());
    // Corner 3 is face 1's corner a and corner 2 is face 0's corner c; both are file vertex 2.
    EXPECT_EQ(record(v, 3), record(v, 2));
    EXPECT_EQ(v.drawnCount(), 6U);
}

// One file vertex with two texture vertices is two vertices; so is one with two normals.
TEST(InterleavedVertices, SeamsAndHardEdgesKeepTheirOwnVertices) {
    Mesh seam = squareMesh();
    // Becomes texture vertex 4, though numTexVertices stays 4. Read as zero, it would equal the
    // 0,0 that file vertex 0 already has, and no seam would appear.
    seam.texVertices->push_back({0.5F, 0.5F, 0});
    (*seam.texFaces)[1].c = 4;
    // Face 1's corner c is file vertex 0, which now needs a second record: 4 + 1.
    EXPECT_EQ(interleaveVertices(seam, true, false).vertexCount(), 5U);
    Mesh edge = squareMesh();
    (*edge.cornerNormals)[1].a = {1, 0, 0};
    EXPECT_EQ(interleaveVertices(edge, true, false).vertexCount(), 5U);
    // Bits decide: -0 and +0 are written differently, so they stay apart.
    Mesh zeros = squareMesh();
    (*zeros.cornerNormals)[1].c = {-0.0F, 0, 1};
    // A comparison of float values would find -0 equal to 0 and give 4 here.
    EXPECT_EQ(interleaveVertices(zeros, true, false).vertexCount(), 5U);
}

TEST(InterleavedVertices, FlipVWritesOneMinusV) {
    Mesh mesh = squareMesh();
    (*mesh.texVertices)[0] = {0.25F, 0.125F, 0.5F};
    const InterleavedVertices v = interleaveVertices(mesh, true, true);
    // Floats 6 and 7 follow three of position and three of normal. U is unchanged and V becomes 1
    // - 0.125; these values are exact in binary, so plain equality works.
    EXPECT_EQ(record(v, 0)[6], 0.25F);
    EXPECT_EQ(record(v, 0)[7], 0.875F);
}

TEST(InterleavedVertices, ColoursFollowWithAnAlphaOfOne) {
    Mesh mesh = squareMesh();
    mesh.numColorVertices = 2;
    mesh.numColorFaces = 2;
    mesh.colorVertices = {{1, 0, 0}, {0, 0.5F, 1}};
    mesh.colorFaces = {{0, 0, 1}, {1, 1, 0}};
    const InterleavedVertices v = interleaveVertices(mesh, true, false);
    ASSERT_TRUE(v.format.colors);
    EXPECT_EQ(record(v, 2), (std::vector<float>{1, 1, 0, 0, 0, 1, 1, 1, 0, 0.5F, 1, 1}));
    // Both faces give file vertex 2 colour 1 and file vertex 0 colour 0, so colours split nothing.
    EXPECT_EQ(v.vertexCount(), 4U);
}

// Indices outside the lists read zero records; faces the count claims beyond the list are left
// out, as they would be degenerate at vertex 0.
TEST(InterleavedVertices, OutsideTheListsReadsZeroAndUnlistedFacesAreLeftOut) {
    Mesh mesh = squareMesh();
    mesh.numFaces = 1000000;
    (*mesh.faces)[1].b = 99;
    (*mesh.texFaces)[1].b = -3;
    const InterleavedVertices v = interleaveVertices(mesh, false, false);
    EXPECT_EQ(v.vertexCount(), 6U);
    // Record 4 is face 1's corner b. Its position and texture coordinates read as zero, but its
    // normal is found by face and corner, not by vertex index, and so survives.
    EXPECT_EQ(record(v, 4), (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 0}));
    mesh.numFaces = 1;
    // The smaller of the count and the list's length decides: one face, though two are listed.
    EXPECT_EQ(interleaveVertices(mesh, false, false).vertexCount(), 3U);
}

TEST(InterleavedVertices, BoundsSpanThePositionsWritten) {
    Mesh mesh = squareMesh();
    (*mesh.vertices)[3] = {-2, 5, -7};
    // Vertex 1 is used by no face once face 0 names 3 instead.
    (*mesh.vertices)[1] = {100, 100, 100};
    (*mesh.faces)[0].b = 3;
    // The faces now use file vertices 0, 2 and 3 only, so a bound of 100 would mean the unused
    // vertex had been counted.
    const InterleavedVertices v = interleaveVertices(mesh, true, false);
    EXPECT_EQ(v.boundsMin.x, -2);
    EXPECT_EQ(v.boundsMin.y, 0);
    EXPECT_EQ(v.boundsMin.z, -7);
    EXPECT_EQ(v.boundsMax.x, 1);
    EXPECT_EQ(v.boundsMax.y, 5);
    EXPECT_EQ(v.boundsMax.z, 0);
}

TEST(InterleavedVertices, NoFacesOrNoVerticesGiveNoRecords) {
    Mesh mesh = squareMesh();
    mesh.numFaces = 0;
    EXPECT_EQ(interleaveVertices(mesh, true, false).vertexCount(), 0U);
    Mesh noVertices = squareMesh();
    // Faces and numVertices stay as they were: a missing vertex list gives no records at all,
    // unlike a bad index, which gives a zero position.
    noVertices.vertices.reset();
    const InterleavedVertices v = interleaveVertices(noVertices, false, false);
    EXPECT_EQ(v.vertexCount(), 0U);
    // With nothing to span, the bounds are zeros rather than leftover starting extremes.
    EXPECT_EQ(v.boundsMin.x, 0);
    EXPECT_EQ(v.boundsMax.x, 0);
}

// Records that repeat everywhere: positions shared by many file vertices (so equal records
// come from different indices), a few normals and texture vertices, signed zeros and a NaN
// (told apart by bits), and corners outside the lists (zero records), over many faces.
Mesh repeatingMesh(std::int32_t faces) {
    Mesh mesh;
    mesh.numFaces = faces;
    mesh.numVertices = 40;
    mesh.numTexVertices = 5;
    mesh.numTexFaces = faces;
    std::vector<Vec3f>& vertices = mesh.vertices.emplace();
    for (int i = 0; i < 40; ++i) {
        vertices.push_back({static_cast<float>(i % 7), static_cast<float>(i % 3), 0});
    }
    vertices[5].y = -0.0F;
    mesh.texVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0F, 1, 0}, {0.5F, 0.5F, 0}};
    const Vec3f normals[] = {{0, 0, 1},
                             {0, 1, 0},
                             {0, 0, -0.0F},
                             {1, 0, 0},
                             {std::numeric_limits<float>::quiet_NaN(), 0, 1}};
    std::vector<MeshFace>& faceList = mesh.faces.emplace();
    std::vector<CornerNormals>& corners = mesh.cornerNormals.emplace();
    std::vector<TexFace>& texFaces = mesh.texFaces.emplace();
    mesh.faceNormals.emplace(static_cast<std::size_t>(faces));
    for (std::int32_t f = 0; f < faces; ++f) {
        // Every 97th face names a vertex outside the list, every 89th a texture vertex.
        faceList.push_back(
            {(f * 7) % 40, (f * 13 + 1) % 40, f % 97 == 0 ? 40 + f : (f * 3) % 40, 1});
        corners.push_back({normals[f % 5], normals[(f / 5) % 5], normals[(f / 3) % 2]});
        texFaces.push_back({f % 5, (f / 7) % 5, f % 89 == 0 ? -1 : (f / 2) % 5});
    }
    return mesh;
}

// On several threads, with ranges of any size, the records and numbers are those of one
// thread: every record once, numbered in order of first use.
TEST(InterleavedVertices, ThreadsGiveTheRecordsAndNumbersOfOneThread) {
    const Mesh mesh = repeatingMesh(3001);
    for (const bool indexed : {true, false}) {
        const InterleavedVertices single = interleaveVertices(mesh, indexed, true);
        if (indexed) {
            // The mesh repeats its records, and some of them only far apart.
            ASSERT_LT(single.vertexCount(), 1000U);
            ASSERT_GT(single.vertexCount(), 100U);
        }
        for (const int threads : {2, 3, 8}) {
            for (const std::int64_t perRange : {1, 2, 7, 1000, 0}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, ranges of " +
                             std::to_string(perRange) + (indexed ? ", indexed" : ""));
                const InterleavedVertices shared =
                    interleaveVertices(mesh, indexed, true, TextJobs{threads, perRange});
                ASSERT_EQ(shared.indices, single.indices);
                ASSERT_EQ(shared.floats.size(), single.floats.size());
                EXPECT_EQ(std::memcmp(shared.floats.data(), single.floats.data(),
                                      single.floats.size() * sizeof(float)),
                          0);
            }
        }
    }
}

} // namespace
} // namespace tessarin::test
