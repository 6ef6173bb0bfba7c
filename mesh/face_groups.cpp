// Faces gathered into contiguous groups by sub-material.
#include "mesh/face_groups.h"

#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <numeric>

namespace tessarin {
namespace {

std::int32_t subMaterialOf(const Mesh& mesh, std::int64_t face, std::size_t count) {
    const auto id = static_cast<std::int64_t>(entryOrZero(mesh.faceMaterials, face));
    const auto modulus = static_cast<std::int64_t>(count);
    return static_cast<std::int32_t>(((id % modulus) + modulus) % modulus);
}

// The array's first entries in the order given (an entry it lacks read as a zero record, as
// every writer reads it), then its entries beyond them where they stood.
template <typename Record>
void reorder(std::optional<std::vector<Record>>& array, const std::vector<std::int64_t>& order) {
    if (!array) {
        return;
    }
    std::vector<Record> reordered;
    reordered.reserve(std::max(order.size(), array->size()));
    for (const std::int64_t face : order) {
        reordered.push_back(entryOrZero(array, face));
    }
    for (std::size_t entry = order.size(); entry < array->size(); ++entry) {
        reordered.push_back((*array)[entry]);
    }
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

void reorderFaces(Mesh& mesh, const std::vector<std::int64_t>& order) {
    reorder(mesh.faces, order);
    reorder(mesh.smoothingGroups, order);
    reorder(mesh.faceNormals, order);
    reorder(mesh.cornerNormals, order);
    reorder(mesh.texFaces, order);
    reorder(mesh.colorFaces, order);
    reorder(mesh.faceMaterials, order);
}

} // namespace tessarin
