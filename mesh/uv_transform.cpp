// The placement of a diffuse map applied to the texture vertices.
#include "mesh/uv_transform.h"

#include <cmath>

namespace tessarin {

// Rewrites the mesh's own texture vertices, so a second call applies the map again on top of the
// first; the turn comes first, then the tiling along the fixed axes, then the offset.
void applyUvTransform(Mesh& mesh, const TextureMap& map) {
    if (!mesh.texVertices) {
        return;
    }
    const auto angle = static_cast<double>(map.angle);
    const auto uTiling = static_cast<double>(map.uTiling);
    const auto vTiling = static_cast<double>(map.vTiling);
    const auto uOffset = static_cast<double>(map.uOffset);
    const auto vOffset = static_cast<double>(map.vOffset);
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    for (Vec3f& uvw : *mesh.texVertices) {
        // Both old coordinates are taken before either is overwritten, since each result needs
        // both. With angle 0, tiling 2 and offset 0, u = 1 gives 0.5 + 2 * 0.5 = 1.5.
        const double u = static_cast<double>(uvw.x) - 0.5;
        const double v = static_cast<double>(uvw.y) - 0.5;
        uvw.x = static_cast<float>(0.5 + uTiling * (cosine * u - sine * v) + uOffset);
        uvw.y = static_cast<float>(0.5 + vTiling * (sine * u + cosine * v) + vOffset);
    }
}

} // namespace tessarin
