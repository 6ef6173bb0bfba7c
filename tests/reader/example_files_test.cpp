// Every example file reads, from a real file, into the mesh its text describes.
#include "reader/mesh_reader.h"
#include "tests/reader/reader_test_support.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace tessarin::test {
namespace {

// A value as a file line gives it: the nearest double, then the nearest float.
float fromText(double value) {
    return static_cast<float>(value);
}

// A position or normal as the file gives it, after the turn to Y-up: (x, z, -y).
Vec3f turned(double x, double y, double z) {
    return {fromText(x), fromText(z), -fromText(y)};
}

void expectVec(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.x), std::bit_cast<std::uint32_t>(expected.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.y), std::bit_cast<std::uint32_t>(expected.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.z), std::bit_cast<std::uint32_t>(expected.z));
}

void expectFace(const MeshFace& face, MeshFace expected) {
    EXPECT_EQ(face.a, expected.a);
    EXPECT_EQ(face.b, expected.b);
    EXPECT_EQ(face.c, expected.c);
    EXPECT_EQ(face.smoothing, expected.smoothing);
}

struct Example {
    const char* file;
    std::int32_t vertices, faces, texVertices, texFaces;
    bool normals, texture;
    // Spot checks copied from the file's lines: vertex (index, x, y, z as written), face
    // (line number, a, b, c, smoothing).
    int vertexIndex;
    double vx, vy, vz;
    int faceLine;
    MeshFace face;
};

const Example kExamples[] = {
    {"cube.ase", 8, 12, 0, 0, false, false, 7, 1.0, 1.0, 2.0, 1, {3, 1, 0, 2}},
    {"flat_first_face.ase",
     92,
     180,
     121,
     180,
     true,
     true,
     91,
     2.2202,
     271.1152,
     80.6127,
     0,
     {0, 1, 2, -1}},
    {"no_normals.ase",
     92,
     180,
     121,
     180,
     false,
     true,
     0,
     -0.3962,
     -4.2756,
     -3.9569,
     1,
     {0, 2, 3, 1}},
    {"positions_only.ase",
     58,
     112,
     0,
     0,
     false,
     false,
     57,
     3.6134,
     4.5060,
     -4.3966,
     1,
     {0, 2, 3, 1}},
    {"shuffled_indices.ase",
     68,
     132,
     96,
     132,
     true,
     true,
     52,
     44.9612,
     -13.1872,
     -40.8981,
     1,
     {0, 2, 3, 1}},
    {"sphere.ase",
     226,
     448,
     272,
     448,
     true,
     true,
     225,
     108.0537,
     53.3698,
     -14.6481,
     1,
     {0, 2, 3, 1}},
    {"sphere_600_vertices.ase",
     582,
     1160,
     660,
     1160,
     true,
     true,
     581,
     -72.6795,
     35.0708,
     80.6596,
     1,
     {0, 2, 3, 1}},
    {"torus_crlf.ase",
     150,
     300,
     176,
     300,
     true,
     true,
     149,
     -12.4130,
     0.9914,
     4.9859,
     1,
     {11, 1, 0, 1}},
    {"two_objects.ase",
     92,
     180,
     121,
     180,
     true,
     true,
     91,
     33.1417,
     252.7000,
     -28.9389,
     179,
     {91, 81, 90, 2}},
    {"unusual_values.ase",
     68,
     132,
     96,
     132,
     true,
     true,
     6,
     -3.02,
     158.0389,
     -0.3558,
     14,
     {14, 3, 2, 1}},
};

TEST(ExampleFiles, ReadIntoTheCountsAndValuesTheirTextGives) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.file);
        ReadReport report;
        const Mesh mesh = readPath(examplePath(example.file), &report);
        EXPECT_EQ(mesh.numVertices, example.vertices);
        EXPECT_EQ(mesh.numFaces, example.faces);
        EXPECT_EQ(mesh.numTexVertices, example.texVertices);
        EXPECT_EQ(mesh.numTexFaces, example.texFaces);
        EXPECT_EQ(mesh.hasNormals(), example.normals);
        EXPECT_EQ(mesh.hasTexture(), example.texture);
        EXPECT_EQ(report.clampedCounts, 0);
        EXPECT_EQ(report.skippedEntries, 0);
        ASSERT_TRUE(mesh.vertices && mesh.faces);
        ASSERT_EQ(mesh.vertices->size(), static_cast<std::size_t>(example.vertices));
        ASSERT_EQ(mesh.faces->size(), static_cast<std::size_t>(example.faces));
        if (example.normals) {
            EXPECT_EQ(mesh.faceNormals->size(), static_cast<std::size_t>(example.faces));
        }
        expectVec((*mesh.vertices)[static_cast<std::size_t>(example.vertexIndex)],
                  turned(example.vx, example.vy, example.vz));
        expectFace((*mesh.faces)[static_cast<std::size_t>(example.faceLine)], example.face);
    }
}

TEST(ExampleFiles, ReadTheSameFromAFileAndFromMemoryInTinyChunks) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.file);
        EXPECT_EQ(describe(readText(exampleText(example.file), 1)),
                  describe(readPath(examplePath(example.file))));
    }
}

