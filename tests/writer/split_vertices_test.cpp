// The split indexed layout: one output vertex per distinct corner, numbered in order of first use.
#include "writer/indexed_array_writer.h"
#include "writer/split_vertices.h"

#include "bench/corner_keys.h"
#include "bench/synthetic_mesh.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/support/index_widths.h"
#include "tests/support/test_meshes.h"
#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tessarin::test {
namespace {

LayoutOptions splitting() {
    LayoutOptions options;
    options.splitVertices = true;
    return options;
}

std::string splitArrays(const Mesh& mesh) {
    return renderWith(writeIndexedArrays, mesh, splitting());
}

// The number of elements in the block of the named array: the lines from its header to its close.
long elementsOf(const std::string& text, const std::string& array) {
    const std::size_t header = text.find(" " + array + "[] = {\r\n");
    if (header == std::string::npos) {
        return -1;
    }
    const std::size_t first = text.find('\n', header) + 1;
    const std::size_t close = text.find("\t};\r\n", first);
    long lines = 0;
    for (std::size_t at = first; at <= close; at = text.find('\n', at) + 1) {
        ++lines;
    }
    // The close stands on the last element's line; right after the header there is none.
    return close == first ? 0 : lines;
}

TEST(SplitVertices, CubeHasOneVertexPerDistinctCorner) {
    struct Row {
        std::string title;
        Mesh mesh;
        long vertices;
    };
    Mesh apartWithoutTexture = makeBox(BoxCorners::SidesApart);
    removeTexture(apartWithoutTexture);
    Mesh positionsOnly = makeBox(BoxCorners::VerticesAgree);
    removeNormals(positionsOnly);
    removeTexture(positionsOnly);
    const std::vector<Row> rows = {
        {"hard edges and a texture square on each side", makeBox(BoxCorners::SidesApart), 24},
        {"hard edges alone", apartWithoutTexture, 24},
        {"every corner of a vertex alike", makeBox(BoxCorners::VerticesAgree), 8},
        {"positions alone", positionsOnly, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(SplitVertices(row.mesh, row.mesh.numFaces).count(), row.vertices);
        const std::string text = splitArrays(row.mesh);
        EXPECT_EQ(elementsOf(text, "Varray"), row.vertices);
        if (row.mesh.hasNormals()) {
            EXPECT_EQ(elementsOf(text, "Narray"), row.vertices);
            EXPECT_EQ(elementsOf(text, "VNarray"), row.vertices);
        }
        if (row.mesh.hasTexture()) {
            EXPECT_EQ(elementsOf(text, "TCarray"), row.vertices);
        }
        EXPECT_EQ(elementsOf(text, "Farray"), 12);
    }
}

using ReferenceKey =
    std::tuple<std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t>;

// The key of a corner of a mesh whose lists are as long as its faces, or absent: file vertex,
// normal bits, texture vertex, a part the mesh lacks zero.
ReferenceKey referenceKey(const Mesh& mesh, std::size_t face, int corner) {
    const Vec3f normal =
        mesh.hasNormals() ? cornerOf((*mesh.cornerNormals)[face], corner) : Vec3f{};
    return {cornerOf((*mesh.faces)[face], corner), std::bit_cast<std::uint32_t>(normal.x),
            std::bit_cast<std::uint32_t>(normal.y), std::bit_cast<std::uint32_t>(normal.z),
            mesh.hasTexture() ? cornerOf((*mesh.texFaces)[face], corner) : 0};
}

// Random faces over few vertices, normals and texture vertices, so that corners often agree in
// some parts and not in others; enough of them that the table grows several times.
Mesh randomMesh(std::uint32_t seed, int faceCount) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> vertex(0, 99);
    std::uniform_int_distribution<std::int32_t> texVertex(0, 9);
    const std::vector<Vec3f> normals = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -0.0F}, {0, 0, 0}};
    std::uniform_int_distribution<std::size_t> normal(0, normals.size() - 1);
    Mesh mesh;
    mesh.numFaces = faceCount;
    mesh.numVertices = 100;
    mesh.vertices.emplace(100);
    mesh.faces.emplace();
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    mesh.texVertices.emplace(10);
    mesh.texFaces.emplace();
    for (int i = 0; i < faceCount; ++i) {
        mesh.faces->push_back({vertex(random), vertex(random), vertex(random), 1});
        mesh.faceNormals->push_back(normals[normal(random)]);
        mesh.cornerNormals->push_back(
            {normals[normal(random)], normals[normal(random)], normals[normal(random)]});
        mesh.texFaces->push_back({texVertex(random), texVertex(random), texVertex(random)});
    }
    return mesh;
}

