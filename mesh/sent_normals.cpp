// Which normals the generated code of a kind sends with the corners of its faces.
#include "mesh/sent_normals.h"

namespace tessarin {
namespace {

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
    switch (kind) {
    case OutputKind::DisplayList:
        return immediateModeNormals(mesh);
    case OutputKind::VertexArray:
        return mesh.hasNormals() ? SentNormals::CornerNormals : SentNormals::None;
    case OutputKind::IndexedVertexArray:
        if (!mesh.hasNormals()) {
            return SentNormals::None;
        }
        return splitVertices ? SentNormals::CornerNormals : SentNormals::FirstUsePerVertex;
    }
    return SentNormals::None;
}

} // namespace tessarin
