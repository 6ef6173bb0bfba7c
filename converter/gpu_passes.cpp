// The index order and the packing over each object's vertices as its code numbers them.
#include "converter/gpu_passes.h"

#include "converter/message_text.h"
#include "mesh/face_groups.h"
#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"
#include "mesh/triangle_order.h"
#include "writer/split_vertices.h"
#include "writer/vertex_quantisation.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace tessarin {
namespace {

// Reorders triangles and packs vertex values before the code is written. The indexed form is
// reordered in its own buffers, while the split form has the mesh's faces reordered and keeps the
// new vertex numbering for the writer. Both orderings hand indices, groups and positions to
// optimiseIndices and carry its result back into their own data. The public functions return an
// empty string on success, otherwise a message naming the option and what it failed on. They stop
// at the first problem, so objects handled before it stay changed.
std::string objectText(std::string_view name) {
    return name.empty() ? std::string("the mesh") : "object '" + printableText(name) + "'";
}

std::string_view indexProblemText(IndexProblem problem) {
    switch (problem) {
    case IndexProblem::None:
        return {};
    case IndexProblem::LibraryMissing:
        return "this build was made without meshoptimizer";
    case IndexProblem::TooManyVertices:
        return "it has more vertices than 32-bit indices number";
    // These four concern the lists passed in, not the mesh's size or the build, so they share the
    // general text after the switch. Without a default label, a compiler that checks enum switches
    // can point out a new value that has no case.
    case IndexProblem::NotTriangles:
    case IndexProblem::GroupsNotInOrder:
    case IndexProblem::IndexOutOfRange:
    case IndexProblem::PositionsMissing:
        break;
    }
    return "its triangles are not a list the order takes";
}

std::string_view quantisationProblemText(QuantisationProblem problem) {
    switch (problem) {
    case QuantisationProblem::None:
        return {};
    case QuantisationProblem::NotFinite:
        return "a position, normal, texture coordinate or colour is not finite";
    case QuantisationProblem::RangeTooLarge:
        return "a range of its values is wider than the largest float";
    case QuantisationProblem::RecordsUneven:
        break;
    }
    return "its vertices are not whole records";
}

// The material groups as index ranges of the triangles drawn, clamped to them and covering
// them all (the faces a count claims beyond the list are drawn as nothing).
std::vector<IndexRange> groupRanges(const ObjectMaterial* material, std::size_t indexCount) {
    std::vector<IndexRange> ranges;
    // No material gives no ranges at all, whereas a material without usable groups gives one range
    // over all the indices.
    if (material == nullptr) {
        return ranges;
    }
    // The number of indices covered so far. A group is taken only when it starts exactly here,
    // which keeps the ranges in order without gaps or overlaps. With 12 indices, a group over 0 to
    // 5 moves this to 6; a next group starting at 9 is passed over, and the tail below adds the
    // range of 6 indices from 6.
    std::size_t end = 0;
    for (const DrawGroup& group : material->groups) {
        const CornerRange corners = cornerRange(group, static_cast<std::int64_t>(indexCount));
        const auto first = static_cast<std::size_t>(corners.first);
        if (corners.count > 0 && first == end) {
            ranges.push_back({first, static_cast<std::size_t>(corners.count)});
            end += ranges.back().count;
        }
    }
    if (end < indexCount) {
        ranges.push_back({end, indexCount - end});
    }
    return ranges;
}

std::string orderIndexedMesh(UnitMesh& mesh, IndexOrder order, int threads) {
    InterleavedVertices& vertices = mesh.vertices;
    // Vertices without indices have no order to change, which counts as success.
    if (!vertices.indexed) {
        return {};
    }
    const std::size_t floatsPerVertex = vertices.format.floatsPerVertex();
    const std::vector<IndexRange> groups = groupRanges(mesh.material, vertices.indices.size());
    IndexedTriangles triangles;
    triangles.indices = vertices.indices;
    triangles.vertexCount = vertices.vertexCount();
    triangles.groups = groups;
    // Positions are read straight out of the interleaved records, so each record has to begin with
    // its position.
    triangles.positions = vertices.floats;
    triangles.positionStride = floatsPerVertex;
    OptimisedIndices result = optimiseIndices(triangles, order, threads);
    if (!result.ok()) {
        return std::string(indexProblemText(result.problem));
    }
    // The records move by the remap that belongs to the new indices, so both are replaced
    // together: new indices over the old floats would draw the wrong vertices. Nothing is changed
    // before this point, so a refused mesh keeps its data.
    vertices.floats =
        remapVertexRecords(std::span<const float>(vertices.floats), floatsPerVertex, result.remap);
    vertices.indices = std::move(result.indices);
    return {};
}

std::string packMesh(UnitMesh& mesh, int threads) {
    QuantisedVertices packed =
        quantiseVertices(mesh.vertices.floats, mesh.vertices.format, threads);
    if (!packed.ok()) {
        return std::string(quantisationProblemText(packed.problem));
    }
    // Made from the floats as they stand now, so ordering has to come before packing:
    // orderIndexedMesh moves the floats and renumbers the indices but does not touch packed.
    mesh.packed = std::move(packed);
    return {};
}

// The split layout's indices of the listed faces drawn, and each output vertex's position.
struct SplitTriangles {
    // Kept beside the indices because orderObjectFaces derives the writer's numbering from it once
    // the order is known.
    SplitVertices numbering;
    std::vector<std::uint32_t> indices;
    // Three floats for each split vertex, or empty when no positions were asked for.
    std::vector<float> positions;
    std::size_t vertexCount = 0;
};

// Faces or vertices a thread gathers at a time.
constexpr std::int64_t kElementsPerRange = std::int64_t{1} << 16;

// The numbering runs on one thread, as the split layout's writer numbers them; the indices and
// the positions it gives are gathered on threads, each range writing only its own entries. Only
// the overdraw order reads the positions.
SplitTriangles splitTrianglesOf(const Mesh& mesh, std::int64_t listedFaces, bool keyColors,
                                bool withPositions, int threads) {
    SplitTriangles triangles{
        SplitVertices(mesh, elementCount(mesh.numFaces), keyColors), {}, {}, 0};
    const SplitVertices& split = triangles.numbering;
    // Holds the full count, while the indices below are narrowed to 32 bits and keep their values
    // only as long as the count fits.
    triangles.vertexCount = static_cast<std::size_t>(split.count());
    // Sized before the threads start, since they write by position and must not make the vector
    // grow. With three corners to a face, corner 1 of face 2 goes to entry 7.
    triangles.indices.resize(static_cast<std::size_t>(listedFaces) * kCornersPerFace);
    forRangesOnThreads(
        listedFaces, threads, kElementsPerRange, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t face = first; face < end; ++face) {
                for (int corner = 0; corner < kCornersPerFace; ++corner) {
                    triangles.indices[static_cast<std::size_t>(face * kCornersPerFace + corner)] =
                        static_cast<std::uint32_t>(split.vertexOf(face, corner));
                }
            }
        });
    if (!withPositions) {
        return triangles;
    }
    triangles.positions.resize(triangles.vertexCount * 3);
    forRangesOnThreads(
        split.count(), threads, kElementsPerRange, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t vertex = first; vertex < end; ++vertex) {
                // The split vertex's key leads back to the mesh vertex it came from, so several
                // split vertices can receive the same position.
                const Vec3f position = entryOrZero(mesh.vertices, split.key(vertex).vertex);
                float* const out =
                    triangles.positions.data() + static_cast<std::size_t>(vertex) * 3;
                out[0] = position.x;
                out[1] = position.y;
                out[2] = position.z;
            }
        });
    return triangles;
}

