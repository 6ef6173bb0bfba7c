// Faces gathered into groups by their material id, so that each group is one contiguous range
// of faces that a single draw call can take.
#pragma once

#include "mesh/mesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarin {

// A run of faces drawn with one sub-material (or with the object's material, subMaterial -1).
struct FaceGroup {
    std::int64_t firstFace = 0;
    std::int64_t faceCount = 0;
    std::int32_t subMaterial = -1;
};

// Reorders the faces the count asks for, and every array that holds an entry per face, so that
// the faces of sub-material 0 come first, then those of 1, and so on, each group in file order.
// A face's sub-material is its *MESH_MTLID modulo subMaterialCount (0 where it has none; a
// negative id taken as a positive remainder). Returns the groups that hold faces, in that order;
// faces the count claims beyond the face list (degenerate, drawn as nothing) join the last
// group. subMaterialCount 0 leaves the mesh as it is and gives one group of every face.
std::vector<FaceGroup> groupFacesBySubMaterial(Mesh& mesh, std::size_t subMaterialCount);

// Reorders the first order.size() faces and every array that holds an entry per face: face i of
// the result is face order[i] (an entry an array lacks taken as a zero record, as every writer
// reads it); entries beyond order.size() stay where they were. order is a permutation of
// [0, order.size()). The arrays are gathered on up to threads threads; the result is the same for
// every number.
void reorderFaces(Mesh& mesh, const std::vector<std::int64_t>& order, int threads = 1);

} // namespace tessarin