// The part of a corner key that tells the corners of a mesh apart, the others being alike.
enum class KeyPart { Vertex, TexVertex, NormalX, NormalY, NormalZ };

// Every corner a key of its own, counting up in the one part: the table must spread keys that
// differ in any one part alone.
Mesh distinctInOnePart(KeyPart part, std::int32_t faceCount) {
    Mesh mesh;
    mesh.numFaces = faceCount;
    mesh.faces.emplace(static_cast<std::size_t>(faceCount));
    mesh.faceNormals.emplace(static_cast<std::size_t>(faceCount));
    mesh.cornerNormals.emplace(static_cast<std::size_t>(faceCount));
    mesh.texVertices.emplace();
    mesh.texFaces.emplace(static_cast<std::size_t>(faceCount));
    std::int32_t count = 0;
    for (std::size_t face = 0; face < mesh.faces->size(); ++face) {
        MeshFace& corners = (*mesh.faces)[face];
        TexFace& texCorners = (*mesh.texFaces)[face];
        CornerNormals& normals = (*mesh.cornerNormals)[face];
        for (auto [vertex, texVertex, normal] : {std::tie(corners.a, texCorners.a, normals.a),
                                                 std::tie(corners.b, texCorners.b, normals.b),
                                                 std::tie(corners.c, texCorners.c, normals.c)}) {
            const auto bits = std::bit_cast<float>(++count);
            vertex = part == KeyPart::Vertex ? count : 0;
            texVertex = part == KeyPart::TexVertex ? count : 0;
            normal = {part == KeyPart::NormalX ? bits : 0.0F,
                      part == KeyPart::NormalY ? bits : 0.0F,
                      part == KeyPart::NormalZ ? bits : 0.0F};
        }
    }
    return mesh;
}

