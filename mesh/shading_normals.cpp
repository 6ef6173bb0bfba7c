// The normals the code of a kind sends at each corner: the preview and the viewer page light them.
#include "mesh/shading_normals.h"

#include "mesh/mesh_lookup.h"

#include <cmath>
#include <cstdint>

namespace tessarin {

// Worked in doubles so that neither huge nor tiny coordinates overflow or vanish on the way.
Vec3f trianglePlaneNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    const double abX = static_cast<double>(b.x) - static_cast<double>(a.x);
    const double abY = static_cast<double>(b.y) - static_cast<double>(a.y);
    const double abZ = static_cast<double>(b.z) - static_cast<double>(a.z);
    const double acX = static_cast<double>(c.x) - static_cast<double>(a.x);
    const double acY = static_cast<double>(c.y) - static_cast<double>(a.y);
    const double acZ = static_cast<double>(c.z) - static_cast<double>(a.z);
    // The cross product of ab and ac. With a at the origin, b = (1, 0, 0) and c = (0, 1, 0) it
    // gives (0, 0, 1), towards a viewer who sees them run counter-clockwise.
    const double x = abY * acZ - abZ * acY;
    const double y = abZ * acX - abX * acZ;
    const double z = abX * acY - abY * acX;
    const double length = std::sqrt(x * x + y * y + z * z);
    // The comparison is negated so that a NaN length, from a NaN or infinite coordinate, ends here
    // as well as a zero one.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {};
    }
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

// The mesh is held by reference and must outlive this object. The first-use normals are gathered
// once, here, so a later change to the mesh's corner normals does not reach them.
ShadingNormals::ShadingNormals(const Mesh& mesh, SentNormals sent, std::size_t vertexLimit)
    : mesh_(mesh), sent_(sent) {
    if (sent_ == SentNormals::FirstUsePerVertex) {
        // The size must be set before gathering, which passes over vertices beyond the vector's
        // end.
        firstUseNormals_.resize(vertexLimit);
        gatherFirstUseNormals(mesh, elementCount(mesh.numFaces), firstUseNormals_);
    }
}

Vec3f ShadingNormals::vertexNormal(std::int32_t vertex) const {
    return entryOrZero(firstUseNormals_, vertex);
}

CornerNormals ShadingNormals::at(std::size_t faceIndex, const MeshFace& face) const {
    const auto index = static_cast<std::int64_t>(faceIndex);
    // Only the first-use case reads the corners in face; the two cases that read the mesh's own
    // normals go by index.
    switch (sent_) {
    case SentNormals::FaceNormalOnce: {
        const Vec3f normal = entryOrZero(mesh_.faceNormals, index);
        return {normal, normal, normal};
    }
    case SentNormals::CornerNormals:
        return entryOrZero(mesh_.cornerNormals, index);
    case SentNormals::FirstUsePerVertex:
        return {vertexNormal(face.a), vertexNormal(face.b), vertexNormal(face.c)};
    case SentNormals::None:
        break;
    }
    return {kCurrentNormal, kCurrentNormal, kCurrentNormal};
}

} // namespace tessarin
