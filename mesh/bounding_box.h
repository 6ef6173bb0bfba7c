// The box around what a mesh's faces draw, for placing a camera and for centring and scaling.
#pragma once

#include "mesh/mesh.h"

namespace tessarin {

// Axis-aligned; empty when no corner has a finite position.
struct BoundingBox {
    Vec3f minimum;
    Vec3f maximum;
    bool empty = true;

    void add(const Vec3f& point);
    Vec3f centre() const;
    // The longest of the three sides; 0 for an empty box.
    float largestSide() const;
};

// The positions of the corners of the faces the code draws (as many as the face count asks for,
// each looked up as the writers do, so a missing entry is the zero record), non-finite ones
// passed over.
BoundingBox boundingBoxOf(const Mesh& mesh);

} // namespace tessarin
