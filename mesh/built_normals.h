// Normals built from a mesh's own faces: each face's own (flat), or shared by the faces that meet
// at a vertex in a common smoothing group (smooth).
#pragma once

#include "mesh/mesh.h"

namespace tessarin {

// The normal of a face without an area (its corners coincide or lie on a line, or are not all
// finite), where nothing else gives a direction: up in the output axes. Unit length, so that
// lighting and a shader's normalize() stay finite; such a face covers no pixel.
inline constexpr Vec3f kNormalWithoutArea{0.0F, 1.0F, 0.0F};

// Both passes leave a mesh without a face list as it is. Otherwise they replace faceNormals and
// cornerNormals by arrays of one entry a face, for the faces listed and those the count claims
// beyond them (which draw as zero faces), and change nothing else. A face's flat normal is its
// winding normal (b - a) x (c - a) made unit length, in the mesh's axes (the output's, Y up),
// or kNormalWithoutArea. They run on up to threads threads and give the same bits for any number.

// Every face normal and every corner normal is its face's flat normal.
void buildFlatNormals(Mesh& mesh, int threads = 1);

// From the smoothing groups (absent ones, or entries beyond the array, are no group):
// - a face normal is the face's flat normal;
// - a corner of a face in a group gets the normalised sum of the winding normals (so weighted by
//   area) of every face the count draws that uses the corner's vertex (the same index) and
//   shares at least one group with the corner's face, that face included;
// - a corner of a face without a group, of a listed face beyond the count, or naming a vertex
//   outside the vertex list gets its face's flat normal;
// - so does a corner whose sum cancels out: shorter than a millionth of the lengths summed (faces
//   back to back in one group, or only faces without an area).
// Linear in the corners: a table from each vertex to the corners that use it, counted and filled
// on the threads, then each vertex's corners summed once per set of groups found there. Where
// more than kMostExactGroupSets different sets meet at one vertex (no export does that; a
// hostile file can), that vertex's corners sum the faces once per group they share instead, so
// the time stays linear.
inline constexpr int kMostExactGroupSets = 128;
void buildSmoothNormals(Mesh& mesh, int threads = 1);

} // namespace tessarin
