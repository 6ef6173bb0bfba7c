// The worked example's file and the three layouts written of it.
#include "tests/support/worked_example.h"

namespace tessarin::test::worked_example {

// Fixed literals hold the skeleton, and the fields of file are spliced in verbatim, so a caller's
// normal must bring its own tabs between the numbers. Vertex 2 is written 0, 1, 0.5; the turn
// makes it (0, 0.5, -1), the last row of kVertexRows. The texture and normal blocks are added
// independently, so a test can drop either one alone.
std::string aseText(const File& file) {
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
    // The counts go together with the lists they announce: without texture no *MESH_NUMTVERTEX is
    // left promising entries.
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
    // The face normal and the corner normals come from separate fields, so a test can make them
    // differ and tell which of the two a layout wrote.
    if (file.normals) {
        text += "\t\t*MESH_NORMALS {\n"
                "\t\t\t*MESH_FACENORMAL 0\t" +
                file.faceNormal + "\n";
        // The numbers repeat the face's A, B and C from the face list, in that order, and all
        // three corners get the same normal.
        for (const char* vertex : {"0", "1", "2"}) {
            text += std::string("\t\t\t\t*MESH_VERTEXNORMAL ") + vertex + "\t" + file.cornerNormal +
                    "\n";
        }
        text += "\t\t}\n";
    }
    // Closes *MESH and *GEOMOBJECT, which the first literal left open for the optional blocks.
    return text + "\t}\n}\n";
}

// Only the normals differ between the two choices: seven lines for the face with its smoothing
// group and five without, so nine or seven with glBegin and glEnd.
std::vector<std::string_view> displayListLines(bool smoothingGroup) {
    return joined({{"glBegin(GL_TRIANGLES);"},
                   smoothingGroup ? kFaceCalls : kFaceCallsWithFaceNormal,
                   {"glEnd();"}});
}

// There is no index array here: glDrawArrays takes the three rows of each array in order. The row
// constants close their own arrays, so a heading can follow them directly.
std::vector<std::string_view> vertexArrayLines() {
    return joined(
        {{"\t//Setting up arrays", "", "\tdouble Varray[] = {"},
         kVertexRows,
         {"\t//Use this array if you have SMOOTH SHADING", "\tdouble Narray[] = {"},
         kCornerNormalRows,
         {"\t//Texture array", "\tdouble TCarray[] = {"},
         kTextureRows,
         {"", "", "\tglEnableClientState(GL_VERTEX_ARRAY);",
          "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);", "\tglEnableClientState(GL_NORMAL_ARRAY);",
          "\tglNormalPointer( GL_DOUBLE, 0, Narray);",
          "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
          "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);", "\tglDrawArrays( GL_TRIANGLES, 0, 3);",
          ""}});
}

// Without normals both the arrays and their binding must go, or the expected fragment would bind
// an array it never declares. Each part is therefore an empty block in that case, which joined
// passes over.
std::vector<std::string_view> indexedArrayLines(bool normals) {
    const std::vector<std::string_view> normalBlocks =
        normals
            ? joined({{"\t//Use this array if you have FLAT SHADING", "\tdouble Narray[] = {"},
                      kFlatNormalRows,
                      {"\t//Use this array if you have SMOOTH SHADING", "\tdouble VNarray[] = {"},
                      kCornerNormalRows})
            : std::vector<std::string_view>{};
    // Of the two normal arrays declared above, only the smooth VNarray is bound.
    const std::vector<std::string_view> normalBinding =
        normals ? std::vector<std::string_view>{"\tglEnableClientState(GL_NORMAL_ARRAY);",
                                                "\tglNormalPointer( GL_DOUBLE, 0, VNarray);"}
                : std::vector<std::string_view>{};
    // The line before the blank one is a single space, where vertexArrayLines has an empty line;
    // the texts are compared exactly, so the space matters.
    return joined({{"\t//Setting up arrays", "", "\t//Index Array", "\tGLubyte Farray[] = {"},
                   kIndexRows,
                   {"\t//Vertex Array", "\tdouble Varray[] = {"},
                   kVertexRows,
                   normalBlocks,
                   {"\t//Texture Coordinate array", "\tdouble TCarray[] = {"},
                   kTextureRows,
                   {" ", "", "\tglEnableClientState(GL_VERTEX_ARRAY);",
                    "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);"},
                   normalBinding,
                   {"\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);",
                    "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);",
                    "\tglDrawElements( GL_TRIANGLES,3,GL_UNSIGNED_BYTE, Farray);", ""}});
}

// Two lines "a" and "b" give "a", CR LF, "b", CR LF, six characters; with the last line left open,
// four.
std::string storedText(const std::vector<std::string_view>& lines, bool lastLineEnded) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    // For no lines at all the subtraction wraps to a huge count, which substr cuts to the text's
    // length, so the result is still empty.
    return lastLineEnded ? text : text.substr(0, text.size() - 2);
}

// Copies the views, not their characters: the result is valid only while the text behind the
// blocks lives. The blocks in this document view string literals, which last for the whole run.
std::vector<std::string_view> joined(std::initializer_list<std::vector<std::string_view>> blocks) {
    std::vector<std::string_view> lines;
    for (const std::vector<std::string_view>& block : blocks) {
        lines.insert(lines.end(), block.begin(), block.end());
    }
    return lines;
}

} // namespace tessarin::test::worked_example
