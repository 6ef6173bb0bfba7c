// Which normals the generated code of a kind sends with the corners of its faces, and the
// per-vertex gathering the indexed kind makes of them: decided here once, so that the writers
// and the preview always agree on what is drawn.
#pragma once

#include "mesh/mesh.h"
#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessarin {

enum class SentNormals {
    // No normal call and no normal array: OpenGL keeps one current normal for every corner.
    None,
    // One glNormal3f per face, its face normal, before corner a, kept for b and c (the immediate
    // kind when the first face has no smoothing group).
    FaceNormalOnce,
    // The corner normal at every corner (the immediate kind when the first face has a smoothing
    // group, the vertex arrays, the indexed kind with split vertices, and every kind where the
    // normals were built: Mesh::normalsBuilt).
    CornerNormals,
    // One normal per file vertex, the corner normal of the vertex's first use in face order (the
    // indexed kind, which binds its smooth-shading array).
    FirstUsePerVertex,
};

// The indexed kind writes one vertex per distinct corner: asked for (--split, the buffer targets),
// or where the normals were built, which differ from corner to corner where faces meet at an edge.
inline bool indexedSplitsVertices(const Mesh& mesh, bool splitAsked) {
    return splitAsked || (mesh.normalsBuilt && mesh.hasNormals());
}

// Built normals go to every corner. Otherwise the first face decides for the whole immediate-mode
// mesh; without a face list it sends none.
SentNormals sentNormals(const Mesh& mesh, OutputKind kind, bool splitVertices);

// Stores valueAt(face, corner) at each vertex's first use among the first faceCount faces, in
// face order and corners a, b, c within a face; a face beyond the face list reads as a zero face
// (all corners vertex 0). Entries of perVertex that no corner reaches are zero; corners naming a
// vertex outside perVertex are passed over. The walk runs backwards, so the earliest use is the
// one stored last and no "seen" flags are needed.
template <typename ValueAt>
void gatherFirstUse(const Mesh& mesh, std::int64_t faceCount, std::vector<Vec3f>& perVertex,
                    ValueAt valueAt) {
    std::fill(perVertex.begin(), perVertex.end(), Vec3f{});
    for (std::int64_t face = faceCount - 1; face >= 0; --face) {
        const MeshFace corners = entryOrZero(mesh.faces, face);
        for (int corner = kCornersPerFace - 1; corner >= 0; --corner) {
            const std::int32_t vertex = cornerOf(corners, corner);
            if (vertex >= 0 && static_cast<std::size_t>(vertex) < perVertex.size()) {
                perVertex[static_cast<std::size_t>(vertex)] = valueAt(face, corner);
            }
        }
    }
}

// The corner normal of each vertex's first use, as the indexed kind binds it.
inline void gatherFirstUseNormals(const Mesh& mesh, std::int64_t faceCount,
                                  std::vector<Vec3f>& perVertex) {
    gatherFirstUse(mesh, faceCount, perVertex, [&](std::int64_t face, int corner) {
        return cornerOf(entryOrZero(mesh.cornerNormals, face), corner);
    });
}

// Replaces the mesh's corner normals by the normals the kind's code sends at each corner (the face
// normal where kind 1 sends it once a face, the first use's where kind 3 sends one a vertex, zero
// for a corner naming a vertex outside the array the code holds) and marks them per corner
// (normalsBuilt), so that any kind draws them as this kind would. A mesh whose code sends no
// normal, or each corner its own, is left as it is.
void sendNormalsAtCorners(Mesh& mesh, OutputKind kind, bool splitVertices);

} // namespace tessarin
