// The look at a finished mesh for what the file did that the mesh model cannot hold as meant.
#include "mesh/mesh_limits.h"

#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <vector>

namespace tessarin {
namespace {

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
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    std::int64_t count = 0;
    if (mesh.faces && mesh.vertices) {
        count += cornersOutside(*mesh.faces, faceCount, std::ssize(*mesh.vertices));
    }
    if (mesh.hasTexture()) {
        count += cornersOutside(*mesh.texFaces, faceCount, std::ssize(*mesh.texVertices));
    }
    return count;
}

// Corners inside the vertex list but not below the vertex count: the corners outside the counted
// vertices less those outside the whole list.
std::int64_t countIndicesPastVertexCount(const Mesh& mesh) {
    if (!mesh.faces || !mesh.vertices) {
        return 0;
    }
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    const std::int64_t counted =
        std::min<std::int64_t>(elementCount(mesh.numVertices), std::ssize(*mesh.vertices));
    return cornersOutside(*mesh.faces, faceCount, counted) -
           cornersOutside(*mesh.faces, faceCount, std::ssize(*mesh.vertices));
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

void countLimitBreaks(const Mesh& mesh, ReadReport& report) {
    report.indicesOutOfRange = countIndicesOutOfRange(mesh);
    report.indicesPastVertexCount = countIndicesPastVertexCount(mesh);
    report.mismatchedLists = countMismatchedLists(mesh);
}

} // namespace tessarin
