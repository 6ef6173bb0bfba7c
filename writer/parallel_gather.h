// The first-use gathering of the indexed layout on several threads.
#pragma once

#include "mesh/mesh.h"
#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"
#include "mesh/sent_normals.h"
#include "writer/writer_options.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarin {

// What gatherFirstUse stores, worked out in parallel passes: the threads mark every vertex
// unused, then take ranges of faces and note at each vertex the earliest corner (face * 3 + corner)
// that uses it, then ranges of vertices and store the value of that corner. The earliest use is the
// one the walk in face order meets first, so every entry is what the single pass gives. Fewer faces
// than a few ranges' worth are gathered by gatherFirstUse itself.
template <typename ValueAt>
void gatherFirstUseInParallel(const Mesh& mesh, std::int64_t faceCount,
                              std::vector<Vec3f>& perVertex, const TextJobs& jobs,
                              ValueAt valueAt) {
    constexpr std::int64_t kFacesPerRange = 65536;
    const std::int64_t perRange =
        jobs.elementsPerRange > 0 ? jobs.elementsPerRange : kFacesPerRange;
    if (!jobs.parallel() || faceCount <= perRange || perVertex.empty()) {
        gatherFirstUse(mesh, faceCount, perVertex, valueAt);
        return;
    }
    constexpr std::int64_t kUnused = INT64_MAX;
    const auto vertexCount = static_cast<std::int64_t>(perVertex.size());
    // Left uninitialised here and set by the threads in a first pass, so the pages of a long
    // array are touched by all of them instead of by this one before they start.
    const auto firstUse = std::make_unique_for_overwrite<std::int64_t[]>(perVertex.size());
    forRangesOnThreads(vertexCount, jobs.threads, perRange,
                       [&](std::int64_t first, std::int64_t end) {
                           std::fill(firstUse.get() + first, firstUse.get() + end, kUnused);
                       });
    forRangesOnThreads(
        faceCount, jobs.threads, perRange, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t face = first; face < end; ++face) {
                const MeshFace corners = entryOrZero(mesh.faces, face);
                for (int corner = 0; corner < kCornersPerFace; ++corner) {
                    const std::int32_t vertex = cornerOf(corners, corner);
                    if (vertex < 0 || vertex >= vertexCount) {
                        continue;
                    }
                    const std::int64_t use = face * kCornersPerFace + corner;
                    const std::atomic_ref<std::int64_t> earliest(
                        firstUse[static_cast<std::size_t>(vertex)]);
                    std::int64_t seen = earliest.load(std::memory_order_relaxed);
                    while (use < seen &&
                           !earliest.compare_exchange_weak(seen, use, std::memory_order_relaxed)) {
                    }
                }
            }
        });
    forRangesOnThreads(
        vertexCount, jobs.threads, perRange, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t vertex = first; vertex < end; ++vertex) {
                const std::int64_t use = firstUse[static_cast<std::size_t>(vertex)];
                perVertex[static_cast<std::size_t>(vertex)] =
                    use == kUnused
                        ? Vec3f{}
                        : valueAt(use / kCornersPerFace, static_cast<int>(use % kCornersPerFace));
            }
        });
}

} // namespace tessarin
