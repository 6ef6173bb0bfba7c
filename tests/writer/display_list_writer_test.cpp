// The immediate-mode layout: glBegin, per-corner normal, texture and vertex calls, glEnd.
#include "writer/display_list_writer.h"

#include "tests/support/worked_example.h"
#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

namespace tessarin::test {
namespace {

std::string displayList(const Mesh& mesh) {
    return render(writeDisplayList, mesh);
}

TEST(DisplayListWriter, WorkedExampleWithSmoothingGroup) {
    EXPECT_EQ(displayList(oneFaceMesh()),
              worked_example::storedText(worked_example::displayListLines(), false));
}

TEST(DisplayListWriter, WorkedExampleWithoutSmoothingGroupWritesFaceNormalOnce) {
    Mesh mesh = oneFaceMesh();
    mesh.faces->at(0).smoothing = -1;
    mesh.cornerNormals = CornerList{{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}}; // must not appear
    EXPECT_EQ(displayList(mesh),
              worked_example::storedText(worked_example::displayListLines(false), false));
}

TEST(DisplayListWriter, ZeroFacesWritesOnlyBeginAndEnd) {
    Mesh mesh = oneFaceMesh();
    mesh.numFaces = 0;
    EXPECT_EQ(displayList(mesh), "glBegin(GL_TRIANGLES);\r\nglEnd();");
    mesh.numFaces = -4;
    EXPECT_EQ(displayList(mesh), "glBegin(GL_TRIANGLES);\r\nglEnd();");
}

TEST(DisplayListWriter, MissingArraysRemoveOnlyTheirLines) {
    Mesh noNormals = oneFaceMesh();
    removeNormals(noNormals);
    Mesh noTexFaces = oneFaceMesh();
    noTexFaces.texFaces.reset();
    Mesh noTexVertices = oneFaceMesh();
    noTexVertices.texVertices.reset();
    Mesh noVertices = oneFaceMesh();
    noVertices.vertices.reset();

    const std::string normals = displayList(noNormals);
    EXPECT_EQ(normals.find("glNormal3f"), std::string::npos);
    EXPECT_NE(normals.find("\tglTexCoord2f(0.,1.);\tglVertex3f(0.,0.5,-1.);\r\nglEnd();"),
              std::string::npos);

    for (const Mesh* mesh : {&noTexFaces, &noTexVertices}) {
        EXPECT_EQ(displayList(*mesh), linesOf({
                                          "glBegin(GL_TRIANGLES);",
                                          "\t//face number 1",
                                          "\tglNormal3f(0.,1.,0.);",
                                          "\tglVertex3f(0.,0.,0.);",
                                          "\tglNormal3f(0.,1.,0.);",
                                          "\tglVertex3f(1.,0.,0.);",
                                          "\tglNormal3f(0.,1.,0.);",
                                          "\tglVertex3f(0.,0.5,-1.);",
                                      }) + "glEnd();");
    }

    EXPECT_EQ(displayList(noVertices), linesOf({
                                           "glBegin(GL_TRIANGLES);",
                                           "\t//face number 1",
                                           "\tglNormal3f(0.,1.,0.);",
                                           "\tglTexCoord2f(0.,0.);\tglNormal3f(0.,1.,0.);",
                                           "\tglTexCoord2f(1.,0.);\tglNormal3f(0.,1.,0.);",
                                       }) + "\tglTexCoord2f(0.,1.);glEnd();");
}

// Two faces with normals only, so the text shows just the normal lines.
Mesh twoFaceNormals(std::int32_t firstSmoothing, std::int32_t secondSmoothing) {
    Mesh mesh;
    mesh.numFaces = 2;
    mesh.faces = {{0, 1, 2, firstSmoothing}, {2, 1, 3, secondSmoothing}};
    mesh.faceNormals = {{1, 0, 0}, {0, 0, 1}};
    mesh.cornerNormals =
        CornerList{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{-1, -2, -3}, {-4, -5, -6}, {-7, -8, -9}}};
    return mesh;
}

TEST(DisplayListWriter, FirstFaceWithoutSmoothingGivesEveryFaceItsFaceNormal) {
    EXPECT_EQ(displayList(twoFaceNormals(-1, 5)), linesOf({
                                                      "glBegin(GL_TRIANGLES);",
                                                      "\t//face number 1",
                                                      "\tglNormal3f(1.,0.,0.);",
                                                      "\t//face number 2",
                                                      "\tglNormal3f(0.,0.,1.);",
                                                  }) + "glEnd();");
}

TEST(DisplayListWriter, FirstFaceWithSmoothingGivesEveryFaceCornerNormals) {
    EXPECT_EQ(displayList(twoFaceNormals(0, -1)), linesOf({
                                                      "glBegin(GL_TRIANGLES);",
                                                      "\t//face number 1",
                                                      "\tglNormal3f(1.,2.,3.);",
                                                      "\tglNormal3f(4.,5.,6.);",
                                                      "\tglNormal3f(7.,8.,9.);",
                                                      "\t//face number 2",
                                                      "\tglNormal3f(-1.,-2.,-3.);",
                                                      "\tglNormal3f(-4.,-5.,-6.);",
                                                      "\tglNormal3f(-7.,-8.,-9.);",
                                                  }) + "glEnd();");
}

TEST(DisplayListWriter, FaceCountWithoutFaceListWritesCommentsAndTextureOnly) {
    Mesh mesh = oneFaceMesh();
    mesh.faces.reset();
    mesh.numFaces = 2;
    EXPECT_EQ(displayList(mesh), linesOf({
                                     "glBegin(GL_TRIANGLES);",
                                     "\t//face number 1",
                                 }) + "\tglTexCoord2f(0.,0.);\tglTexCoord2f(1.,0.);"
                                      "\tglTexCoord2f(0.,1.);\t//face number 2\r\n"
                                      "\tglTexCoord2f(0.,0.);\tglTexCoord2f(0.,0.);"
                                      "\tglTexCoord2f(0.,0.);glEnd();");
}

TEST(DisplayListWriter, FaceNumbersAreWrittenInFull) {
    Mesh mesh;
    mesh.numFaces = 12345;
    const std::string text = displayList(mesh);
    EXPECT_NE(text.find("\t//face number 999\r\n\t//face number 1000\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\t//face number 12345\r\nglEnd();"));
}

// Indices outside their arrays and counts beyond them read as zeros instead of outside.
TEST(DisplayListWriter, LookupsOutsideArraysReadAsZero) {
    Mesh mesh;
    mesh.numFaces = 3;
    mesh.vertices = {{1, 2, 3}, {4, 5, 6}};
    mesh.faces = {{1, -1, 2, 7}, {INT32_MIN, 0, INT32_MAX, 7}}; // no third face
    mesh.faceNormals = {{1, 1, 1}};
    mesh.cornerNormals = CornerList{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}}; // fewer than faces
    mesh.texVertices = {{0.5F, 0.25F, 9}};
    mesh.texFaces = {{0, 1, -3}}; // fewer than faces
    EXPECT_EQ(displayList(mesh), linesOf({
                                     "glBegin(GL_TRIANGLES);",
                                     "\t//face number 1",
                                     "\tglNormal3f(1.,1.,1.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(4.,5.,6.);",
                                     "\tglNormal3f(2.,2.,2.);",
                                     "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);",
                                     "\tglNormal3f(3.,3.,3.);",
                                     "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);",
                                     "\t//face number 2",
                                     "\tglNormal3f(0.,0.,0.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(0.,0.,0.);",
                                     "\tglNormal3f(0.,0.,0.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(1.,2.,3.);",
                                     "\tglNormal3f(0.,0.,0.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(0.,0.,0.);",
                                     "\t//face number 3",
                                     "\tglNormal3f(0.,0.,0.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(1.,2.,3.);",
                                     "\tglNormal3f(0.,0.,0.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(1.,2.,3.);",
                                     "\tglNormal3f(0.,0.,0.);",
                                     "\tglTexCoord2f(0.5,0.25);\tglVertex3f(1.,2.,3.);",
                                 }) + "glEnd();");
}

TEST(DisplayListWriter, EmptyFaceListWithFaceCountReadsZeroFaces) {
    Mesh mesh = oneFaceMesh();
    mesh.faces.emplace();
    EXPECT_EQ(displayList(mesh), linesOf({
                                     "glBegin(GL_TRIANGLES);",
                                     "\t//face number 1",
                                     "\tglNormal3f(0.,1.,0.);",
                                     "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);",
                                     "\tglNormal3f(0.,1.,0.);",
                                     "\tglTexCoord2f(1.,0.);\tglVertex3f(0.,0.,0.);",
                                     "\tglNormal3f(0.,1.,0.);",
                                     "\tglTexCoord2f(0.,1.);\tglVertex3f(0.,0.,0.);",
                                 }) + "glEnd();");
}

} // namespace
} // namespace tessarin::test
