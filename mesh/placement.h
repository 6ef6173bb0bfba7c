// Moving and scaling a mesh into place: centred on its bounding box, and scaled uniformly so
// that it fits a cube of a given side.
#pragma once

#include "mesh/bounding_box.h"
#include "mesh/mesh.h"

#include <optional>

namespace tessarin {

// What to do to the positions (after the axis turn). Fitting centres as well: the cube of the
// given side is centred on the origin.
struct PlacementRequest {
    bool centre = false;
    std::optional<float> fitSide; // > 0 and finite
    bool any() const { return centre || fitSide.has_value(); }
};

// What was done: every position p became (p + offset) * scale; box is the box of the result.
struct Placement {
    Vec3f offset;
    float scale = 1.0F;
    BoundingBox box;
};

// Moves and scales every vertex (all of them, so the indexed kind's arrays move alike); normals
// keep their directions under a uniform scale and are left as they are. A mesh whose box is
// empty is left as it is; a box of no extent is centred and not scaled.
Placement placeMesh(Mesh& mesh, const PlacementRequest& request);

// The placement a request makes of a box (the box of several meshes placed as one), with
// box still the box before; and the placement applied to a mesh's vertices.
Placement placementOf(const BoundingBox& box, const PlacementRequest& request);
void applyPlacement(Mesh& mesh, const Placement& placement);

} // namespace tessarin
