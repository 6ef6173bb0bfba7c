// The placement of a diffuse map applied to the texture vertices.
#include "mesh/uv_transform.h"

#include <cmath>

namespace tessarin {

void applyUvTransform(Mesh& mesh, const TextureMap& map) {
    if (!mesh.texVertices) {
        return;
    }
    const double angle = map.angle;
    const double uTiling = map.uTiling;
    const double vTiling = map.vTiling;
    const double uOffset = map.uOffset;
    const double vOffset = map.vOffset;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    for (Vec3f& uvw : *mesh.texVertices) {
        const double u = static_cast<double>(uvw.x) - 0.5;
        const double v = static_cast<double>(uvw.y) - 0.5;
        uvw.x = static_cast<float>(0.5 + uTiling * (cosine * u - sine * v) + uOffset);
        uvw.y = static_cast<float>(0.5 + vTiling * (sine * u + cosine * v) + vOffset);
    }
}

} // namespace tessarin
