// The worked example: the one face that documents the three layouts, as the ASE file that holds
// it and as the lines each layout writes of it. Every test of the example takes it from here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test::worked_example {

// The file, in its Z-up axes: after the turn (x, y, z) -> (x, z, -y) its vertices are (0, 0, 0),
// (1, 0, 0) and (0, 0.5, -1), and a normal written (0, 0, 1) is (0, 1, 0). The defaults give the
// example itself; the fields give the variations the tests need.
struct File {
    std::string smoothing = "1"; // the word after *MESH_SMOOTHING; "" for none
    std::string faceNormal = "0.0000\t0.0000\t1.0000";
    std::string cornerNormal = "0.0000\t0.0000\t1.0000";
    bool normals = true;
    bool texture = true;
};

std::string aseText(const File& file = {});

// The face in immediate mode, between glBegin and glEnd: with its smoothing group a normal
// before every corner, without one the face normal once before corner a.
inline const std::vector<std::string_view> kFaceCalls = {
    "\t//face number 1",
    "\tglNormal3f(0.,1.,0.);",
    "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);",
    "\tglNormal3f(0.,1.,0.);",
    "\tglTexCoord2f(1.,0.);\tglVertex3f(1.,0.,0.);",
    "\tglNormal3f(0.,1.,0.);",
    "\tglTexCoord2f(0.,1.);\tglVertex3f(0.,0.5,-1.);",
};
inline const std::vector<std::string_view> kFaceCallsWithFaceNormal = {
    "\t//face number 1",
    "\tglNormal3f(0.,1.,0.);",
    "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);",
    "\tglTexCoord2f(1.,0.);\tglVertex3f(1.,0.,0.);",
    "\tglTexCoord2f(0.,1.);\tglVertex3f(0.,0.5,-1.);",
};

// The elements of the arrays, one line a vertex, the last line closing the array. The corner
// normals are kind 2's Narray and kind 3's smooth VNarray; kind 3's flat Narray gives the face
// normal to corner c's vertex only.
inline const std::vector<std::string_view> kIndexRows = {"\t0,1,2\t};"};
inline const std::vector<std::string_view> kVertexRows = {"\t0.,0.,0.,", "\t1.,0.,0.,",
                                                          "\t0.,0.5,-1.\t};"};
inline const std::vector<std::string_view> kCornerNormalRows = {"\t0.,1.,0.,", "\t0.,1.,0.,",
                                                                "\t0.,1.,0.\t};"};
inline const std::vector<std::string_view> kFlatNormalRows = {"\t0.,0.,0.,", "\t0.,0.,0.,",
                                                              "\t0.,1.,0.\t};"};
inline const std::vector<std::string_view> kTextureRows = {"\t0.,0.,", "\t1.,0.,", "\t0.,1.\t};"};

// The whole fragment of each layout, line by line: kind 1 with its smoothing group or without,
// kind 2, and kind 3 with or without normals.
std::vector<std::string_view> displayListLines(bool smoothingGroup = true);
std::vector<std::string_view> vertexArrayLines();
std::vector<std::string_view> indexedArrayLines(bool normals = true);

// The text of the lines, each ended by CR LF as the generated files store it; kind 1 leaves its
// last line open.
std::string storedText(const std::vector<std::string_view>& lines, bool lastLineEnded = true);

// The lines of the blocks, one after the other.
std::vector<std::string_view> joined(std::initializer_list<std::vector<std::string_view>> blocks);

} // namespace tessarin::test::worked_example
