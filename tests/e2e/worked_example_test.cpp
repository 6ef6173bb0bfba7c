// The documented one-face examples of the three layouts, made as ASE files in the file's Z-up
// axes and converted through the real binary: the reader, the turn to Y-up and the writer
// together must give exactly the documented lines.
#include "tests/e2e/dialogue_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// The example mesh before the turn (x, y, z) -> (x, z, -y): its vertices then become (0, 0, 0),
// (1, 0, 0) and (0, 0.5, -1), and a normal written (0, 0, 1) becomes (0, 1, 0).
struct ExampleFile {
    std::string smoothing = "1"; // the word after *MESH_SMOOTHING; "" for none
    std::string faceNormal = "0.0000\t0.0000\t1.0000";
    std::string cornerNormal = "0.0000\t0.0000\t1.0000";
    bool normals = true;
    bool texture = true;
};

std::string aseText(const ExampleFile& file) {
    std::string text = "*3DSMAX_ASCIIEXPORT\t200\n"
                       "*GEOMOBJECT {\n"
                       "\t*NODE_NAME \"Triangle\"\n"
                       "\t*MESH {\n"
                       "\t\t*TIMEVALUE 0\n"
                       "\t\t*MESH_NUMVERTEX 3\n"
                       "\t\t*MESH_NUMFACES 1\n"
                       "\t\t*MESH_VERTEX_LIST {\n"
                       "\t\t\t*MESH_VERTEX    0\t0.0000\t0.0000\t0.0000\n"
                       "\t\t\t*MESH_VERTEX    1\t1.0000\t0.0000\t0.0000\n"
                       "\t\t\t*MESH_VERTEX    2\t0.0000\t1.0000\t0.5000\n"
                       "\t\t}\n"
                       "\t\t*MESH_FACE_LIST {\n"
                       "\t\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 "
                       "CA:    0\t *MESH_SMOOTHING " +
                       file.smoothing +
                       " \t*MESH_MTLID 0\n"
                       "\t\t}\n";
    if (file.texture) {
        text += "\t\t*MESH_NUMTVERTEX 3\n"
                "\t\t*MESH_TVERTLIST {\n"
                "\t\t\t*MESH_TVERT 0\t0.0000\t0.0000\t0.0000\n"
                "\t\t\t*MESH_TVERT 1\t1.0000\t0.0000\t0.0000\n"
                "\t\t\t*MESH_TVERT 2\t0.0000\t1.0000\t0.0000\n"
                "\t\t}\n"
                "\t\t*MESH_NUMTVFACES 1\n"
                "\t\t*MESH_TFACELIST {\n"
                "\t\t\t*MESH_TFACE 0\t0\t1\t2\n"
                "\t\t}\n";
    }
    if (file.normals) {
        text += "\t\t*MESH_NORMALS {\n"
                "\t\t\t*MESH_FACENORMAL 0\t" +
                file.faceNormal + "\n";
        for (const char* vertex : {"0", "1", "2"}) {
            text += std::string("\t\t\t\t*MESH_VERTEXNORMAL ") + vertex + "\t" + file.cornerNormal +
                    "\n";
        }
        text += "\t\t}\n";
    }
    return text + "\t}\n}\n";
}

// The file the lines describe: each line with its CR LF, the last one too unless it is open.
std::string fileOf(const std::vector<std::string>& lines, bool lastLineEnded) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return lastLineEnded ? text : text.substr(0, text.size() - 2);
}

void expectConversion(const ExampleFile& file, int kind, const std::string& expected) {
    const Conversion conversion = convertThroughDialogue("triangle.ase", aseText(file), kind);
    EXPECT_EQ(conversion.process.exitCode, 0);
    EXPECT_TRUE(transcriptShowsSuccess(conversion.process.standardOutput))
        << conversion.process.standardOutput;
    ASSERT_TRUE(conversion.output.has_value());
    EXPECT_EQ(*conversion.output, expected);
    EXPECT_EQ(lineEndFault(*conversion.output, kind), "");
}

TEST(WorkedExample, DisplayListWithCornerNormalsAndTexture) {
    expectConversion(
        {}, 1,
        fileOf({"glBegin(GL_TRIANGLES);", "\t//face number 1", "\tglNormal3f(0.,1.,0.);",
                "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);", "\tglNormal3f(0.,1.,0.);",
                "\tglTexCoord2f(1.,0.);\tglVertex3f(1.,0.,0.);", "\tglNormal3f(0.,1.,0.);",
                "\tglTexCoord2f(0.,1.);\tglVertex3f(0.,0.5,-1.);", "glEnd();"},
               false));
}

