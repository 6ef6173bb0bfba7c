// The normals of a scene object turned by its node's rotation (--world-normals), and the check
// that tells when a file's normals look like object space.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"

#include <cstdint>

namespace tessarin {

// Turns the normals of a mesh already turned to Y-up as the node's rotation turns them in the
// file's axes: by rows 0 to 2 of the transform, or by their inverse transpose when the rows
// carry scale or shear, each result made unit length again. A transform that cannot be inverted
// leaves the normals alone (false).
bool turnNormalsToWorld(Mesh& mesh, const NodeTransform& transform);

// Of the faces with an area: how many face normals point against their winding, and how many
// would agree with it once turned by the node's rotation.
struct NormalAgreement {
    std::int64_t faces = 0;
    std::int64_t againstWinding = 0;
    std::int64_t agreeOnceTurned = 0;

    // Most point against the winding, and most agree once turned.
    bool suggestsTurning() const {
        return againstWinding * 2 > faces && agreeOnceTurned * 2 > faces;
    }
};
// Counted on up to threads threads; the counts are the same for every choice.
NormalAgreement normalAgreement(const Mesh& mesh, const NodeTransform& transform, int threads = 1);

} // namespace tessarin
