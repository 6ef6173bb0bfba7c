// A scene's objects joined into one vertex array and one index array.
#include "writer/merged_vertices.h"

#include <algorithm>

namespace tessarin {
namespace {

// The defaults of what an object lacks: no normal (which the unit's shader pair draws unlit),
// texture coordinate 0, and white, the colour that changes nothing it multiplies.
constexpr float kNoNormal[VertexFormat::kNormalFloats] = {0.0F, 0.0F, 0.0F};
constexpr float kNoTexCoord[VertexFormat::kTexCoordFloats] = {0.0F, 0.0F};
constexpr float kWhite[VertexFormat::kColorFloats] = {1.0F, 1.0F, 1.0F, 1.0F};

// Appends one record of the object's format in the joined format.
void appendRecord(std::vector<float>& out, const float* record, const VertexFormat& from,
                  const VertexFormat& to) {
    const float* at = record;
    // Handles one attribute. The cursor moves on whenever the source has it, even if it is not
    // wanted, or the next attribute would be read from the wrong place. A source of position and
    // colour (7 floats) joined into all four attributes gives 3 copied, 3 and 2 defaults, then 4
    // copied from float 3 on.
    const auto take = [&](bool has, bool wanted, std::size_t count, const float* fallback) {
        if (has) {
            if (wanted) {
                out.insert(out.end(), at, at + count);
            }
            at += count;
        } else if (wanted) {
            out.insert(out.end(), fallback, fallback + count);
        }
    };
    out.insert(out.end(), at, at + VertexFormat::kPositionFloats);
    at += VertexFormat::kPositionFloats;
    // These calls must keep the attribute order of VertexFormat, for reading and writing alike.
    take(from.normals, to.normals, VertexFormat::kNormalFloats, kNoNormal);
    take(from.texCoords, to.texCoords, VertexFormat::kTexCoordFloats, kNoTexCoord);
    take(from.colors, to.colors, VertexFormat::kColorFloats, kWhite);
}

// A new attribute has to be added here, in unionFormat and in appendRecord together.
bool sameFormat(const VertexFormat& a, const VertexFormat& b) {
    return a.normals == b.normals && a.texCoords == b.texCoords && a.colors == b.colors;
}

} // namespace

// An attribute that a single mesh has is kept for all, so no data is lost. An empty span gives
// positions alone.
VertexFormat unionFormat(std::span<const UnitMesh> meshes) {
    VertexFormat format;
    for (const UnitMesh& mesh : meshes) {
        format.normals = format.normals || mesh.vertices.format.normals;
        format.texCoords = format.texCoords || mesh.vertices.format.texCoords;
        format.colors = format.colors || mesh.vertices.format.colors;
    }
    return format;
}

MergedVertices mergeVertices(std::span<const UnitMesh> meshes, MergedIndexing indexing,
                             std::string name) {
    MergedVertices merged;
    merged.indexing = indexing;
    merged.buffers.name = std::move(name);
    InterleavedVertices& out = merged.buffers.vertices;
    out.format = unionFormat(meshes);
    // The first mesh decides for all, so the meshes must be either all indexed or all not.
    out.indexed = !meshes.empty() && meshes.front().vertices.indexed;
    // The first pass only sizes the arrays. Floats are counted at the joined width: 4 vertices of
    // 3 floats joined into 7 need 28.
    std::size_t floats = 0;
    std::size_t indices = 0;
    std::size_t largest = 0;
    for (const UnitMesh& mesh : meshes) {
        floats += mesh.vertices.vertexCount() * out.format.floatsPerVertex();
        indices += mesh.vertices.indices.size();
        largest = std::max(largest, mesh.vertices.vertexCount());
    }
    out.floats.reserve(floats);
    out.indices.reserve(indices);
    bool boxed = false;
    for (const UnitMesh& mesh : meshes) {
        const InterleavedVertices& in = mesh.vertices;
        // Must be taken before anything is appended, while the output sizes are still this mesh's
        // starting points. After a mesh of 4 vertices and 6 indices, the next starts at index 6
        // and vertex 4.
        const MergedRange range{out.indices.size(), in.indices.size(), out.vertexCount(),
                                in.vertexCount()};
        if (sameFormat(in.format, out.format)) {
            out.floats.insert(out.floats.end(), in.floats.begin(), in.floats.end());
        } else {
            const std::size_t step = in.format.floatsPerVertex();
            for (std::size_t at = 0; at + step <= in.floats.size(); at += step) {
                appendRecord(out.floats, in.floats.data() + at, in.format, out.format);
            }
        }
        // With base vertex 4, index 2 is stored as 6 when absolute; otherwise it stays 2 and the
        // range carries the base.
        const auto offset =
            static_cast<std::uint32_t>(indexing == MergedIndexing::Absolute ? range.baseVertex : 0);
        for (const std::uint32_t index : in.indices) {
            out.indices.push_back(index + offset);
        }
        // A mesh without vertices has a box of zeros, which would stretch a joined box of 2 to 5
        // down to 0.
        if (range.vertexCount > 0) {
            const float lows[] = {in.boundsMin.x, in.boundsMin.y, in.boundsMin.z};
            const float highs[] = {in.boundsMax.x, in.boundsMax.y, in.boundsMax.z};
            float* const outLows[] = {&out.boundsMin.x, &out.boundsMin.y, &out.boundsMin.z};
            float* const outHighs[] = {&out.boundsMax.x, &out.boundsMax.y, &out.boundsMax.z};
            // The first box is copied rather than compared, because the joined bounds start at
            // zero.
            for (std::size_t i = 0; i < 3; ++i) {
                *outLows[i] = boxed ? std::min(*outLows[i], lows[i]) : lows[i];
                *outHighs[i] = boxed ? std::max(*outHighs[i], highs[i]) : highs[i];
            }
            boxed = true;
        }
        // Empty meshes get a range too, so range i belongs to mesh i.
        merged.ranges.push_back(range);
    }
    // Indices restart at each mesh, so they reach only as far as the largest one: meshes of 4 and
    // 10 vertices give a span of 10, not 14.
    if (indexing == MergedIndexing::FromBaseVertex) {
        // At least one, so that the span is never taken for "all the vertices".
        merged.buffers.indexedSpan = std::max<std::size_t>(largest, 1);
    }
    return merged;
}

} // namespace tessarin
