// The indexed layout: an index array, per-vertex arrays gathered from the faces, glDrawElements.
#include "writer/indexed_array_writer.h"

#include "tests/support/index_widths.h"
#include "tests/support/worked_example.h"
#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

namespace tessarin::test {
namespace {

std::string indexedArrays(const Mesh& mesh) {
    return render(writeIndexedArrays, mesh);
}

TEST(IndexedArrayWriter, WorkedExampleWithoutNormals) {
    Mesh mesh = oneFaceMesh();
    removeNormals(mesh);
    EXPECT_EQ(indexedArrays(mesh),
              worked_example::storedText(worked_example::indexedArrayLines(false)));
}

// With normals both normal blocks follow Varray: the flat one holds the face normal at corner
// c's vertex only, the smooth one is bound.
TEST(IndexedArrayWriter, WorkedExampleWithNormals) {
    EXPECT_EQ(indexedArrays(oneFaceMesh()),
              worked_example::storedText(worked_example::indexedArrayLines()));
}

// Two faces share vertices 1 and 2 with different corner normals and texture coordinates:
// each takes its first use (earlier face, corner a before b before c). Both faces have
// vertex 2 as corner c: the flat array keeps the later face's normal there. Vertex 4 is used
// by no face and is written as zeros.
TEST(IndexedArrayWriter, GatheringsTakeFirstUseAndLastCornerC) {
    Mesh mesh;
    mesh.numFaces = 2;
    mesh.numVertices = 5;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}};
    mesh.faces = {{0, 1, 2, 1}, {1, 3, 2, 1}};
    mesh.faceNormals = {{0, 0, 1}, {0, 0, -1}};
    mesh.cornerNormals =
        CornerList{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}}};
    mesh.texVertices = {{0, 0, 0}, {0.5F, 0, 0}, {0, 0.5F, 0}, {1, 1, 0}, {0.25F, 0.75F, 0}};
    mesh.texFaces = {{0, 1, 2}, {4, 3, 0}};
    EXPECT_EQ(indexedArrays(mesh),
              linesOf({
                  "\t//Setting up arrays",
                  "",
                  "\t//Index Array",
                  "\tGLubyte Farray[] = {",
                  "\t0,1,2,",
                  "\t1,3,2\t};",
                  "\t//Vertex Array",
                  "\tdouble Varray[] = {",
                  "\t0.,0.,0.,",
                  "\t1.,0.,0.,",
                  "\t0.,1.,0.,",
                  "\t1.,1.,0.,",
                  "\t9.,9.,9.\t};",
                  "\t//Use this array if you have FLAT SHADING",
                  "\tdouble Narray[] = {",
                  "\t0.,0.,0.,",
                  "\t0.,0.,0.,",
                  "\t0.,0.,-1.,",
                  "\t0.,0.,0.,",
                  "\t0.,0.,0.\t};",
                  "\t//Use this array if you have SMOOTH SHADING",
                  "\tdouble VNarray[] = {",
                  "\t1.,0.,0.,",
                  "\t2.,0.,0.,",
                  "\t3.,0.,0.,",
                  "\t5.,0.,0.,",
                  "\t0.,0.,0.\t};",
                  "\t//Texture Coordinate array",
                  "\tdouble TCarray[] = {",
                  "\t0.,0.,",
                  "\t0.5,0.,",
                  "\t0.,0.5,",
                  "\t1.,1.,",
                  "\t0.,0.\t};",
                  " ",
                  "",
                  "\tglEnableClientState(GL_VERTEX_ARRAY);",
                  "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                  "\tglEnableClientState(GL_NORMAL_ARRAY);",
                  "\tglNormalPointer( GL_DOUBLE, 0, VNarray);",
                  "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                  "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                  "\tglDrawElements( GL_TRIANGLES,6,GL_UNSIGNED_BYTE, Farray);",
                  "",
              }));
}

TEST(IndexedArrayWriter, NoFaceListStopsAfterTheIndexComment) {
    Mesh mesh = oneFaceMesh();
    mesh.faces.reset();
    EXPECT_EQ(indexedArrays(mesh), "\t//Setting up arrays\r\n\r\n\t//Index Array\r\n");
}