// The mesh read from a file of corner keys, every corner a key of its own.
Mesh cornerKeyMesh(bench::CornerKeys kind, std::int64_t faces) {
    const std::string text = bench::cornerKeyFile(kind, faces);
    TextSource source(text, TextSource::kDefaultChunkSize);
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

struct NumberingCase {
    std::string title;
    Mesh mesh;
};

// Meshes whose keys repeat in some parts and not in others, whose every corner is a key of its
// own, and whose keys are crafted to collide in a fixed hash, or in a hash blind to any one part.
std::vector<NumberingCase> numberingCases() {
    std::vector<NumberingCase> cases;
    for (const int faceCount : {1, 7, 300, 40000}) {
        cases.push_back({"random mesh of " + std::to_string(faceCount) + " faces",
                         randomMesh(static_cast<std::uint32_t>(faceCount), faceCount)});
    }
    cases.push_back({"smooth torus", bench::torusMesh(60, 30)});
    cases.push_back({"corner keys colliding in a fixed hash",
                     cornerKeyMesh(bench::CornerKeys::Colliding, 20000)});
    cases.push_back({"random corner keys", cornerKeyMesh(bench::CornerKeys::Random, 20000)});
    for (const auto& [part, name] :
         {std::pair{KeyPart::Vertex, "file vertex"},
          std::pair{KeyPart::TexVertex, "texture vertex"}, std::pair{KeyPart::NormalX, "normal x"},
          std::pair{KeyPart::NormalY, "normal y"}, std::pair{KeyPart::NormalZ, "normal z"}}) {
        cases.push_back({std::string("keys differing in the ") + name + " alone",
                         distinctInOnePart(part, 20000)});
    }
    return cases;
}

// Against a plain map of keys: two corners share an output vertex exactly when their file vertex,
// normal bits and texture vertex agree, and the vertices are numbered as they are first met.
TEST(SplitVertices, CornersShareAVertexExactlyWhenTheyAgree) {
    for (const NumberingCase& row : numberingCases()) {
        SCOPED_TRACE(row.title);
        const Mesh& mesh = row.mesh;
        const SplitVertices split(mesh, mesh.numFaces);
        std::map<ReferenceKey, std::int64_t> numbers;
        for (std::int64_t face = 0; face < mesh.numFaces; ++face) {
            for (int corner = 0; corner < 3; ++corner) {
                const ReferenceKey key = referenceKey(mesh, static_cast<std::size_t>(face), corner);
                const auto [entry, unused] =
                    numbers.emplace(key, static_cast<std::int64_t>(numbers.size()));
                ASSERT_EQ(split.vertexOf(face, corner), entry->second)
                    << "face " << face << " corner " << corner;
                const CornerKey& kept = split.key(entry->second);
                EXPECT_EQ(kept.vertex, std::get<0>(key));
                EXPECT_EQ(kept.texVertex, std::get<4>(key));
            }
        }
        EXPECT_EQ(split.count(), static_cast<std::int64_t>(numbers.size()));
    }
}

// The table looks at a few slots per corner, growth included, whatever the keys: keys a file
// crafts against a fixed hash would make each corner walk one cluster of all earlier keys, and a
// hash blind to one part would do the same to keys differing in it alone. A table at most half
// full takes under three on average when every corner is new; the hash is keyed at random, and a
// run of tens of thousands of keys above four is beyond all likelihood, while the smallest meshes
// get the table's smallest size in slots to spare. Every new key takes one slot at least.
TEST(SplitVertices, WorkStaysWithinAFewSlotsPerCorner) {
    constexpr std::int64_t kSlotsPerCorner = 4;
    constexpr std::int64_t kSpareSlots = 64;
    for (const NumberingCase& row : numberingCases()) {
        SCOPED_TRACE(row.title);
        const SplitVertices split(row.mesh, row.mesh.numFaces);
        const std::int64_t corners = std::int64_t{row.mesh.numFaces} * 3;
        EXPECT_GE(split.slotsVisited(), split.count());
        EXPECT_LE(split.slotsVisited(), kSlotsPerCorner * corners + kSpareSlots);
    }
}

// Bits, not ==: a normal of -0 is another normal than +0, a NaN the same as one of its bits.
TEST(SplitVertices, NormalsAreToldApartByTheirBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto otherNan = std::bit_cast<float>(std::bit_cast<std::uint32_t>(nan) | 1);
    struct Row {
        std::string title;
        float first;
        float second;
        std::int64_t vertices;
    };
    const std::vector<Row> rows = {
        {"equal", 0.5F, 0.5F, 3},
        {"zeros of both signs", 0.0F, -0.0F, 6},
        {"NaNs of the same bits", nan, nan, 3},
        {"NaNs of other bits", nan, otherNan, 6},
        {"neighbouring floats", 0.5F, std::nextafter(0.5F, 1.0F), 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        Mesh mesh;
        mesh.numFaces = 2;
        mesh.faces = {{0, 1, 2, 1}, {0, 1, 2, 1}};
        const Vec3f first = {row.first, 1, 0};
        const Vec3f second = {row.second, 1, 0};
        mesh.faceNormals = {{0, 0, 1}, {0, 0, 1}};
        mesh.cornerNormals = CornerList{{first, first, first}, {second, second, second}};
        EXPECT_EQ(SplitVertices(mesh, mesh.numFaces).count(), row.vertices);
    }
}

// Faces 0 and 1 share vertices 1 and 2 with other normals and texture coordinates: each corner
// gets its own output vertex. Face 2 repeats the corners of face 0 but for corner c's texture
// vertex: two corners join vertices 0 and 1, the third is new. File vertex 4 is used by no face
// and is left out. The flat normals stand at each face's corner c.
TEST(SplitVertices, EveryCornerDrawsWithItsOwnValues) {
    Mesh mesh;
    mesh.numFaces = 3;
    mesh.numVertices = 5;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}};
    mesh.faces = {{0, 1, 2, 1}, {1, 3, 2, 1}, {0, 1, 2, 1}};
    mesh.faceNormals = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
    mesh.cornerNormals = CornerList{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
                                    {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}},
                                    {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}};
    mesh.texVertices = {{0, 0, 0}, {0.5F, 0, 0}, {0, 0.5F, 0}, {1, 1, 0}, {0.25F, 0.75F, 0}};
    mesh.texFaces = {{0, 1, 2}, {4, 3, 0}, {0, 1, 3}};
    EXPECT_EQ(splitArrays(mesh), linesOf({
                                     "\t//Setting up arrays",
                                     "",
                                     "\t//Index Array",
                                     "\tGLubyte Farray[] = {",
                                     "\t0,1,2,",
                                     "\t3,4,5,",
                                     "\t0,1,6\t};",
                                     "\t//Vertex Array",
                                     "\tdouble Varray[] = {",
                                     "\t0.,0.,0.,",
                                     "\t1.,0.,0.,",
                                     "\t0.,1.,0.,",
                                     "\t1.,0.,0.,",
                                     "\t1.,1.,0.,",
                                     "\t0.,1.,0.,",
                                     "\t0.,1.,0.\t};",
                                     "\t//Use this array if you have FLAT SHADING",
                                     "\tdouble Narray[] = {",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,1.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,-1.,",
                                     "\t0.,1.,0.\t};",
                                     "\t//Use this array if you have SMOOTH SHADING",
                                     "\tdouble VNarray[] = {",
                                     "\t1.,0.,0.,",
                                     "\t2.,0.,0.,",
                                     "\t3.,0.,0.,",
                                     "\t4.,0.,0.,",
                                     "\t5.,0.,0.,",
                                     "\t6.,0.,0.,",
                                     "\t3.,0.,0.\t};",
                                     "\t//Texture Coordinate array",
                                     "\tdouble TCarray[] = {",
                                     "\t0.,0.,",
                                     "\t0.5,0.,",
                                     "\t0.,0.5,",
                                     "\t0.25,0.75,",
                                     "\t1.,1.,",
                                     "\t0.,0.,",
                                     "\t1.,1.\t};",
                                     " ",
                                     "",
                                     "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                     "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                     "\tglEnableClientState(GL_NORMAL_ARRAY);",
                                     "\tglNormalPointer( GL_DOUBLE, 0, VNarray);",
                                     "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                                     "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                                     "\tglDrawElements( GL_TRIANGLES,9,GL_UNSIGNED_BYTE, Farray);",
                                     "",
                                 }));
}

