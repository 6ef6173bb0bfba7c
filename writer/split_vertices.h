// The output vertices of the split indexed layout: one for each distinct corner of the faces.
#pragma once

#include "mesh/mesh.h"
#include "mesh/mesh_lookup.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessarin {

// What makes two corners one output vertex: the same file vertex index, the same bits of the
// corner normal and the same texture vertex index, as the lists give them. Indices, not values:
// two file vertices at one position stay two, as the file made them, and so do two texture
// vertices of one (u, v). The normal has no index, so its bits count, not ==: -0 and +0 differ,
// a NaN equals itself, and equal keys always mean equal written values. A part the mesh lacks
// (no normals, no texture) is zero in every key.
struct CornerKey {
    std::int32_t vertex = 0;
    std::int32_t texVertex = 0;
    std::uint32_t normalX = 0;
    std::uint32_t normalY = 0;
    std::uint32_t normalZ = 0;
    std::int32_t colorVertex = 0; // with keyColors only

    bool operator==(const CornerKey&) const = default;
};

// The corners of faceCount faces (corners a, b, c of each, as the writers read them: a face, a
// corner normal or a texture face beyond its list reads as zero) numbered by key in order of
// first use.
class SplitVertices {
public:
    // keyColors: corners of different colour vertices are different output vertices too.
    SplitVertices(const Mesh& mesh, std::int64_t faceCount, bool keyColors = false);

    // The numbering the faces get once reordered and their vertices renumbered, without numbering
    // them again: vertex v of this numbering becomes remap[v], and the reordered faces' corners are
    // cornerVertices, three a face. It is the numbering the reordered mesh would be given when
    // cornerVertices numbers in first use (as remap's vertex fetch order does) and every face is
    // listed; empty (nullopt) when this numbering has unlisted faces or the parts do not fit.
    std::optional<SplitVertices> renumbered(std::span<const std::uint32_t> remap,
                                            std::vector<std::uint32_t> cornerVertices) const;

    // Whether the corners were keyed by colour too (asked for and the mesh has colours).
    bool keyedByColor() const { return keyedByColor_; }
    // The faces numbered: those beyond the lists share one vertex.
    std::int64_t faceCount() const { return faceCount_; }

    // The number of output vertices: at most three per face, at least one when there is a face.
    std::int64_t count() const { return static_cast<std::int64_t>(keys_.size()); }
    const CornerKey& key(std::int64_t vertex) const {
        return keys_[static_cast<std::size_t>(vertex)];
    }
    // The output vertex of a corner (0, 1, 2 for a, b, c) of a face below faceCount; always
    // below count().
    std::int64_t vertexOf(std::int64_t face, int corner) const {
        return face < listedFaces_
                   ? cornerVertices_[static_cast<std::size_t>(face * kCornersPerFace + corner)]
                   : unlistedVertex_;
    }

    // The slots of the numbering's hash table looked at, growth included: its work, which stays
    // within a small multiple of the corners whatever their keys (the table's hash is keyed per
    // run, so a file cannot choose keys that crowd into one part of it). A corner repeating one of
    // the previous face's takes none.
    std::int64_t slotsVisited() const { return slotsVisited_; }

private:
    // Faces past every list they are read from share one key; their corners are not stored, so a
    // face count far beyond the lists costs no memory.
    SplitVertices() = default;

    std::int64_t listedFaces_ = 0;
    std::int64_t faceCount_ = 0;
    bool keyedByColor_ = false;
    std::uint32_t unlistedVertex_ = 0;
    std::int64_t slotsVisited_ = 0;
    std::vector<CornerKey> keys_;
    std::vector<std::uint32_t> cornerVertices_;
};

} // namespace tessarin
