// Turns positions and normals from the file's Z-up axes to the Y-up axes of OpenGL.
#include "reader/axis_conversion.h"

#include "mesh/parallel_ranges.h"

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
// the writers read positions through the faces' indices, not through the count. Each entry is
// turned on its own, so ranges of entries can be turned on different threads.
void convertAxes(Mesh& mesh, int threads) {
    constexpr std::int64_t kEntriesPerRange = std::int64_t{1} << 18;
    const auto turnAll = [&](auto& array, auto turnEntry) {
        if (!array) {
            return;
        }
        auto& entries = *array;
        forRangesOnThreads(std::ssize(entries), threads, kEntriesPerRange,
                           [&](std::int64_t first, std::int64_t end) {
                               std::for_each(entries.begin() + first, entries.begin() + end,
                                             turnEntry);
                           });
    };
    turnAll(mesh.vertices, turn);
    turnAll(mesh.faceNormals, turn);
    turnAll(mesh.cornerNormals, [](CornerNormals& corners) {
        turn(corners.a);
        turn(corners.b);
        turn(corners.c);
    });
}

} // namespace tessarin