// Three file vertices, but every corner its own normal: the output vertices, not the file's,
// decide the index type.
TEST(SplitVertices, IndexTypeFollowsTheOutputVertices) {
    // Three output vertices a face: 255, 258, 65535 and 65538 of them.
    for (const std::int32_t faces : {85, 86, 21845, 21846}) {
        SCOPED_TRACE(faces);
        Mesh mesh;
        mesh.numFaces = faces;
        mesh.numVertices = 3;
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.faces.emplace();
        mesh.faceNormals.emplace();
        mesh.cornerNormals.emplace();
        for (std::int32_t face = 0; face < faces; ++face) {
            const auto normal = [&](int corner) {
                return Vec3f{static_cast<float>(face * 3 + corner), 0, 1};
            };
            mesh.faces->push_back({0, 1, 2, 1});
            mesh.faceNormals->push_back({0, 0, 1});
            mesh.cornerNormals->push_back({normal(0), normal(1), normal(2)});
        }
        const std::string text = splitArrays(mesh);
        const std::int32_t vertices = faces * 3;
        EXPECT_NE(text.find(fragmentIndexArrayHeader(vertices)), std::string::npos);
        const std::int32_t last = vertices - 1;
        EXPECT_NE(text.find("\t" + std::to_string(last - 2) + "," + std::to_string(last - 1) + "," +
                            std::to_string(last) + "\t};\r\n"),
                  std::string::npos);
        EXPECT_TRUE(text.ends_with(fragmentDrawCallEnd(vertices)));
        EXPECT_EQ(elementsOf(text, "Varray"), vertices);
    }
}