TEST(IndexedArrayWriter, ZeroFacesClosesTheIndexArrayAtOnce) {
    Mesh mesh = oneFaceMesh();
    removeTexture(mesh);
    removeNormals(mesh);
    mesh.faces.emplace();
    for (std::int32_t faceCount : {0, -2}) {
        SCOPED_TRACE(faceCount);
        mesh.numFaces = faceCount;
        EXPECT_EQ(indexedArrays(mesh),
                  linesOf({
                      "\t//Setting up arrays",
                      "",
                      "\t//Index Array",
                      "\tGLubyte Farray[] = {",
                      "\t};",
                      "\t//Vertex Array",
                      "\tdouble Varray[] = {",
                      "\t0.,0.,0.,",
                      "\t1.,0.,0.,",
                      "\t0.,0.5,-1.\t};",
                      " ",
                      "",
                      "\tglEnableClientState(GL_VERTEX_ARRAY);",
                      "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                      "\tglDrawElements( GL_TRIANGLES,0,GL_UNSIGNED_BYTE, Farray);",
                      "",
                  }));
    }
}

// Per-vertex arrays follow the vertex count, not the face count nor the arrays' lengths: with
// more vertices than the list holds the rest are zeros, with fewer the list is cut.
TEST(IndexedArrayWriter, PerVertexArraysFollowTheVertexCount) {
    Mesh mesh = oneFaceMesh();
    removeTexture(mesh);
    mesh.numVertices = 4;
    const std::string more = indexedArrays(mesh);
    EXPECT_NE(more.find(linesOf({"\tdouble Varray[] = {", "\t0.,0.,0.,", "\t1.,0.,0.,",
                                 "\t0.,0.5,-1.,", "\t0.,0.,0.\t};"})),
              std::string::npos);
    EXPECT_NE(more.find(linesOf({"\tdouble Narray[] = {", "\t0.,0.,0.,", "\t0.,0.,0.,",
                                 "\t0.,1.,0.,", "\t0.,0.,0.\t};"})),
              std::string::npos);
    EXPECT_NE(more.find(linesOf({"\tdouble VNarray[] = {", "\t0.,1.,0.,", "\t0.,1.,0.,",
                                 "\t0.,1.,0.,", "\t0.,0.,0.\t};"})),
              std::string::npos);

    mesh.numVertices = 2;
    const std::string fewer = indexedArrays(mesh);
    EXPECT_NE(fewer.find(linesOf({"\tdouble Varray[] = {", "\t0.,0.,0.,", "\t1.,0.,0.\t};",
                                  "\t//Use this array if you have FLAT SHADING",
                                  "\tdouble Narray[] = {", "\t0.,0.,0.,", "\t0.,0.,0.\t};",
                                  "\t//Use this array if you have SMOOTH SHADING",
                                  "\tdouble VNarray[] = {", "\t0.,1.,0.,", "\t0.,1.,0.\t};", " "})),
              std::string::npos);
    // Vertex 2 is beyond the two the arrays hold: the index array draws vertex 0 there instead.
    EXPECT_NE(fewer.find("\t0,1,0\t};"), std::string::npos);
}

// Beyond 256 vertices a GLubyte cannot hold the indices: the index array widens with the
// vertex count, and its values are written in full.
TEST(IndexedArrayWriter, IndexTypeWidensWithTheVertexCount) {
    for (const std::int32_t vertexCount : kIndexWidthVertexCounts) {
        SCOPED_TRACE(vertexCount);
        Mesh mesh;
        mesh.numFaces = 1;
        mesh.numVertices = vertexCount;
        mesh.faces = {{0, vertexCount / 2, vertexCount - 1, 1}};
        const std::string text = indexedArrays(mesh);
        const std::string indices = "\t0," + std::to_string(vertexCount / 2) + "," +
                                    std::to_string(vertexCount - 1) + "\t};\r\n";
        EXPECT_NE(text.find(fragmentIndexArrayHeader(vertexCount) + indices), std::string::npos);
        EXPECT_TRUE(
            text.ends_with("\tglDrawElements( GL_TRIANGLES,3" + fragmentDrawCallEnd(vertexCount)));
    }
}

