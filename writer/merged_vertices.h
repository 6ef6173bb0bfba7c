// The indexed forms of a scene's objects joined into one vertex array of one layout and one
// index array of one type (--merge), each object a range of them: the form the merged units of
// the buffer targets write, and the one a pass over the whole scene's buffers would take.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/interleaved_vertices.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tessarin {

// Where one object lies in the joined arrays: its indices from firstIndex (none without an index
// array) and its vertices from baseVertex.
struct MergedRange {
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
    std::size_t baseVertex = 0;
    std::size_t vertexCount = 0;
};

// How the joined indices count: from each object's first vertex (drawn with a base vertex, so
// 16-bit indices serve whenever every object has at most 65536 vertices), or from the array's
// first vertex (for OpenGL ES 3.0 and WebGL 2, which have no base vertex; 16 bits only when the
// whole array has at most 65536 vertices).
enum class MergedIndexing { FromBaseVertex, Absolute };

struct MergedVertices {
    // The joined buffers as one mesh of the unit's name: the union of the objects' attributes;
    // the records of every object in order, each in that layout, where an object without an
    // attribute has its constant default (normal 0, texture coordinate 0, colour white); the
    // indices of every object in order, 16-bit where they fit; the box of them all.
    UnitMesh buffers;
    std::vector<MergedRange> ranges; // by object
    MergedIndexing indexing = MergedIndexing::FromBaseVertex;
};

// The union of the formats: an attribute is there when any object has it.
VertexFormat unionFormat(std::span<const UnitMesh> meshes);

// The objects joined in order into buffers named name. The meshes must all be indexed or all
// not.
MergedVertices mergeVertices(std::span<const UnitMesh> meshes, MergedIndexing indexing,
                             std::string name);

} // namespace tessarin
