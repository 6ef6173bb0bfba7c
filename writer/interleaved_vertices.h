// The vertices of the buffer-based targets: one interleaved record of floats per vertex, with
// an index list when the vertices are shared between corners.
#pragma once

#include "mesh/mesh.h"
#include "writer/writer_options.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarin {

// Which attributes a record holds, in this order: position 3, normal 3, texture coordinate 2,
// colour 4 (r, g, b and an alpha of 1).
struct VertexFormat {
    bool normals = false;
    bool texCoords = false;
    bool colors = false;

    static constexpr std::size_t kPositionFloats = 3;
    static constexpr std::size_t kNormalFloats = 3;
    static constexpr std::size_t kTexCoordFloats = 2;
    static constexpr std::size_t kColorFloats = 4;

    std::size_t floatsPerVertex() const {
        return kPositionFloats + (normals ? kNormalFloats : 0) + (texCoords ? kTexCoordFloats : 0) +
               (colors ? kColorFloats : 0);
    }
    // Byte offsets of the attributes within a record; an absent one's is where it would start.
    std::size_t normalOffset() const { return kPositionFloats * sizeof(float); }
    std::size_t texCoordOffset() const {
        return normalOffset() + (normals ? kNormalFloats * sizeof(float) : 0);
    }
    std::size_t colorOffset() const {
        return texCoordOffset() + (texCoords ? kTexCoordFloats * sizeof(float) : 0);
    }
    std::size_t stride() const { return floatsPerVertex() * sizeof(float); }
};

struct InterleavedVertices {
    VertexFormat format;
    bool indexed = false;
    // floatsPerVertex() floats per vertex.
    std::vector<float> floats;
    // Three per face when indexed, each below vertexCount(); empty otherwise.
    std::vector<std::uint32_t> indices;
    // The smallest and the largest coordinates of the positions; zero without a vertex.
    Vec3f boundsMin;
    Vec3f boundsMax;

    std::size_t vertexCount() const { return floats.size() / format.floatsPerVertex(); }
    // The corners drawn: the indices, or one vertex per corner.
    std::size_t drawnCount() const { return indexed ? indices.size() : vertexCount(); }
};

// The corners of the faces the face list holds (faces the count claims beyond the list would be
// all vertex 0, so they would draw nothing), corners a, b, c of face 0 first; a corner reads
// anything outside its lists as zero, as every layout does. Not indexed: one record per corner.
// Indexed: one record per distinct record value (compared by bits), numbered in order of first
// use, so every corner keeps exactly its own normal and texture coordinate. flipV writes each
// texture v as 1 - v.
// On jobs.threads threads where the mesh is long enough; the records and numbers are the same
// for every choice.
InterleavedVertices interleaveVertices(const Mesh& mesh, bool indexed, bool flipV,
                                       const TextJobs& jobs = {});

} // namespace tessarin
