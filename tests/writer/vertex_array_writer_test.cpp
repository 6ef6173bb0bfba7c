// The vertex-array layout: one element per face corner, drawn with glDrawArrays.
#include "writer/vertex_array_writer.h"

#include "tests/support/worked_example.h"
#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

namespace tessarin::test {
namespace {

// Goes through the form of writeVertexArrays that takes no options. The tests compare the whole
// text after the sink is finished, so a stray blank line or a wrong line end fails them as surely
// as a wrong number.
std::string vertexArrays(const Mesh& mesh) {
    return render(writeVertexArrays, mesh);
}

TEST(VertexArrayWriter, WorkedExample) {
    // The expected lines come from the shared worked example instead of literals here, and
    // storedText has to give them the same line ends that render returns, since the comparison is
    // exact.
    EXPECT_EQ(vertexArrays(oneFaceMesh()),
              worked_example::storedText(worked_example::vertexArrayLines()));
}

TEST(VertexArrayWriter, ZeroFacesClosesEveryBlockAtOnce) {
    Mesh mesh = oneFaceMesh();
    // The mesh keeps its filled lists in both passes, so numFaces alone decides that no element is
    // written. A count of -1 must behave like 0: three times the count would be -3, yet the draw
    // call has to say 0.
    for (std::int32_t faceCount : {0, -1}) {
        // Both passes expect the same text, so without the trace a failure would not tell which
        // count caused it.
        SCOPED_TRACE(faceCount);
        mesh.numFaces = faceCount;
        // The blocks are still opened and the client arrays still bound, because the lists exist.
        // With no last element to share a line with, each closing brace stands on a line of its
        // own.
        EXPECT_EQ(vertexArrays(mesh), linesOf({
                                          "\t//Setting up arrays",
                                          "",
                                          "\tdouble Varray[] = {",
                                          "\t};",
                                          "\t//Use this array if you have SMOOTH SHADING",
                                          "\tdouble Narray[] = {",
                                          "\t};",
                                          "\t//Texture array",
                                          "\tdouble TCarray[] = {",
                                          "\t};",
                                          "",
                                          "",
                                          "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                          "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                          "\tglEnableClientState(GL_NORMAL_ARRAY);",
                                          "\tglNormalPointer( GL_DOUBLE, 0, Narray);",
                                          "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                                          "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                                          "\tglDrawArrays( GL_TRIANGLES, 0, 0);",
                                          "",
                                      }));
    }
}

TEST(VertexArrayWriter, NoArraysLeavesOnlyTheDrawCall) {
    Mesh noArrays;
    // Two faces with no face list still give a draw count of 2 * 3 = 6, so the count comes from
    // numFaces and not from the size of a list.
    noArrays.numFaces = 2;
    // This and the next two meshes each hold one half of a pair: vertices without faces, texture
    // faces without texture vertices, and the reverse. A block needs both halves before it is
    // written.
    Mesh verticesWithoutFaces = noArrays;
    verticesWithoutFaces.vertices = {{1, 2, 3}};
    Mesh texFacesWithoutTexVertices = noArrays;
    texFacesWithoutTexVertices.texFaces = {{0, 0, 0}};
    Mesh texVerticesWithoutTexFaces = noArrays;
    texVerticesWithoutTexFaces.texVertices = {{1, 1, 1}};
    // All four meshes must give the same text, so half a pair counts for no more than having
    // neither list.
    for (const Mesh* mesh : {&noArrays, &verticesWithoutFaces, &texFacesWithoutTexVertices,
                             &texVerticesWithoutTexFaces}) {
        // The blank line after the heading and the two that close the array section are written
        // even when no array stands between them, which makes three in a row.
        EXPECT_EQ(vertexArrays(*mesh), linesOf({
                                           "\t//Setting up arrays",
                                           "",
                                           "",
                                           "",
                                           "\tglDrawArrays( GL_TRIANGLES, 0, 6);",
                                           "",
                                       }));
    }
}

TEST(VertexArrayWriter, MissingNormalsAndTextureRemoveTheirBlocksAndCalls) {
    // Starting from the full mesh and taking lists away shows that the vertex block and its calls
    // do not depend on the other two arrays.
    Mesh mesh = oneFaceMesh();
    removeNormals(mesh);
    removeTexture(mesh);
    // The blocks and the calls that bind them go together: a glNormalPointer left behind would
    // name an array that the code no longer declares. The last element has no comma and shares its
    // line with the closing brace.
    EXPECT_EQ(vertexArrays(mesh), linesOf({
                                      "\t//Setting up arrays",
                                      "",
                                      "\tdouble Varray[] = {",
                                      "\t0.,0.,0.,",
                                      "\t1.,0.,0.,",
                                      "\t0.,0.5,-1.\t};",
                                      "",
                                      "",
                                      "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                      "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                      "\tglDrawArrays( GL_TRIANGLES, 0, 3);",
                                      "",
                                  }));
}

// Shared vertices stand once per corner, and the corner normals (never the face normals) follow
// the corners; the separator stands between faces but not after the last element.
TEST(VertexArrayWriter, EveryCornerIsItsOwnElement) {
    Mesh mesh;
    mesh.numFaces = 2;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // The first three numbers of a face are its corners, the fourth its smoothing group, which
    // must not turn up in the output. Corners 0, 1, 2 and 2, 1, 3 make four vertices into 2 * 3 =
    // 6 elements, with vertices 1 and 2 written twice.
    mesh.faces = {{0, 1, 2, 1}, {2, 1, 3, -1}};
    // The values 7 and 8 occur nowhere else in the mesh, so face normals taken by mistake would
    // show in Narray at once.
    mesh.faceNormals = {{7, 7, 7}, {8, 8, 8}};
    // The x values run from 1 to 6 in corner order, so a swapped or repeated corner is visible.
    // They are not of unit length and are expected unchanged, which means that the writer must not
    // normalise them.
    mesh.cornerNormals =
        CornerList{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}}};
    EXPECT_EQ(vertexArrays(mesh), linesOf({
                                      "\t//Setting up arrays",
                                      "",
                                      "\tdouble Varray[] = {",
                                      "\t0.,0.,0.,",
                                      "\t1.,0.,0.,",
                                      "\t0.,1.,0.,",
                                      "\t0.,1.,0.,",
                                      "\t1.,0.,0.,",
                                      "\t1.,1.,0.\t};",
                                      "\t//Use this array if you have SMOOTH SHADING",
                                      "\tdouble Narray[] = {",
                                      "\t1.,0.,0.,",
                                      "\t2.,0.,0.,",
                                      "\t3.,0.,0.,",
                                      "\t4.,0.,0.,",
                                      "\t5.,0.,0.,",
                                      "\t6.,0.,0.\t};",
                                      "",
                                      "",
                                      "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                      "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                      "\tglEnableClientState(GL_NORMAL_ARRAY);",
                                      "\tglNormalPointer( GL_DOUBLE, 0, Narray);",
                                      "\tglDrawArrays( GL_TRIANGLES, 0, 6);",
                                      "",
                                  }));
}

