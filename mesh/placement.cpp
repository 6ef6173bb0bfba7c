// Moving and scaling a mesh into place.
#include "mesh/placement.h"

#include <cmath>

namespace tessarin {
namespace {

Vec3f placed(const Vec3f& p, const Placement& placement) {
    return {(p.x + placement.offset.x) * placement.scale,
            (p.y + placement.offset.y) * placement.scale,
            (p.z + placement.offset.z) * placement.scale};
}

} // namespace

// The vertices are changed through a reference taken below, which cppcheck does not follow.
// cppcheck-suppress constParameter
Placement placeMesh(Mesh& mesh, const PlacementRequest& request) {
    Placement placement;
    placement.box = boundingBoxOf(mesh);
    if (!request.any() || placement.box.empty || !mesh.vertices) {
        return placement;
    }
    std::vector<Vec3f>& vertices = *mesh.vertices;
    const Vec3f centre = placement.box.centre();
    placement.offset = {-centre.x, -centre.y, -centre.z};
    const float side = placement.box.largestSide();
    if (request.fitSide && side > 0.0F && std::isfinite(side)) {
        placement.scale = *request.fitSide / side;
    }
    for (Vec3f& vertex : vertices) {
        vertex = placed(vertex, placement);
    }
    placement.box = boundingBoxOf(mesh);
    return placement;
}

} // namespace tessarin
