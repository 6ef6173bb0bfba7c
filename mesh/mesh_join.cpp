// Meshes joined into one, for a picture of several objects.
#include "mesh/mesh_join.h"

#include "mesh/mesh_lookup.h"
#include "mesh/sent_normals.h"

#include <algorithm>

namespace tessarin {

namespace {

// A corner index moved behind the earlier entries, or -1 (which reads as a zero record) when
// it names no entry of its own list.
std::int32_t moved(std::int32_t index, std::size_t count, std::size_t offset) {
    // The check comes before the offset is added: with 4 vertices and an offset of 10, index 3
    // becomes 13, but index 4 would become 14 and name a vertex of a later part, so it gives -1.
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        return -1;
    }
    return static_cast<std::int32_t>(static_cast<std::size_t>(index) + offset);
}

template <typename T> std::size_t sizeOf(const std::optional<std::vector<T>>& array) {
    return array ? array->size() : 0;
}

} // namespace

void appendMesh(Mesh& into, const Mesh& part) {
    // A count of 12 with 10 faces listed gives 10, and a negative count gives 0.
    const std::size_t faceCount =
        std::min(static_cast<std::size_t>(elementCount(part.numFaces)), sizeOf(part.faces));
    if (faceCount == 0) {
        return; // nothing of it is drawn
    }
    // Parts without faces have returned above, so the first part to get here is the one that makes
    // the arrays. A target that already has faces must have its vertices too, as they are
    // dereferenced unchecked below.
    const bool first = !into.faces.has_value();
    const std::size_t vertexCount = sizeOf(part.vertices);
    // Taken before the insert below, while it is still the place where the part's vertex 0 will
    // land.
    const std::size_t vertexOffset = sizeOf(into.vertices);
    if (first) {
        into.vertices.emplace();
        into.faces.emplace();
        // Only the first part can bring normals in; a later one without them drops them for good.
        if (part.hasNormals()) {
            into.faceNormals.emplace();
            into.cornerNormals.emplace();
        }
    } else if (!part.hasNormals()) {
        // Normals only where every object has them, so none is lit by zero normals.
        into.faceNormals.reset();
        into.cornerNormals.reset();
    }
    if (part.vertices) {
        into.vertices->insert(into.vertices->end(), part.vertices->begin(), part.vertices->end());
    }
    for (std::size_t f = 0; f < faceCount; ++f) {
        MeshFace face = (*part.faces)[f];
        face.a = moved(face.a, vertexCount, vertexOffset);
        face.b = moved(face.b, vertexCount, vertexOffset);
        face.c = moved(face.c, vertexCount, vertexOffset);
        into.faces->push_back(face);
        // Short normal arrays are filled with zero records, so both stay as long as the faces.
        if (into.hasNormals()) {
            const auto index = static_cast<std::int64_t>(f);
            into.faceNormals->push_back(entryOrZero(part.faceNormals, index));
            into.cornerNormals->push_back(entryOrZero(part.cornerNormals, index));
        }
    }
    into.numVertices = static_cast<std::int32_t>(into.vertices->size());
    into.numFaces = static_cast<std::int32_t>(into.faces->size());
}

Mesh joinedMesh(const Selection& selection, OutputKind kind, bool splitVertices) {
    // A lone object keeps its texture and colour arrays, which appendMesh does not carry over.
    if (selection.objects.size() == 1) {
        return selection.objects.front().mesh;
    }
    const auto built = [](const SelectedObject& object) { return object.mesh.normalsBuilt; };
    const bool anyBuilt = std::any_of(selection.objects.begin(), selection.objects.end(), built);
    Mesh joined;
    for (const SelectedObject& object : selection.objects) {
        if (anyBuilt && !object.mesh.normalsBuilt && object.mesh.hasNormals()) {
            // A copy, because the selection is const and the normals are rewritten.
            Mesh sent = object.mesh;
            sendNormalsAtCorners(sent, kind, splitVertices);
            appendMesh(joined, sent);
        } else {
            appendMesh(joined, object.mesh);
        }
    }
    // appendMesh leaves this flag alone, so it is set here.
    joined.normalsBuilt = anyBuilt;
    return joined;
}

} // namespace tessarin
