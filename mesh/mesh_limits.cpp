// The look at a finished mesh for what the file did that the mesh model cannot hold as meant.
#include "mesh/mesh_limits.h"

#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace tessarin {
namespace {

// Corners of the first used triples that name no entry of [0, entries); long arrays are counted
// in ranges on up to threads threads, the ranges' counts added up.
template <typename Triple>
std::int64_t cornersOutside(const std::vector<Triple>& triples, std::int64_t used,
                            std::int64_t entries, int threads) {
    constexpr std::int64_t kTriplesPerRange = std::int64_t{1} << 18;
    const auto outside = [entries](std::int32_t index) { return index < 0 || index >= entries; };
    std::atomic<std::int64_t> count{0};
    const std::int64_t checked = std::min<std::int64_t>(used, std::ssize(triples));
    forRangesOnThreads(
        checked, threads, kTriplesPerRange, [&](std::int64_t first, std::int64_t end) {
            std::int64_t inRange = 0;
            for (std::int64_t i = first; i < end; ++i) {
                const Triple& triple = triples[static_cast<std::size_t>(i)];
                inRange += int{outside(triple.a)} + int{outside(triple.b)} + int{outside(triple.c)};
            }
            count.fetch_add(inRange, std::memory_order_relaxed);
        });
    return count.load();
}

// Corners of the faces the code draws that name no vertex, or no texture vertex. Without the
// list they point into there is nothing to name, and nothing is counted.
std::int64_t countIndicesOutOfRange(const Mesh& mesh, int threads) {
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    std::int64_t count = 0;
    if (mesh.faces && mesh.vertices) {
        count += cornersOutside(*mesh.faces, faceCount, std::ssize(*mesh.vertices), threads);
    }
    if (mesh.hasTexture()) {
        count += cornersOutside(*mesh.texFaces, faceCount, std::ssize(*mesh.texVertices), threads);
    }
    return count;
}

// Corners inside the vertex list but not below the vertex count: the corners outside the counted
// vertices less those outside the whole list.
std::int64_t countIndicesPastVertexCount(const Mesh& mesh, int threads) {
    if (!mesh.faces || !mesh.vertices) {
        return 0;
    }
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    const std::int64_t counted =
        std::min<std::int64_t>(elementCount(mesh.numVertices), std::ssize(*mesh.vertices));
    return cornersOutside(*mesh.faces, faceCount, counted, threads) -
           cornersOutside(*mesh.faces, faceCount, std::ssize(*mesh.vertices), threads);
}

// Lists made with one count while the code follows another: a count given again after its
// list, a list before its count, a second object that lacks a section of the first.
std::int64_t countMismatchedLists(const Mesh& mesh) {
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    std::int64_t count = 0;
    if (mesh.faces && std::ssize(*mesh.faces) != faceCount) {
        ++count;
    }
    if (mesh.vertices && std::ssize(*mesh.vertices) != elementCount(mesh.numVertices)) {
        ++count;
    }
    if (mesh.hasNormals() && std::ssize(*mesh.faceNormals) != faceCount) {
        ++count;
    }
    // Texture faces beyond the faces are simply not used; fewer leave faces without any.
    if (mesh.hasTexture() && std::ssize(*mesh.texFaces) < faceCount) {
        ++count;
    }
    return count;
}

} // namespace

void countLimitBreaks(const Mesh& mesh, ReadReport& report, int threads) {
    report.indicesOutOfRange = countIndicesOutOfRange(mesh, threads);
    report.indicesPastVertexCount = countIndicesPastVertexCount(mesh, threads);
    report.mismatchedLists = countMismatchedLists(mesh);
}

} // namespace tessarin
