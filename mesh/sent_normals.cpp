// Which normals the generated code of a kind sends with the corners of its faces.
#include "mesh/sent_normals.h"

namespace tessarin {
namespace {

// Decides which normals each output kind sends with its faces, and can rewrite a mesh's corner
// normals to match that decision. sentNormals only reads the mesh; sendNormalsAtCorners acts on
// its answer in the two cases where corners are sent something other than their own normals. It
// then sets normalsBuilt, which sentNormals tests first, so the rewritten corners are what later
// calls report.
constexpr std::int32_t kNoSmoothingGroup = -1;

SentNormals immediateModeNormals(const Mesh& mesh) {
    if (!mesh.faces) {
        return SentNormals::None;
    }
    // An empty face list reads its face 0 as a zero face, which has smoothing group 0.
    if (entryOrZero(mesh.faces, 0).smoothing == kNoSmoothingGroup) {
        return mesh.faceNormals ? SentNormals::FaceNormalOnce : SentNormals::None;
    }
    return mesh.cornerNormals ? SentNormals::CornerNormals : SentNormals::None;
}

} // namespace

SentNormals sentNormals(const Mesh& mesh, OutputKind kind, bool splitVertices) {
    // Built normals belong to corners, so they override the per-kind rules below.
    if (mesh.normalsBuilt && mesh.hasNormals()) {
        return SentNormals::CornerNormals;
    }
    switch (kind) {
    case OutputKind::DisplayList:
        return immediateModeNormals(mesh);
    case OutputKind::VertexArray:
        return mesh.hasNormals() ? SentNormals::CornerNormals : SentNormals::None;
    case OutputKind::IndexedVertexArray:
        if (!mesh.hasNormals()) {
            return SentNormals::None;
        }
        return indexedSplitsVertices(mesh, splitVertices) ? SentNormals::CornerNormals
                                                          : SentNormals::FirstUsePerVertex;
    }
    return SentNormals::None;
}

void sendNormalsAtCorners(Mesh& mesh, OutputKind kind, bool splitVertices) {
    const SentNormals sent = sentNormals(mesh, kind, splitVertices);
    if (sent != SentNormals::FaceNormalOnce && sent != SentNormals::FirstUsePerVertex) {
        return;
    }
    std::vector<CornerNormals>& corners = *mesh.cornerNormals;
    // The smaller of the two lengths keeps the writes inside the corner array when the face count
    // exceeds it.
    const std::int64_t faceCount = std::min(elementCount(mesh.numFaces), std::ssize(corners));
    if (sent == SentNormals::FaceNormalOnce) {
        for (std::int64_t face = 0; face < faceCount; ++face) {
            const Vec3f normal = entryOrZero(mesh.faceNormals, face);
            corners[static_cast<std::size_t>(face)] = {normal, normal, normal};
        }
    } else {
        // One normal per vertex, gathered in full before the loop below overwrites any corner. A
        // vertex shared by faces 0 and 4 thus gives both corners the same normal.
        std::vector<Vec3f> perVertex(boundedCount(mesh.numVertices, mesh.vertices));
        gatherFirstUseNormals(mesh, elementCount(mesh.numFaces), perVertex);
        for (std::int64_t face = 0; face < faceCount; ++face) {
            const MeshFace vertices = entryOrZero(mesh.faces, face);
            CornerNormals& normals = corners[static_cast<std::size_t>(face)];
            normals.a = entryOrZero(perVertex, vertices.a);
            normals.b = entryOrZero(perVertex, vertices.b);
            normals.c = entryOrZero(perVertex, vertices.c);
        }
    }
    mesh.normalsBuilt = true;
}

} // namespace tessarin