// Numbers the object's split vertices, orders the triangles they form, traces the result back to
// an order of faces and applies that to the mesh. The object changes only after each check has
// passed, so a returned problem leaves it as it was.
std::string orderObjectFaces(SelectedObject& object, bool keyColors, IndexOrder order,
                             int threads) {
    Mesh& mesh = object.mesh;
    const auto listedFaces = static_cast<std::int64_t>(boundedCount(mesh.numFaces, mesh.faces));
    if (listedFaces == 0) {
        return {};
    }
    const SplitTriangles split = splitTrianglesOf(
        mesh, listedFaces, keyColors, order == IndexOrder::VertexCacheAndOverdraw, threads);
    const std::vector<IndexRange> groups =
        groupRanges(object.drawing ? &*object.drawing : nullptr, split.indices.size());
    IndexedTriangles triangles;
    triangles.indices = split.indices;
    triangles.vertexCount = split.vertexCount;
    triangles.groups = groups;
    triangles.positions = split.positions;
    OptimisedIndices result = optimiseIndices(triangles, order, threads);
    if (!result.ok()) {
        return std::string(indexProblemText(result.problem));
    }
    // The new indices use the new vertex numbers, so the remap is needed to relate them to the old
    // ones. This has to run before result.indices is moved away below.
    const std::vector<std::int64_t> faceOrder =
        reorderedTriangles(split.indices, result.indices, result.remap);
    // There is at least one listed face here, so an empty order cannot stand for an empty mesh and
    // means that the matching failed.
    if (faceOrder.empty()) {
        return "its reordered triangles could not be matched to its faces";
    }
    // The material groups are not rewritten, so they rely on the order having kept each triangle
    // inside the range given for its group.
    reorderFaces(mesh, faceOrder, threads);
    // The writer would number the reordered faces in first use, which is what the new indices
    // are: it takes this numbering instead of making it again.
    if (std::optional<SplitVertices> numbering =
            split.numbering.renumbered(result.remap, std::move(result.indices))) {
        // When no numbering comes back, splitNumbering stays as it was and the faces remain
        // reordered; that is not reported as a problem.
        object.splitNumbering = std::make_shared<const SplitVertices>(std::move(*numbering));
    }
    return {};
}

} // namespace