// Indices outside the vertices and texture vertices, a face count beyond the face list, and
// normals and texture faces fewer than faces: every corner reads as the other layouts read it
// (outside an array as zero, a face beyond the lists as a zero face), and the index array names
// only vertices the arrays hold.
TEST(SplitVertices, LookupsOutsideArraysReadAsZeroAndIndicesStayInside) {
    Mesh mesh;
    mesh.numFaces = 4;
    mesh.numVertices = 3;
    mesh.vertices = {{1, 2, 3}};
    mesh.faces = {{-1, 2, 5, 0}, {INT32_MIN, 1, INT32_MAX, 0}};
    mesh.faceNormals = {{7, 7, 7}};
    mesh.cornerNormals = CornerList{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
    mesh.texVertices = {{0.5F, 0.25F, 0}};
    mesh.texFaces = {{3, 0, 0}};
    EXPECT_EQ(splitArrays(mesh), linesOf({
                                     "\t//Setting up arrays",
                                     "",
                                     "\t//Index Array",
                                     "\tGLubyte Farray[] = {",
                                     "\t0,1,2,",
                                     "\t3,4,5,",
                                     "\t6,6,6,",
                                     "\t6,6,6\t};",
                                     "\t//Vertex Array",
                                     "\tdouble Varray[] = {",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t1.,2.,3.\t};",
                                     "\t//Use this array if you have FLAT SHADING",
                                     "\tdouble Narray[] = {",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t7.,7.,7.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.\t};",
                                     "\t//Use this array if you have SMOOTH SHADING",
                                     "\tdouble VNarray[] = {",
                                     "\t1.,1.,1.,",
                                     "\t2.,2.,2.,",
                                     "\t3.,3.,3.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.,",
                                     "\t0.,0.,0.\t};",
                                     "\t//Texture Coordinate array",
                                     "\tdouble TCarray[] = {",
                                     "\t0.,0.,",
                                     "\t0.5,0.25,",
                                     "\t0.5,0.25,",
                                     "\t0.5,0.25,",
                                     "\t0.5,0.25,",
                                     "\t0.5,0.25,",
                                     "\t0.5,0.25\t};",
                                     " ",
                                     "",
                                     "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                     "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                     "\tglEnableClientState(GL_NORMAL_ARRAY);",
                                     "\tglNormalPointer( GL_DOUBLE, 0, VNarray);",
                                     "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                                     "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                                     "\tglDrawElements( GL_TRIANGLES,12,GL_UNSIGNED_BYTE, Farray);",
                                     "",
                                 }));
}

// A face count far beyond the lists: its faces share one vertex, whatever their number.
TEST(SplitVertices, FacesPastTheListsShareOneVertex) {
    Mesh mesh = oneFaceMesh();
    const SplitVertices split(mesh, INT32_MAX);
    EXPECT_EQ(split.count(), 4);
    EXPECT_EQ(split.vertexOf(1, 0), 3);
    EXPECT_EQ(split.vertexOf(INT32_MAX - 1, 2), 3);
    EXPECT_EQ(split.key(3), CornerKey{});
}

// Without faces there are no output vertices: a fragment keeps the shape of the classic one,
// with empty blocks, and a unit declares no array and draws nothing.
TEST(SplitVertices, NoFacesGiveNoVertices) {
    Mesh mesh = oneFaceMesh();
    removeTexture(mesh);
    removeNormals(mesh);
    mesh.numFaces = 0;
    EXPECT_EQ(splitArrays(mesh), linesOf({
                                     "\t//Setting up arrays",
                                     "",
                                     "\t//Index Array",
                                     "\tGLubyte Farray[] = {",
                                     "\t};",
                                     "\t//Vertex Array",
                                     "\tdouble Varray[] = {",
                                     "\t};",
                                     " ",
                                     "",
                                     "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                     "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                     "\tglDrawElements( GL_TRIANGLES,0,GL_UNSIGNED_BYTE, Farray);",
                                     "",
                                 }));
    LayoutOptions wrapped = splitting();
    wrapped.wrapName = "drawIt";
    const std::string unit = renderWith(writeIndexedArrays, mesh, wrapped);
    EXPECT_EQ(unit.find("[] = {"), std::string::npos);
    EXPECT_TRUE(unit.ends_with("void drawIt()\r\n{\r\n}\r\n"));
}

} // namespace
} // namespace tessarin::test
