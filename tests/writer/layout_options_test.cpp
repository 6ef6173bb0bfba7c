// The layouts with float numbers and flipped texture coordinates, alone and together with the
// split and the wrapped unit.
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/vertex_array_writer.h"

#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// Sets floatNumbers alone and leaves every other option at its default, so the tests that use it
// show the effect of the float literals by themselves.
LayoutOptions floats() {
    LayoutOptions options;
    options.floatNumbers = true;
    return options;
}

// The full text is compared, so the order of the calls counts too: at each corner the normal and
// the texture coordinate come before glVertex3f, because that call issues the vertex with whatever
// normal and coordinate are current.
TEST(FloatLayouts, DisplayListCallsTakeFloatLiterals) {
    // The third vertex is replaced to cover three shapes of number: a fraction (0.1f), an exponent
    // (1.e-05f) and a negative whole number (-1.f). Whole numbers need their point, since -1f is
    // not a valid C or C++ literal. The f suffix also lets 0.1F be written as 0.1f, with no need
    // for the many digits a double literal takes to show the same float.
    Mesh mesh = oneFaceMesh();
    (*mesh.vertices)[2] = {0.1F, 1e-05F, -1};
    EXPECT_EQ(renderWith(writeDisplayList, mesh, floats()),
              linesOf({
                  "glBegin(GL_TRIANGLES);",
                  "\t//face number 1",
                  "\tglNormal3f(0.f,1.f,0.f);",
                  "\tglTexCoord2f(0.f,0.f);\tglVertex3f(0.f,0.f,0.f);",
                  "\tglNormal3f(0.f,1.f,0.f);",
                  "\tglTexCoord2f(1.f,0.f);\tglVertex3f(1.f,0.f,0.f);",
                  "\tglNormal3f(0.f,1.f,0.f);",
                  "\tglTexCoord2f(0.f,1.f);\tglVertex3f(0.1f,1.e-05f,-1.f);",
              }) + "glEnd();");
}

// The array type and the type named in each gl...Pointer call have to change together. OpenGL
// reads the memory as the call describes it, so a GLdouble array bound as GL_FLOAT would be read
// as the wrong numbers. Comparing the whole text catches a change made on one side only.
TEST(FloatLayouts, VertexArraysAreGLfloatBoundAsGlFloat) {
    EXPECT_EQ(renderWith(writeVertexArrays, oneFaceMesh(), floats()),
              linesOf({
                  "\t//Setting up arrays",
                  "",
                  "\tGLfloat Varray[] = {",
                  "\t0.f,0.f,0.f,",
                  "\t1.f,0.f,0.f,",
                  "\t0.f,0.5f,-1.f\t};",
                  "\t//Use this array if you have SMOOTH SHADING",
                  "\tGLfloat Narray[] = {",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,1.f,0.f\t};",
                  "\t//Texture array",
                  "\tGLfloat TCarray[] = {",
                  "\t0.f,0.f,",
                  "\t1.f,0.f,",
                  "\t0.f,1.f\t};",
                  "",
                  "",
                  "\tglEnableClientState(GL_VERTEX_ARRAY);",
                  "\tglVertexPointer( 3, GL_FLOAT, 0, Varray);",
                  "\tglEnableClientState(GL_NORMAL_ARRAY);",
                  "\tglNormalPointer( GL_FLOAT, 0, Narray);",
                  "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                  "\tglTexCoordPointer( 2, GL_FLOAT, 0, TCarray);",
                  "\tglDrawArrays( GL_TRIANGLES, 0, 3);",
                  "",
              }));
}

