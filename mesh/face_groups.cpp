// Faces gathered into contiguous groups by sub-material.
#include "mesh/face_groups.h"

#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <numeric>

namespace tessarin {
namespace {

std::int32_t subMaterialOf(const Mesh& mesh, std::int64_t face, std::size_t count) {
    const auto id = static_cast<std::int64_t>(entryOrZero(mesh.faceMaterials, face));
    const auto modulus = static_cast<std::int64_t>(count);
    return static_cast<std::int32_t>(((id % modulus) + modulus) % modulus);
}

// Faces a thread gathers at a time when the reordering runs on threads.
constexpr std::int64_t kFacesPerRange = std::int64_t{1} << 16;

// The array's first entries in the order given (an entry it lacks read as a zero record, as
// every writer reads it), then its entries beyond them where they stood; gathered on threads in
// ranges of the order, each range writing only its own entries.
template <typename Record>
void reorder(std::optional<std::vector<Record>>& array, const std::vector<std::int64_t>& order,
             int threads) {
    if (!array) {
        return;
    }
    std::vector<Record> reordered(std::max(order.size(), array->size()));
    const std::vector<Record>& source = *array;
    forRangesOnThreads(static_cast<std::int64_t>(order.size()), threads, kFacesPerRange,
                       [&](std::int64_t first, std::int64_t end) {
                           for (std::int64_t at = first; at < end; ++at) {
                               const auto slot = static_cast<std::size_t>(at);
                               reordered[slot] = entryOrZero(source, order[slot]);
                           }
                       });
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), source.size())),
              source.end(),
              reordered.begin() +
                  static_cast<std::ptrdiff_t>(std::min(order.size(), source.size())));
    *array = std::move(reordered);
}

} // namespace

std::vector<FaceGroup> groupFacesBySubMaterial(Mesh& mesh, std::size_t subMaterialCount) {
    const std::int64_t claimed = elementCount(mesh.numFaces);
    if (subMaterialCount == 0) {
        return {FaceGroup{0, claimed, -1}};
    }
    // Only the faces the list holds are moved; the ones beyond stay at the end.
    const auto listed = static_cast<std::int64_t>(boundedCount(mesh.numFaces, mesh.faces));
    std::vector<std::int64_t> order(static_cast<std::size_t>(listed));
    std::iota(order.begin(), order.end(), std::int64_t{0});
    std::vector<std::int32_t> groupOf(order.size());
    for (std::int64_t face = 0; face < listed; ++face) {
        groupOf[static_cast<std::size_t>(face)] = subMaterialOf(mesh, face, subMaterialCount);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t left, std::int64_t right) {
        return groupOf[static_cast<std::size_t>(left)] < groupOf[static_cast<std::size_t>(right)];
    });
    std::vector<FaceGroup> groups;
    for (std::int64_t position = 0; position < listed; ++position) {
        const std::int32_t group =
            groupOf[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])];
        if (groups.empty() || groups.back().subMaterial != group) {
            groups.push_back({position, 0, group});
        }
        ++groups.back().faceCount;
    }
    if (groups.empty()) {
        groups.push_back({0, 0, 0});
    }
    groups.back().faceCount += claimed - listed;
    reorderFaces(mesh, order);
    return groups;
}

void reorderFaces(Mesh& mesh, const std::vector<std::int64_t>& order, int threads) {
    reorder(mesh.faces, order, threads);
    reorder(mesh.smoothingGroups, order, threads);
    reorder(mesh.faceNormals, order, threads);
    reorder(mesh.cornerNormals, order, threads);
    reorder(mesh.texFaces, order, threads);
    reorder(mesh.colorFaces, order, threads);
    reorder(mesh.faceMaterials, order, threads);
}

} // namespace tessarin
