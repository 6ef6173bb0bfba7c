// The normals the code of a kind sends at each corner of a face, as the preview lights them and
// the viewer page draws them.
#pragma once

#include "mesh/mesh.h"
#include "mesh/sent_normals.h"

#include <cstddef>
#include <vector>

namespace tessarin {

// The unit normal of the triangle's plane on the side from which a, b, c run counter-clockwise:
// the side OpenGL treats as the front. Zero for a degenerate triangle.
Vec3f trianglePlaneNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// OpenGL's initial current normal, which lights every corner when the code sends no normal.
inline constexpr Vec3f kCurrentNormal{0.0F, 0.0F, 1.0F};

// Looks up the normals of any face; entries outside their arrays read as zero. Where the code
// sends no normal, every corner is lit by the one current normal, as OpenGL lights it.
class ShadingNormals {
public:
    // vertexLimit: how many leading entries of the vertex array the kind's code can reach.
    ShadingNormals(const Mesh& mesh, SentNormals sent, std::size_t vertexLimit);

    SentNormals sent() const { return sent_; }

    // The normals at corners a, b, c of face faceIndex, not normalised.
    CornerNormals at(std::size_t faceIndex, const MeshFace& face) const;

private:
    Vec3f vertexNormal(std::int32_t vertex) const;

    const Mesh& mesh_;
    SentNormals sent_;
    std::vector<Vec3f> firstUseNormals_;
};

} // namespace tessarin
