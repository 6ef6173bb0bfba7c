// A face's winding normal: the cross product of its edges, from the positions its corners name.
#pragma once

#include "mesh/mesh.h"
#include "mesh/mesh_lookup.h"

#include <cmath>

namespace tessarin {

// The cross product (b - a) x (c - a) of a face's corner positions, in double: along the normal
// its winding gives (counter-clockwise seen from the front), as long as twice its area.
struct Winding {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    double lengthSquared() const { return x * x + y * y + z * z; }
    // False for a face without an area (coincident or collinear corners) and for one whose
    // corners are not all finite: such a face has no normal of its own.
    bool hasArea() const {
        const double squared = lengthSquared();
        return squared > 0.0 && std::isfinite(squared);
    }
};

// The winding of a face, its corners' positions read as every writer reads them: a corner whose
// index lies outside the vertices is at the origin.
inline Winding windingOf(const Mesh& mesh, const MeshFace& face) {
    const Vec3f a = entryOrZero(mesh.vertices, face.a);
    const Vec3f b = entryOrZero(mesh.vertices, face.b);
    const Vec3f c = entryOrZero(mesh.vertices, face.c);
    const double abx = static_cast<double>(b.x) - static_cast<double>(a.x);
    const double aby = static_cast<double>(b.y) - static_cast<double>(a.y);
    const double abz = static_cast<double>(b.z) - static_cast<double>(a.z);
    const double acx = static_cast<double>(c.x) - static_cast<double>(a.x);
    const double acy = static_cast<double>(c.y) - static_cast<double>(a.y);
    const double acz = static_cast<double>(c.z) - static_cast<double>(a.z);
    return {aby * acz - abz * acy, abz * acx - abx * acz, abx * acy - aby * acx};
}

// True when the direction lies within 60 degrees of the winding's (a zero one never does):
// cos(angle) = n.w / (|n| |w|) >= 1/2, compared squared so that no root is taken.
inline bool within60Degrees(const Vec3f& direction, const Winding& winding) {
    const auto x = static_cast<double>(direction.x);
    const auto y = static_cast<double>(direction.y);
    const auto z = static_cast<double>(direction.z);
    const double dot = x * winding.x + y * winding.y + z * winding.z;
    const double squared = x * x + y * y + z * z;
    return dot > 0.0 && 4.0 * dot * dot >= squared * winding.lengthSquared();
}

} // namespace tessarin