std::string orderIndexedForm(std::vector<UnitMesh>& meshes, std::span<const DrawnObject> objects,
                             IndexOrder order, int threads) {
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        if (std::string problem = orderIndexedMesh(meshes[k], order, threads); !problem.empty()) {
            // Names are matched to meshes by position. A mesh past the end of objects gets an
            // empty name, which objectText words as "the mesh".
            const std::string_view name = k < objects.size() ? objects[k].name : std::string_view{};
            return "--optimize cannot order " + objectText(name) + ": " + problem;
        }
    }
    return {};
}

std::string packIndexedForm(std::vector<UnitMesh>& meshes, MergedVertices* merged,
                            std::span<const DrawnObject> objects, int threads) {
    // With joined vertices only the merged buffers are packed and the separate meshes are left
    // alone; null packs each mesh by itself.
    if (merged != nullptr) {
        if (std::string problem = packMesh(merged->buffers, threads); !problem.empty()) {
            return "--quantize cannot pack the objects' joined vertices: " + problem;
        }
        return {};
    }
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        if (std::string problem = packMesh(meshes[k], threads); !problem.empty()) {
            const std::string_view name = k < objects.size() ? objects[k].name : std::string_view{};
            return "--quantize cannot pack " + objectText(name) + ": " + problem;
        }
    }
    return {};
}

std::string orderSplitFaces(Selection& selection, const CodeForm& form, IndexOrder order,
                            int threads) {
    for (SelectedObject& object : selection.objects) {
        // The colours key the split vertices where the code writes them.
        const bool keyColors = object.vertexColors && (form.scene || form.writer.wrapped());
        // keyColors has to agree with how the writer keys its vertices, or the stored numbering
        // would describe other vertices than the code writes.
        if (std::string problem = orderObjectFaces(object, keyColors, order, threads);
            !problem.empty()) {
            return "--optimize cannot order " + objectText(object.name) + ": " + problem;
        }
    }
    return {};
}

} // namespace tessarin
