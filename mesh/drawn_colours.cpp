// The colours the code of a selection draws its corners in.
#include "mesh/drawn_colours.h"

#include "mesh/mesh_lookup.h"
#include "mesh/sent_normals.h"

#include <algorithm>

namespace tessarin {
namespace {

// Alpha is fixed at 1 here; only colours taken from a material group can carry another alpha.
CornerColour opaque(const Vec3f& rgb) {
    return {rgb.x, rgb.y, rgb.z, 1.0F};
}

std::size_t drawnFaces(const Mesh& mesh) {
    return boundedCount(mesh.numFaces, mesh.faces);
}

// Each corner in its vertex's colour of first use, as the per-vertex arrays hold it; a corner
// naming no vertex of them is drawn from vertex 0.
void useFirstColours(const Mesh& mesh, std::vector<CornerColour>& colours) {
    // The count the mesh claims, which may exceed the listed faces that colours was sized for.
    const std::int64_t faces = elementCount(mesh.numFaces);
    std::vector<Vec3f> perVertex(static_cast<std::size_t>(elementCount(mesh.numVertices)));
    gatherFirstUse(mesh, faces, perVertex, [&](std::int64_t face, int corner) {
        const CornerColour c = vertexColourOf(mesh, face, corner);
        return Vec3f{c.red, c.green, c.blue};
    });
    for (std::size_t face = 0; face < colours.size() / kCornersPerFace; ++face) {
        // The face list can be indexed directly because colours holds three entries for each
        // listed face and none beyond.
        const MeshFace& corners = (*mesh.faces)[face];
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            const std::int32_t vertex = cornerOf(corners, corner);
            // The bound is the claimed vertex count, not the length of the vertex list. With a
            // count of 4, indices -1 and 4 both fall back to vertex 0; with a count of 0 even that
            // lookup misses and gives opaque black.
            const bool listed = vertex >= 0 && static_cast<std::size_t>(vertex) < perVertex.size();
            colours[face * kCornersPerFace + static_cast<std::size_t>(corner)] =
                opaque(entryOrZero(perVertex, listed ? vertex : 0));
        }
    }
}

} // namespace

// Two lookups in a row: a missing colour face reads as the zero face, so its corners take colour
// vertex 0, and only a missing colour vertex gives black.
CornerColour vertexColourOf(const Mesh& mesh, std::int64_t face, int corner) {
    return opaque(
        entryOrZero(mesh.colorVertices, cornerOf(entryOrZero(mesh.colorFaces, face), corner)));
}

std::vector<CornerColour> objectCornerColours(const SelectedObject& object,
                                              const ColourRule& rule) {
    const Mesh& mesh = object.mesh;
    const std::size_t faces = drawnFaces(mesh);
    std::vector<CornerColour> colours;
    if (rule.vertexColours && mesh.hasColors()) {
        colours.resize(faces * kCornersPerFace);
        // Without a split, corners sharing a vertex must share one colour, so per-corner colours
        // would differ from what is drawn.
        if (rule.indexed && !indexedSplitsVertices(mesh, rule.splitVertices)) {
            useFirstColours(mesh, colours);
            return colours;
        }
        for (std::size_t face = 0; face < faces; ++face) {
            for (int corner = 0; corner < kCornersPerFace; ++corner) {
                colours[face * kCornersPerFace + static_cast<std::size_t>(corner)] =
                    vertexColourOf(mesh, static_cast<std::int64_t>(face), corner);
            }
        }
        return colours;
    }
    if (!object.drawing) {
        return colours;
    }
    // Corners start opaque white, and a face that no group covers stays so.
    colours.resize(faces * kCornersPerFace);
    for (const DrawGroup& group : object.drawing->groups) {
        const auto first = static_cast<std::size_t>(std::max<std::int64_t>(group.firstFace, 0));
        // Groups may count faces beyond the list. With 10 listed faces, a group starting at 6 with
        // 6 faces ends at 10, not 12.
        const std::size_t end = std::min(
            faces, first + static_cast<std::size_t>(std::max<std::int64_t>(group.faceCount, 0)));
        const CornerColour colour{group.color.x, group.color.y, group.color.z, group.alpha};
        for (std::size_t face = first; face < end; ++face) {
            std::fill_n(colours.begin() + static_cast<std::ptrdiff_t>(face * kCornersPerFace),
                        kCornersPerFace, colour);
        }
    }
    return colours;
}

std::vector<CornerColour> selectionCornerColours(const Selection& selection,
                                                 const ColourRule& rule) {
    std::vector<CornerColour> colours;
    bool coloured = false;
    for (const SelectedObject& object : selection.objects) {
        std::vector<CornerColour> own = objectCornerColours(object, rule);
        if (own.empty()) {
            // White filler keeps later objects' colours aligned with their faces in the joined
            // order.
            own.resize(drawnFaces(object.mesh) * kCornersPerFace);
        } else {
            coloured = true;
        }
        colours.insert(colours.end(), own.begin(), own.end());
    }
    // Filler alone must not look like set colours, so the result goes back to empty.
    if (!coloured) {
        colours.clear();
    }
    return colours;
}

} // namespace tessarin