TEST(IndexedArrayWriter, LargeMeshWritesEveryVertexAndWideIndices) {
    constexpr std::int32_t kVertexCount = 70000;
    Mesh mesh;
    mesh.numVertices = kVertexCount;
    mesh.vertices.emplace();
    mesh.faces.emplace();
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    for (std::int32_t i = 0; i < kVertexCount; ++i) {
        mesh.vertices->push_back({static_cast<float>(i), 0, 0});
    }
    for (std::int32_t i = 0; i + 2 < kVertexCount; i += 3) {
        mesh.faces->push_back({i, i + 1, i + 2, 1});
        mesh.faceNormals->push_back({0, 0, static_cast<float>(i + 2)});
        mesh.cornerNormals->push_back(
            {{static_cast<float>(i), 0, 0}, {static_cast<float>(i + 1), 0, 0}, {0, 0, 0}});
    }
    mesh.numFaces = static_cast<std::int32_t>(mesh.faces->size());
    const std::string text = indexedArrays(mesh);
    EXPECT_NE(text.find("\tGLuint Farray[] = {\r\n\t0,1,2,\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t69996,69997,69998\t};\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t69998.,0.,0.,\r\n\t69999.,0.,0.\t};\r\n"), std::string::npos);
    // Vertex 69998 is corner c of the last face; vertex 69999 is used by no face.
    EXPECT_NE(text.find("\t0.,0.,69998.,\r\n\t0.,0.,0.\t};\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t69997.,0.,0.,\r\n\t0.,0.,0.,\r\n\t0.,0.,0.\t};\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(",GL_UNSIGNED_INT, Farray);\r\n\r\n"));
}

// Indices outside the vertices, a face count beyond the face list and texture faces fewer than
// faces: nothing is read or gathered outside an array; the missing values are zeros, and the
// index array names only vertices the arrays hold (an index outside them becomes vertex 0).
TEST(IndexedArrayWriter, LookupsOutsideArraysReadAsZero) {
    Mesh mesh;
    mesh.numFaces = 3;
    mesh.numVertices = 3;
    mesh.vertices = {{1, 2, 3}};
    mesh.faces = {{-1, 2, 5, 0}, {INT32_MIN, 1, INT32_MAX, 0}};
    mesh.faceNormals = {{7, 7, 7}};
    mesh.cornerNormals = CornerList{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
    mesh.texVertices = {{0.5F, 0.25F, 0}};
    mesh.texFaces = {{3, 0, 0}};
    EXPECT_EQ(indexedArrays(mesh),
              linesOf({
                  "\t//Setting up arrays",
                  "",
                  "\t//Index Array",
                  "\tGLubyte Farray[] = {",
                  "\t0,2,0,",
                  "\t0,1,0,",
                  "\t0,0,0\t};",
                  "\t//Vertex Array",
                  "\tdouble Varray[] = {",
                  "\t1.,2.,3.,",
                  "\t0.,0.,0.,",
                  "\t0.,0.,0.\t};",
                  "\t//Use this array if you have FLAT SHADING",
                  "\tdouble Narray[] = {",
                  "\t0.,0.,0.,", // the third face, a zero face, has vertex 0 as corner c
                  "\t0.,0.,0.,",
                  "\t0.,0.,0.\t};",
                  "\t//Use this array if you have SMOOTH SHADING",
                  "\tdouble VNarray[] = {",
                  "\t0.,0.,0.,",
                  "\t0.,0.,0.,",
                  "\t2.,2.,2.\t};",
                  "\t//Texture Coordinate array",
                  "\tdouble TCarray[] = {",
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
                  "\tglDrawElements( GL_TRIANGLES,9,GL_UNSIGNED_BYTE, Farray);",
                  "",
              }));
}

} // namespace
} // namespace tessarin::test
