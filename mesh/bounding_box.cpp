// The box around what a mesh's faces draw.
#include "mesh/bounding_box.h"

#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

void BoundingBox::add(const Vec3f& point) {
    // One NaN or infinite coordinate drops the whole point, so the box's corners stay finite.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        return;
    }
    // The first finite point sets both corners; merging it with the default zeros would pull the
    // origin into the box.
    if (empty) {
        minimum = point;
        maximum = point;
        empty = false;
        return;
    }
    minimum = {std::min(minimum.x, point.x), std::min(minimum.y, point.y),
               std::min(minimum.z, point.z)};
    maximum = {std::max(maximum.x, point.x), std::max(maximum.y, point.y),
               std::max(maximum.z, point.z)};
}

// Halved before adding, so that boxes near the float limits do not overflow.
Vec3f BoundingBox::centre() const {
    if (empty) {
        return {};
    }
    return {minimum.x / 2 + maximum.x / 2, minimum.y / 2 + maximum.y / 2,
            minimum.z / 2 + maximum.z / 2};
}

float BoundingBox::largestSide() const {
    if (empty) {
        return 0.0F;
    }
    // Unlike the halved centre, a difference can overflow to infinity, which is why placeMesh
    // tests the side with isfinite before dividing by it.
    return std::max({maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z});
}

BoundingBox boundingBoxOf(const Mesh& mesh) {
    BoundingBox box;
    // Without this return every corner would read as zero, giving a point box at the origin
    // instead of an empty one.
    if (!mesh.vertices) {
        return box;
    }
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    for (std::int64_t i = 0; i < faceCount; ++i) {
        // With a count of 3 and two listed faces, face 2 reads as 0, 0, 0 and adds vertex 0 three
        // times.
        const MeshFace face = entryOrZero(mesh.faces, i);
        box.add(entryOrZero(*mesh.vertices, face.a));
        box.add(entryOrZero(*mesh.vertices, face.b));
        box.add(entryOrZero(*mesh.vertices, face.c));
    }
    return box;
}

} // namespace tessarin