// The index array keeps its integer type and takes no suffix: GLubyte Farray goes with
// GL_UNSIGNED_BYTE in the draw call. The flat Narray holds the face normal at the triangle's last
// vertex, the one OpenGL takes for flat shading by default, and zeros at the other two. It is
// written but not bound; the pointer call names VNarray.
TEST(FloatLayouts, IndexedArraysAreGLfloatBoundAsGlFloat) {
    EXPECT_EQ(renderWith(writeIndexedArrays, oneFaceMesh(), floats()),
              linesOf({
                  "\t//Setting up arrays",
                  "",
                  "\t//Index Array",
                  "\tGLubyte Farray[] = {",
                  "\t0,1,2\t};",
                  "\t//Vertex Array",
                  "\tGLfloat Varray[] = {",
                  "\t0.f,0.f,0.f,",
                  "\t1.f,0.f,0.f,",
                  "\t0.f,0.5f,-1.f\t};",
                  "\t//Use this array if you have FLAT SHADING",
                  "\tGLfloat Narray[] = {",
                  "\t0.f,0.f,0.f,",
                  "\t0.f,0.f,0.f,",
                  "\t0.f,1.f,0.f\t};",
                  "\t//Use this array if you have SMOOTH SHADING",
                  "\tGLfloat VNarray[] = {",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,1.f,0.f\t};",
                  "\t//Texture Coordinate array",
                  "\tGLfloat TCarray[] = {",
                  "\t0.f,0.f,",
                  "\t1.f,0.f,",
                  "\t0.f,1.f\t};",
                  " ",
                  "",
                  "\tglEnableClientState(GL_VERTEX_ARRAY);",
                  "\tglVertexPointer( 3, GL_FLOAT, 0, Varray);",
                  "\tglEnableClientState(GL_NORMAL_ARRAY);",
                  "\tglNormalPointer( GL_FLOAT, 0, VNarray);",
                  "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                  "\tglTexCoordPointer( 2, GL_FLOAT, 0, TCarray);",
                  "\tglDrawElements( GL_TRIANGLES,3,GL_UNSIGNED_BYTE, Farray);",
                  "",
              }));
}

// 1 - v is worked out in float, as the mesh holds it: 1 - 0.1f is the float below 0.9 (in
// double it would be 0.8999999985...), and 1 - 1e-10f is 1 exactly.
TEST(FlippedTexture, VIsOneMinusVInFloat) {
    // Pairs a v as the mesh stores it with the literal expected for 1 - v.
    struct Row {
        float v;
        std::string text;
    };
    // The row for -0.5 gives 1.5, so v is not clamped to the range 0 to 1. The row for 1e-10 gives
    // exactly 1 because floats just below 1 lie about 6e-8 apart, far more than what is
    // subtracted.
    const std::vector<Row> rows = {
        {0.25F, "0.75"}, {0.0F, "1."},   {1.0F, "0."},
        {-0.5F, "1.5"},  {1e-10F, "1."}, {0.1F, "0.89999997615814209"},
    };
    // floatNumbers is left alone here, so the results appear as double literals, whose digits are
    // enough to show which float was computed.
    LayoutOptions flip;
    flip.flipV = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        Mesh mesh = oneFaceMesh();
        removeNormals(mesh);
        (*mesh.texVertices)[0] = {0.125F, row.v, 7};
        // The search covers u, v and the position together, so it can match only the corner that
        // uses texture vertex 0. It also shows that u stays 0.125 and that the third component, 7,
        // is not written.
        EXPECT_NE(renderWith(writeDisplayList, mesh, flip)
                      .find("\tglTexCoord2f(0.125," + row.text + ");\tglVertex3f(0.,0.,0.);"),
                  std::string::npos);
    }
}

