// What reading a file met beyond the mesh itself: the objects it held, and where it broke the
// limits of the mesh model. Callers warn from it; it never changes the mesh that is read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessarin {

// A list the input ended inside of: it holds fewer whole entries than its count announced.
struct CutList {
    std::string_view keyword;   // the list's own keyword, such as "*MESH_FACE_LIST"
    std::int64_t announced = 0; // the count as the file gives it
    std::int64_t present = 0;   // the whole entries read before the input ended
};

// A file whose lists hold what their counts announce and whose faces name existing entries
// breaks no limit. When one is broken the conversion still runs (nothing is read or written
// outside an array), but its code may not draw what the file meant.
struct ReadReport {
    int objects = 0;                    // "*GEOMOBJECT" words: more than one, only the last counts
    std::int64_t clampedCounts = 0;     // counts read negative or beyond what the input can hold
    std::int64_t skippedEntries = 0;    // list entries whose own index lay outside their list
    std::int64_t unallocatedArrays = 0; // arrays memory could not be found for, left empty
    std::int64_t indicesOutOfRange = 0; // face and texture-face corners naming no entry
    // Face corners inside the vertex list but at or past the vertex count: only the indexed
    // kind's per-vertex arrays, which end at that count, leave them out (and draw vertex 0).
    std::int64_t indicesPastVertexCount = 0;
    std::int64_t mismatchedLists = 0; // lists whose length is not the count the code follows
    bool readFailed = false;          // the input could not be read to its end
    // The lists the input ended inside of, in the order they were read. Kept apart from the
    // counts above, which it does not change: a cut list is told on its own.
    std::vector<CutList> cutLists;

    // The corners naming nothing the code can reach; perVertexArraysEndAtCount for the indexed
    // kind with one vertex per file vertex.
    std::int64_t unreachableIndices(bool perVertexArraysEndAtCount) const {
        return indicesOutOfRange + (perVertexArraysEndAtCount ? indicesPastVertexCount : 0);
    }

    bool breaksLimits(bool perVertexArraysEndAtCount) const {
        return clampedCounts + skippedEntries + unallocatedArrays +
                   unreachableIndices(perVertexArraysEndAtCount) + mismatchedLists >
               0;
    }
};

} // namespace tessarin
