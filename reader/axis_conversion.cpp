// Turns positions and normals from the file's Z-up axes to the Y-up axes of OpenGL.
#include "reader/axis_conversion.h"

#include <algorithm>
#include <bit>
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

} // namespace

// Every entry is turned, whatever the counts say: a count given again after its list (a second
// object, a count after its section) must not leave part of an array in the file's axes, since
// the writers read positions through the faces' indices, not through the count.
void convertAxes(Mesh& mesh) {
    if (mesh.vertices) {
        std::for_each(mesh.vertices->begin(), mesh.vertices->end(), turn);
    }
    if (mesh.faceNormals) {
        std::for_each(mesh.faceNormals->begin(), mesh.faceNormals->end(), turn);
    }
    if (mesh.cornerNormals) {
        std::for_each(mesh.cornerNormals->begin(), mesh.cornerNormals->end(),
                      [](CornerNormals& corners) {
                          turn(corners.a);
                          turn(corners.b);
                          turn(corners.c);
                      });
    }
}

} // namespace tessarin
