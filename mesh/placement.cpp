// Moving and scaling a mesh into place.
#include "mesh/placement.h"

#include <cmath>

namespace tessarin {
namespace {

// Computes an offset and a uniform scale from a bounding box and applies them to vertices.
// placeMesh does both for one mesh, while placementOf and applyPlacement can be called separately
// to move several meshes by one shared placement.
Vec3f placed(const Vec3f& p, const Placement& placement) {
    return {(p.x + placement.offset.x) * placement.scale,
            (p.y + placement.offset.y) * placement.scale,
            (p.z + placement.offset.z) * placement.scale};
}

} // namespace

Placement placementOf(const BoundingBox& box, const PlacementRequest& request) {
    Placement placement;
    placement.box = box;
    if (!request.any() || box.empty) {
        return placement;
    }
    const Vec3f centre = box.centre();
    placement.offset = {-centre.x, -centre.y, -centre.z};
    const float side = box.largestSide();
    // A zero or non-finite side would give a useless scale, so it stays 1. With centre x 3, side 4
    // and fitSide 2, the scale is 0.5 and x = 5 lands at (5 - 3) * 0.5 = 1.
    if (request.fitSide && side > 0.0F && std::isfinite(side)) {
        placement.scale = *request.fitSide / side;
    }
    return placement;
}

// The vertices are changed through the mesh's optional array, which cppcheck does not follow.
// cppcheck-suppress constParameter
void applyPlacement(Mesh& mesh, const Placement& placement) {
    if (!mesh.vertices) {
        return;
    }
    for (Vec3f& vertex : *mesh.vertices) {
        vertex = placed(vertex, placement);
    }
}

Placement placeMesh(Mesh& mesh, const PlacementRequest& request) {
    Placement placement = placementOf(boundingBoxOf(mesh), request);
    if (!request.any() || placement.box.empty || !mesh.vertices) {
        return placement;
    }
    applyPlacement(mesh, placement);
    // Measured again because placementOf returned the box from before the move.
    placement.box = boundingBoxOf(mesh);
    return placement;
}

} // namespace tessarin
