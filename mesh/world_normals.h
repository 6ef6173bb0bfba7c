// The normals of an object turned by its node's rotation, and how well normals agree with the
// faces they belong to, as given and once turned.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tessarin {

// How a node's transform turns the normals of a mesh already turned to Y-up: as the rows 0 to 2
// turn them in the file's axes, or by their inverse transpose when the rows carry scale or shear.
class NormalTurn {
public:
    // None for a transform whose rows cannot be inverted.
    static std::optional<NormalTurn> of(const NodeTransform& transform);

    // The normal turned and made unit length again; one the turn makes zero or not finite is
    // given back as it was.
    Vec3f operator()(const Vec3f& normal) const;

private:
    explicit NormalTurn(const std::array<Vec3f, 3>& rows) : rows_(rows) {}
    std::array<Vec3f, 3> rows_; // the matrix the file-axes normal is multiplied by, as rows
};

// Turns every face and corner normal of the mesh by the node's turn, on up to threads threads
// (the same normals for any count). A transform that cannot be inverted leaves the normals alone
// (false).
bool turnNormalsToWorld(Mesh& mesh, const NodeTransform& transform, int threads = 1);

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
// Counted on up to threads threads; the counts are the same for any number.
NormalAgreement normalAgreement(const Mesh& mesh, const NodeTransform& transform, int threads = 1);

// Of the corners of the faces the mesh draws that have an area: how many corner normals agree
// with their face (lie within 60 degrees of its winding normal) as the file gives them, and how
// many once turned by the node's turn (none without a transform, or with one that cannot be
// inverted). A zero normal agrees with nothing. Counted on up to threads threads; the counts are
// the same for any number.
struct CornerAgreement {
    std::int64_t corners = 0;
    std::int64_t asGiven = 0;
    std::int64_t onceTurned = 0;
};
CornerAgreement cornerAgreement(const Mesh& mesh, const std::optional<NodeTransform>& transform,
                                int threads = 1);

} // namespace tessarin
