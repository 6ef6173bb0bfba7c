// The normals that the generated code of each kind sends with the corners of a face.
#pragma once

#include "mesh/mesh.h"

#include <cstddef>
#include <vector>

namespace tessarin {

enum class NormalSource {
    // The code sends no normal: the preview lights each triangle by the normal of its own plane,
    // taken from its winding (counter-clockwise seen from the front), so the shape still shows.
    TrianglePlane,
    // One face normal per face, kept for all three corners (kind 1 when the first face has no
    // smoothing group).
    FaceNormal,
    // The file's corner normals of each face (kind 1 when the first face has a smoothing group,
    // and kind 2).
    CornerNormals,
    // One normal per vertex, the corner normal of the vertex's first use in face order (kind 3,
    // which binds the smooth-shading array).
    FirstUseVertexNormal,
};

NormalSource normalSourceFor(const Mesh& mesh, OutputKind kind);

// The unit normal of the triangle's plane on the side from which a, b, c run counter-clockwise:
// the side OpenGL treats as the front. Zero for a degenerate triangle.
Vec3f trianglePlaneNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// Looks up the normals of any face; entries outside their arrays read as zero.
class ShadingNormals {
public:
    // vertexLimit: how many leading entries of the vertex array the kind's code can reach.
    ShadingNormals(const Mesh& mesh, OutputKind kind, std::size_t vertexLimit);

    NormalSource source() const { return source_; }

    // The normals at corners a, b, c of face faceIndex, not normalised; planeNormal is the
    // triangle's trianglePlaneNormal(), used for TrianglePlane.
    CornerNormals at(std::size_t faceIndex, const MeshFace& face, const Vec3f& planeNormal) const;

private:
    Vec3f vertexNormal(std::int32_t vertex) const;

    const Mesh& mesh_;
    NormalSource source_;
    std::vector<Vec3f> firstUseNormals_;
};

} // namespace tessarin