// Without a smoothing group on the first face, the face normal stands once before corner a. The
// corner normals differ from it here, so a corner normal written by mistake would show.
TEST(WorkedExample, DisplayListWithFaceNormalWhenFirstFaceHasNoSmoothingGroup) {
    ExampleFile file;
    file.smoothing = "";
    file.cornerNormal = "1.0000\t0.0000\t0.0000";
    expectConversion(
        file, 1,
        fileOf({"glBegin(GL_TRIANGLES);", "\t//face number 1", "\tglNormal3f(0.,1.,0.);",
                "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);",
                "\tglTexCoord2f(1.,0.);\tglVertex3f(1.,0.,0.);",
                "\tglTexCoord2f(0.,1.);\tglVertex3f(0.,0.5,-1.);", "glEnd();"},
               false));
}

TEST(WorkedExample, VertexArraysWithNormalsAndTexture) {
    expectConversion({}, 2,
                     fileOf({"\t//Setting up arrays",
                             "",
                             "\tdouble Varray[] = {",
                             "\t0.,0.,0.,",
                             "\t1.,0.,0.,",
                             "\t0.,0.5,-1.\t};",
                             "\t//Use this array if you have SMOOTH SHADING",
                             "\tdouble Narray[] = {",
                             "\t0.,1.,0.,",
                             "\t0.,1.,0.,",
                             "\t0.,1.,0.\t};",
                             "\t//Texture array",
                             "\tdouble TCarray[] = {",
                             "\t0.,0.,",
                             "\t1.,0.,",
                             "\t0.,1.\t};",
                             "",
                             "",
                             "\tglEnableClientState(GL_VERTEX_ARRAY);",
                             "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                             "\tglEnableClientState(GL_NORMAL_ARRAY);",
                             "\tglNormalPointer( GL_DOUBLE, 0, Narray);",
                             "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                             "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                             "\tglDrawArrays( GL_TRIANGLES, 0, 3);",
                             ""},
                            true));
}

TEST(WorkedExample, IndexedArraysWithTextureAndNoNormals) {
    ExampleFile file;
    file.normals = false;
    expectConversion(file, 3,
                     fileOf({"\t//Setting up arrays",
                             "",
                             "\t//Index Array",
                             "\tGLubyte Farray[] = {",
                             "\t0,1,2\t};",
                             "\t//Vertex Array",
                             "\tdouble Varray[] = {",
                             "\t0.,0.,0.,",
                             "\t1.,0.,0.,",
                             "\t0.,0.5,-1.\t};",
                             "\t//Texture Coordinate array",
                             "\tdouble TCarray[] = {",
                             "\t0.,0.,",
                             "\t1.,0.,",
                             "\t0.,1.\t};",
                             " ",
                             "",
                             "\tglEnableClientState(GL_VERTEX_ARRAY);",
                             "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                             "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                             "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                             "\tglDrawElements( GL_TRIANGLES,3,GL_UNSIGNED_BYTE, Farray);",
                             ""},
                            true));
}

// With normals the two normal blocks stand after Varray and the smooth one is bound. The face
// normal goes to the vertex of corner c only; the two vertices that are corner c of no face are
// written as zeros.
TEST(WorkedExample, IndexedArraysWithNormalsPutBothNormalBlocksAfterTheVertices) {
    expectConversion({}, 3,
                     fileOf({"\t//Setting up arrays",
                             "",
                             "\t//Index Array",
                             "\tGLubyte Farray[] = {",
                             "\t0,1,2\t};",
                             "\t//Vertex Array",
                             "\tdouble Varray[] = {",
                             "\t0.,0.,0.,",
                             "\t1.,0.,0.,",
                             "\t0.,0.5,-1.\t};",
                             "\t//Use this array if you have FLAT SHADING",
                             "\tdouble Narray[] = {",
                             "\t0.,0.,0.,",
                             "\t0.,0.,0.,",
                             "\t0.,1.,0.\t};",
                             "\t//Use this array if you have SMOOTH SHADING",
                             "\tdouble VNarray[] = {",
                             "\t0.,1.,0.,",
                             "\t0.,1.,0.,",
                             "\t0.,1.,0.\t};",
                             "\t//Texture Coordinate array",
                             "\tdouble TCarray[] = {",
                             "\t0.,0.,",
                             "\t1.,0.,",
                             "\t0.,1.\t};",
                             " ",
                             "",
                             "\tglEnableClientState(GL_VERTEX_ARRAY);",
                             "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);",
                             "\tglEnableClientState(GL_NORMAL_ARRAY);",
                             "\tglNormalPointer( GL_DOUBLE, 0, VNarray);",
                             "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                             "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                             "\tglDrawElements( GL_TRIANGLES,3,GL_UNSIGNED_BYTE, Farray);",
                             ""},
                            true));
}

} // namespace
} // namespace tessarin::test
