// Turns positions and normals from the file's Z-up axes to the Y-up axes of OpenGL.
#include "reader/axis_conversion.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarin {

namespace {

float withSignFlipped(float value) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) ^ 0x8000'0000U);
}

void turn(Vec3f& v) {
    const float oldY = v.y;
    v.y = v.z;
    v.z = withSignFlipped(oldY);
}

// The number of entries a loop over count entries may visit: a count can have changed after
// its array was made (a second object, a count after its list).
template <typename T> std::size_t reachable(const std::vector<T>& array, std::int32_t count) {
    return std::min(array.size(), static_cast<std::size_t>(std::max(count, 0)));
}

} // namespace

void convertAxes(Mesh& mesh) {
    if (mesh.vertices) {
        const std::size_t count = reachable(*mesh.vertices, mesh.numVertices);
        std::for_each_n(mesh.vertices->begin(), count, turn);
    }
    if (mesh.faceNormals) {
        const std::size_t count = reachable(*mesh.faceNormals, mesh.numFaces);
        std::for_each_n(mesh.faceNormals->begin(), count, turn);
    }
    if (mesh.cornerNormals) {
        const std::size_t count = reachable(*mesh.cornerNormals, mesh.numFaces);
        std::for_each_n(mesh.cornerNormals->begin(), count, [](CornerNormals& corners) {
            turn(corners.a);
            turn(corners.b);
            turn(corners.c);
        });
    }
}

} // namespace tessarin
