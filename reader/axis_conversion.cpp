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

template <typename Entry, typename Turn>
void turnAll(std::vector<Entry>& entries, int threads, Turn turnEntry) {
    constexpr std::int64_t kEntriesPerRange = std::int64_t{1} << 18;
    forRangesOnThreads(std::ssize(entries), threads, kEntriesPerRange,
                       [&](std::int64_t first, std::int64_t end) {
                           for (std::int64_t i = first; i < end; ++i) {
                               turnEntry(entries[static_cast<std::size_t>(i)]);
                           }
                       });
}

} // namespace

// Every entry is turned, whatever the counts say: a count given again after its list (a second
// object, a count after its section) must not leave part of an array in the file's axes, since
// the writers read positions through the faces' indices, not through the count. Each entry is
// turned on its own, so ranges of entries can be turned on different threads. (The arrays are
// changed through turnAll, which the checker does not follow.)
// cppcheck-suppress constParameter
void convertAxes(Mesh& mesh, int threads) {
    if (mesh.vertices) {
        turnAll(*mesh.vertices, threads, turn);
    }
    if (mesh.faceNormals) {
        turnAll(*mesh.faceNormals, threads, turn);
    }
    if (mesh.cornerNormals) {
        turnAll(*mesh.cornerNormals, threads, [](CornerNormals& corners) {
            turn(corners.a);
            turn(corners.b);
            turn(corners.c);
        });
    }
}

} // namespace tessarin