// Indices outside their arrays and a face count beyond the face list read as zeros.
TEST(VertexArrayWriter, LookupsOutsideArraysReadAsZero) {
    Mesh mesh;
    // The face list holds one face, so the second is read as all zeros. Its corners are then index
    // 0 three times, which gives vertex 0, (1, 2, 3), and not three points at the origin.
    mesh.numFaces = 2;
    mesh.vertices = {{1, 2, 3}, {4, 5, 6}};
    // Index 1 finds (4, 5, 6), while -1 and 99 miss the two vertices on either side and give
    // zeros. The closing 0 is the smoothing group, not a corner.
    mesh.faces = {{1, -1, 99, 0}};
    // An empty list is not the same as an absent one: the normal block is written and bound, and
    // its six lookups all miss and read as zeros.
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    mesh.texVertices = {{0.5F, 0.25F, 0}};
    // Index 0 is the one valid entry, 1 lies just past the end and INT32_MIN is the lowest value
    // an index can have. The third component of a texture vertex is never written, as the array
    // has two numbers per element.
    mesh.texFaces = {{0, 1, INT32_MIN}};
    EXPECT_EQ(vertexArrays(mesh), linesOf({
                                      "\t//Setting up arrays",
                                      "",
                                      "\tdouble Varray[] = {",
                                      "\t4.,5.,6.,",
                                      "\t0.,0.,0.,",
                                      "\t0.,0.,0.,",
                                      "\t1.,2.,3.,",
                                      "\t1.,2.,3.,",
                                      "\t1.,2.,3.\t};",
                                      "\t//Use this array if you have SMOOTH SHADING",
                                      "\tdouble Narray[] = {",
                                      "\t0.,0.,0.,",
                                      "\t0.,0.,0.,",
                                      "\t0.,0.,0.,",
                                      "\t0.,0.,0.,",
                                      "\t0.,0.,0.,",
                                      "\t0.,0.,0.\t};",
                                      "\t//Texture array",
                                      "\tdouble TCarray[] = {",
                                      "\t0.5,0.25,",
                                      "\t0.,0.,",
                                      "\t0.,0.,",
                                      "\t0.5,0.25,",
                                      "\t0.5,0.25,",
                                      "\t0.5,0.25\t};",
                                      "",
                                      "",
                                      "\tglEnableClientState(GL_VERTEX_ARRAY);",
                                      "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                                      "\tglEnableClientState(GL_NORMAL_ARRAY);",
                                      "\tglNormalPointer( GL_DOUBLE, 0, Narray);",
                                      "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                                      "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                                      "\tglDrawArrays( GL_TRIANGLES, 0, 6);",
                                      "",
                                  }));
}

TEST(VertexArrayWriter, DrawCountBeyondThirtyTwoBitsIsWrittenExactly) {
    Mesh mesh;
    // With no lists the text stays short despite the huge count. The product 3 * 2147483647 =
    // 6442450941 does not fit 32 bits, so it has to be worked out in 64.
    mesh.numFaces = INT32_MAX;
    // Only the end of the text is checked. The line ends are spelled out because render returns
    // them as stored, and the second pair is the closing blank line.
    EXPECT_TRUE(
        vertexArrays(mesh).ends_with("\tglDrawArrays( GL_TRIANGLES, 0, 6442450941);\r\n\r\n"));
}

} // namespace
} // namespace tessarin::test
