// The axis conversion: Z-up to Y-up by a quarter turn, sign bit only, once, inside the arrays.
#include "reader/axis_conversion.h"
#include "tests/reader/reader_test_support.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace tessarin::test {
namespace {

// Works on the bit pattern because == treats -0 and +0 as equal and never finds a NaN equal to
// itself.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// An exact comparison, with no tolerance. A turn that computed 0 - y instead of flipping the sign
// would give +0 for y = 0 and fail here against -0.0F.
void expectSameBits(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_EQ(bits(actual.x), bits(expected.x));
    EXPECT_EQ(bits(actual.y), bits(expected.y));
    EXPECT_EQ(bits(actual.z), bits(expected.z));
}

// Each position and normal goes from (x, y, z) to (x, z, -y), so the vertex (1, 2, 3) must come
// out as (1, 3, -2). Texture vertices lie in texture space and have no up axis to turn.
TEST(AxisConversion, TurnsPositionsAndNormalsAndLeavesTextureVertices) {
    Mesh mesh;
    mesh.numVertices = 1;
    mesh.numFaces = 1;
    mesh.numTexVertices = 1;
    mesh.vertices = std::vector<Vec3f>{{1, 2, 3}};
    mesh.faceNormals = std::vector<Vec3f>{{0, 0, 1}};
    mesh.cornerNormals = std::vector<CornerNormals>{{{1, 0, 0}, {0, 1, 0}, {0, -0.0F, 1}}};
    mesh.texVertices = std::vector<Vec3f>{{0.25F, 0.5F, 0.75F}};
    mesh.faces = std::vector<MeshFace>{{0, 1, 2, 5}};
    mesh.texFaces = std::vector<TexFace>{{3, 4, 5}};
    convertAxes(mesh);
    expectSameBits((*mesh.vertices)[0], {1, 3, -2});
    expectSameBits((*mesh.faceNormals)[0], {0, 1, -0.0F});
    expectSameBits((*mesh.cornerNormals)[0].a, {1, 0, -0.0F});
    expectSameBits((*mesh.cornerNormals)[0].b, {0, 0, -1});
    expectSameBits((*mesh.cornerNormals)[0].c, {0, 1, 0.0F}); // -0 becomes +0
    expectSameBits((*mesh.texVertices)[0], {0.25F, 0.5F, 0.75F});
    // The turn changes values but moves no entry, so the indices in faces and texFaces must stay
    // as they were.
    EXPECT_EQ((*mesh.faces)[0].c, 2);
    EXPECT_EQ((*mesh.texFaces)[0].a, 3);
}

TEST(AxisConversion, FlipsOnlyTheSignBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The smallest denormal would be lost if the conversion ran through arithmetic that flushes
    // denormals to zero.
    Mesh mesh;
    mesh.numVertices = 3;
    // The values under test sit in y, the only component whose sign changes; after the turn they
    // are found in z.
    mesh.vertices = std::vector<Vec3f>{{0, nan, 1}, {0, -inf, 1}, {0, tiny, 1}};
    convertAxes(mesh);
    // The NaN's payload must survive too, so the expected bits are the input's with the top one
    // toggled. For the denormal below that is 0x00000001 turning into 0x80000001.
    EXPECT_EQ(bits((*mesh.vertices)[0].z), bits(nan) ^ 0x8000'0000U);
    EXPECT_EQ((*mesh.vertices)[1].z, inf);
    EXPECT_EQ(bits((*mesh.vertices)[2].z), bits(tiny) ^ 0x8000'0000U);
}

// The counts come from the file and may exceed what was stored. A loop bounded by 1000 instead of
// the array's size would run past the single vertex.
TEST(AxisConversion, CountsBeyondTheArraysStayInside) {
    Mesh mesh;
    mesh.numVertices = 1000;
    mesh.numFaces = 1000;
    mesh.vertices = std::vector<Vec3f>{{1, 2, 3}};
    // Present but empty, which is not the same as absent: there is a list to visit and no entry in
    // it.
    mesh.faceNormals = std::vector<Vec3f>{};
    mesh.cornerNormals = std::vector<CornerNormals>(2);
    convertAxes(mesh);
    expectSameBits((*mesh.vertices)[0], {1, 3, -2});
    EXPECT_EQ(mesh.cornerNormals->size(), 2U);
}

// A count given again smaller after its list (or negative) leaves entries the writers still
// read through the faces: each of them is turned like the rest, so no position stays in the
// file's axes while its neighbours are turned.
TEST(AxisConversion, EntriesPastACountThatShrankAreTurnedToo) {
    // The three arrays below keep their sizes while the count is too small, zero or negative.
    // Bounding the loop by the count would leave vertices 1 and 2 unturned for a count of 1.
    for (const std::int32_t count : {1, 0, -4}) {
        SCOPED_TRACE(count);
        Mesh mesh;
        mesh.numVertices = count;
        mesh.numFaces = count;
        mesh.vertices = std::vector<Vec3f>{{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
        mesh.faceNormals = std::vector<Vec3f>{{0, 0, 1}, {0, 0, 1}};
        mesh.cornerNormals = std::vector<CornerNormals>(2, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        convertAxes(mesh);
        for (const Vec3f& vertex : *mesh.vertices) {
            expectSameBits(vertex, {0, 2, -1});
        }
        for (std::size_t i = 0; i < 2; ++i) {
            expectSameBits((*mesh.faceNormals)[i], {0, 1, -0.0F});
            expectSameBits((*mesh.cornerNormals)[i].c, {0, 1, -0.0F});
        }
    }
}

// Goes through the reader rather than calling convertAxes, so it also shows that a read turns the
// mesh exactly once: a second turn would make the corner normal (1, 3, -2) into (1, -2, -3).
TEST(AxisConversion, ConvertsWhicheverOfPositionsAndNormalsAFileHas) {
    const std::string normalsOnly = "*MESH_NUMFACES 1 *MESH_NORMALS { *MESH_FACENORMAL 0 0 0 1 "
                                    "*MESH_VERTEXNORMAL 0 1 2 3 *MESH_VERTEXNORMAL 1 1 2 3 "
                                    "*MESH_VERTEXNORMAL 2 1 2 3 }";
    EXPECT_EQ(describe(readText(normalsOnly)),
              "V0 F1 TV0 TF0 v- f- sg- fn[(0 1 -0)] cn[{(1 3 -2)(1 3 -2)(1 3 -2)}] tv- tf-");
    // The opposite mix: positions with neither normals nor texture vertices, so the conversion has
    // to cope with each list being absent by itself.
    const Mesh positionsOnly = readPath(examplePath("positions_only.ase"));
    ASSERT_TRUE(positionsOnly.vertices.has_value());
    EXPECT_FALSE(positionsOnly.hasNormals());
    EXPECT_FALSE(positionsOnly.texVertices.has_value());
    // *MESH_VERTEX    0	-3.6134	15.4849	4.3966
    expectSameBits(
        (*positionsOnly.vertices)[0],
        {static_cast<float>(-3.6134), static_cast<float>(4.3966), static_cast<float>(-15.4849)});
}

} // namespace
} // namespace tessarin::test