// The cube as a modelling tool writes it in UTF-16 (CR LF line ends, a name with characters
// beyond Latin-1 and beyond the first plane) reads into the mesh of the 8-bit file.
TEST(ExampleFiles, Utf16FilesReadLikeThe8BitFile) {
    const std::string mesh = describe(readPath(examplePath("cube.ase")));
    for (const char* file : {"cube_utf16le.ase", "cube_utf16be.ase"}) {
        SCOPED_TRACE(file);
        ReadReport report;
        EXPECT_EQ(describe(readPath(std::filesystem::path(TESSARIN_TEST_DATA) / file, &report)),
                  mesh);
        EXPECT_EQ(report.clampedCounts, 0);
    }
}

TEST(ExampleFiles, TwoObjectsEndWithTheSecondObject) {
    const Mesh mesh = readPath(examplePath("two_objects.ase"));
    // *MESH_VERTEX    0	-33.1417	186.5061	28.9389 (the first object's vertex 0
    // differs)
    expectVec((*mesh.vertices)[0], turned(-33.1417, 186.5061, 28.9389));
    // *MESH_FACENORMAL 179	0.7145	0.4822	-0.5069, then its corners 91, 81, 90
    expectVec((*mesh.faceNormals)[179], turned(0.7145, 0.4822, -0.5069));
    expectVec((*mesh.cornerNormals)[179].a, turned(0.6020, 0.6011, -0.5256));
    expectVec((*mesh.cornerNormals)[179].c, turned(0.7544, 0.2978, -0.5850));
    // *MESH_TFACE 179	120	109	108 and *MESH_TVERT 120	1.0000	0.0000	0.0000
    EXPECT_EQ((*mesh.texFaces)[179].a, 120);
    EXPECT_EQ((*mesh.texFaces)[179].c, 108);
    expectVec((*mesh.texVertices)[120], {1.0F, 0.0F, 0.0F});
}

TEST(ExampleFiles, ShuffledIndicesLandWhereTheirLinesSay) {
    const Mesh mesh = readPath(examplePath("shuffled_indices.ase"));
    // The list starts with vertex 52 and ends with vertex 8.
    expectVec((*mesh.vertices)[8], turned(113.0591, 59.3703, -43.1444));
    // *MESH_TVERT 34	0.9091	0.7143	0.0000 and *MESH_TFACE 95	57	69	70
    expectVec((*mesh.texVertices)[34], {fromText(0.9091), fromText(0.7143), 0.0F});
    EXPECT_EQ((*mesh.texFaces)[95].a, 57);
    EXPECT_EQ((*mesh.texFaces)[95].b, 69);
    EXPECT_EQ((*mesh.texFaces)[95].c, 70);
    // *MESH_FACENORMAL 0	0.6164	0.7842	0.0711, first corner 0.5261 0.8394 -0.1365
    expectVec((*mesh.faceNormals)[0], turned(0.6164, 0.7842, 0.0711));
    expectVec((*mesh.cornerNormals)[0].a, turned(0.5261, 0.8394, -0.1365));
}

TEST(ExampleFiles, UnusualValuesReadAsTheirNotationSays) {
    const Mesh mesh = readPath(examplePath("unusual_values.ase"));
    const auto& v = *mesh.vertices;
    expectVec(v[7], turned(-2.3546, 157.2176, -1.725610825));          // d exponent
    expectVec(v[15], turned(-4.7086542, 157.7, 4.8205));               // E and D
    EXPECT_TRUE(std::signbit(v[17].x));                                // -0.0
    expectVec(v[18], turned(0.05, 157.9209, -15418832626685507584.0)); // huge, exact
    expectVec(v[21], turned(-2.544657139, 150.3537, -2.9592905));
    // 1.401298464324817e-45 is the smallest float; as z it keeps its value with the sign
    // flipped.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v[27].z), 0x8000'0001U);
    EXPECT_EQ(v[36].z, -fromText(1528256539877061689344.0));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v[52].z), 0U); // -0.0000D+00 turned to +0
    expectVec(v[59], turned(-.0999999940395355224609375, 151.8897, -2.25e20));
    expectVec(v[13], turned(7.0, 152.330236, 3.8066));
    // *MESH_SMOOTHING 1,15 keeps 1; face 31 has no group.
    EXPECT_EQ((*mesh.faces)[14].smoothing, 1);
    EXPECT_EQ((*mesh.faces)[31].smoothing, -1);
    // *MESH_TVERT 5	0.4545	+4.0	0.0000
    expectVec((*mesh.texVertices)[5], {fromText(0.4545), 4.0F, 0.0F});
    // The second block's first corner: -6.99994E-01	-2.25D+20	-0.5845
    expectVec((*mesh.cornerNormals)[1].a, turned(-0.699994, -2.25e20, -0.5845));
    // *MESH_VERTEXNORMAL 63	9473757305448687616.0000	-0.2565	0.1916 in block 128
    expectVec((*mesh.cornerNormals)[128].c, turned(9473757305448687616.0, -0.2565, 0.1916));
}

} // namespace
} // namespace tessarin::test
