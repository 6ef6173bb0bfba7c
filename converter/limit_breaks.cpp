// How far a mesh that was read strays outside the limits of the mesh model.
#include "converter/limit_breaks.h"

#include <algorithm>
#include <vector>

namespace tessarin {
namespace {

std::int64_t nonNegative(std::int32_t count) {
    return std::max<std::int64_t>(count, 0);
}

template <typename Triple>
std::int64_t cornersOutside(const std::vector<Triple>& triples, std::int64_t used,
                            std::int64_t entries) {
    const auto outside = [entries](std::int32_t index) { return index < 0 || index >= entries; };
    std::int64_t count = 0;
    const std::int64_t checked = std::min<std::int64_t>(used, std::ssize(triples));
    for (std::int64_t i = 0; i < checked; ++i) {
        const Triple& triple = triples[static_cast<std::size_t>(i)];
        count += int{outside(triple.a)} + int{outside(triple.b)} + int{outside(triple.c)};
    }
    return count;
}

// Corners of the faces the code draws that name no vertex, or no texture vertex. Without the
// list they point into there is nothing to name, and nothing is counted.
std::int64_t countIndicesOutOfRange(const Mesh& mesh) {
    const std::int64_t faceCount = nonNegative(mesh.numFaces);
    std::int64_t count = 0;
    if (mesh.faces && mesh.vertices) {
        // The indexed code holds numVertices positions; the other kinds read the list itself.
        const std::int64_t vertices =
            std::min<std::int64_t>(nonNegative(mesh.numVertices), std::ssize(*mesh.vertices));
        count += cornersOutside(*mesh.faces, faceCount, vertices);
    }
    if (mesh.hasTexture()) {
        count += cornersOutside(*mesh.texFaces, faceCount, std::ssize(*mesh.texVertices));
    }
    return count;
}

// Lists made with one count while the code follows another: a count given again after its
// list, a list before its count, a second object that lacks a section of the first.
std::int64_t countMismatchedLists(const Mesh& mesh) {
    const std::int64_t faceCount = nonNegative(mesh.numFaces);
    std::int64_t count = 0;
    if (mesh.faces && std::ssize(*mesh.faces) != faceCount) {
        ++count;
    }
    if (mesh.vertices && std::ssize(*mesh.vertices) != nonNegative(mesh.numVertices)) {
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

LimitBreaks findLimitBreaks(const Mesh& mesh, const ReadReport& report) {
    LimitBreaks breaks;
    breaks.clampedCounts = report.clampedCounts;
    breaks.skippedEntries = report.skippedEntries;
    breaks.unallocatedArrays = report.failedArrays;
    breaks.indicesOutOfRange = countIndicesOutOfRange(mesh);
    breaks.mismatchedLists = countMismatchedLists(mesh);
    return breaks;
}

} // namespace tessarin