// Flipping changes the texture coordinates and nothing else: in every kind and with every other
// option, the output equals that of the mesh whose texture vertices were flipped beforehand.
TEST(FlippedTexture, EqualsTheLayoutOfAFlippedMesh) {
    // The faces share vertices but disagree about their attributes, which gives splitVertices
    // something to do. Vertex 2, for example, is used with texture vertices 2, 1 and 3. The nine
    // corners hold eight distinct combinations; only vertex 0 repeats, with the same normal and
    // texture vertex in faces 0 and 2.
    Mesh mesh;
    mesh.numFaces = 3;
    mesh.numVertices = 4;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.faces = {{0, 1, 2, 1}, {1, 3, 2, 1}, {3, 0, 2, 1}};
    mesh.faceNormals = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
    mesh.cornerNormals = CornerList{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    mesh.numTexVertices = 4;
    // The v values 0.1, 0.3, 1 and -2.5 become 0.9, 0.7, 0 and 3.5. None is 0.5, which would flip
    // to itself and hide the change.
    mesh.texVertices = {{0, 0.1F, 0}, {0.5F, 0.3F, 0}, {0.25F, 1, 0.5F}, {1, -2.5F, 0}};
    mesh.texFaces = {{0, 1, 2}, {3, 2, 1}, {2, 0, 3}};
    Mesh flippedMesh = mesh;
    for (Vec3f& uvw : *flippedMesh.texVertices) {
        // The subtraction is done in float to match the writers. A double result could round
        // differently and print other digits, and the exact comparison below would fail.
        uvw.y = 1.0F - uvw.y;
    }
    struct Writer {
        std::string name;
        OptionsWriter write;
    };
    const std::vector<Writer> writers = {{"display list", writeDisplayList},
                                         {"vertex arrays", writeVertexArrays},
                                         {"indexed arrays", writeIndexedArrays}};
    for (const Writer& writer : writers) {
        // The three bits of variant run through all combinations of the other options. Variant 5,
        // binary 101, has float numbers and a wrapped unit but no split.
        for (int variant = 0; variant < 8; ++variant) {
            LayoutOptions options;
            options.floatNumbers = (variant & 1) != 0;
            options.splitVertices = (variant & 2) != 0;
            options.wrapName = (variant & 4) != 0 ? "drawIt" : "";
            SCOPED_TRACE(writer.name + " variant " + std::to_string(variant));
            // Copied only after the other options are set, so flipV is the single difference
            // between the two sets.
            LayoutOptions flipping = options;
            flipping.flipV = true;
            const std::string flipped = renderWith(writer.write, mesh, flipping);
            EXPECT_EQ(flipped, renderWith(writer.write, flippedMesh, options));
            // Guards the comparison above, which would also hold if a writer left the texture
            // coordinates out altogether.
            EXPECT_NE(flipped, renderWith(writer.write, mesh, options));
        }
    }
}

// Every option at once, in a unit: float arrays over the split vertices, v flipped.
TEST(LayoutOptions, CombineInAWrappedUnit) {
    // The second face is the first with its corners reversed and its normals negated. Each of the
    // three vertices therefore has two normals and is split in two: six vertices, with the second
    // face indexed 3,4,5 and its positions in reverse order.
    Mesh mesh = oneFaceMesh();
    mesh.numFaces = 2;
    mesh.faces->push_back({2, 1, 0, 1});
    mesh.faceNormals->push_back({0, -1, 0});
    mesh.cornerNormals->push_back({{0, -1, 0}, {0, -1, 0}, {0, -1, 0}});
    mesh.texFaces->push_back({2, 1, 0});
    LayoutOptions options;
    options.wrapName = "drawBoth";
    options.splitVertices = true;
    options.floatNumbers = true;
    options.flipV = true;
    // Texture vertex 0 at (0,0) comes out as 0.f,1.f and texture vertex 2 at (0,1) as 0.f,0.f, in
    // the same corner order as the split positions. The arrays stand outside the function as
    // static const data, and the push and pop of the client attributes give the caller back its
    // own array state after the draw.
    EXPECT_EQ(renderWith(writeIndexedArrays, mesh, options),
              linesOf({
                  "// OpenGL code generated by Tessarin: drawBoth() draws the mesh.",
                  "#ifdef _WIN32",
                  "#include <windows.h>",
                  "#endif",
                  "#ifdef __APPLE__",
                  "#include <OpenGL/gl.h>",
                  "#else",
                  "#include <GL/gl.h>",
                  "#endif",
                  "",
                  "// Declare it where it is called:",
                  "void drawBoth();",
                  "",
                  "static const GLubyte Farray[] = {",
                  "\t0,1,2,",
                  "\t3,4,5\t};",
                  "static const GLfloat Varray[] = {",
                  "\t0.f,0.f,0.f,",
                  "\t1.f,0.f,0.f,",
                  "\t0.f,0.5f,-1.f,",
                  "\t0.f,0.5f,-1.f,",
                  "\t1.f,0.f,0.f,",
                  "\t0.f,0.f,0.f\t};",
                  "static const GLfloat VNarray[] = {",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,1.f,0.f,",
                  "\t0.f,-1.f,0.f,",
                  "\t0.f,-1.f,0.f,",
                  "\t0.f,-1.f,0.f\t};",
                  "static const GLfloat TCarray[] = {",
                  "\t0.f,1.f,",
                  "\t1.f,1.f,",
                  "\t0.f,0.f,",
                  "\t0.f,0.f,",
                  "\t1.f,1.f,",
                  "\t0.f,1.f\t};",
                  "",
                  "void drawBoth()",
                  "{",
                  "\tglPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);",
                  "\tglEnableClientState(GL_VERTEX_ARRAY);",
                  "\tglVertexPointer( 3, GL_FLOAT, 0, Varray);",
                  "\tglEnableClientState(GL_NORMAL_ARRAY);",
                  "\tglNormalPointer( GL_FLOAT, 0, VNarray);",
                  "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                  "\tglTexCoordPointer( 2, GL_FLOAT, 0, TCarray);",
                  "\tglDrawElements( GL_TRIANGLES,6,GL_UNSIGNED_BYTE, Farray);",
                  "\tglPopClientAttrib();",
                  "}",
              }));
}

} // namespace
} // namespace tessarin::test
