// How far a mesh that was read strays outside the limits of the mesh model.
#pragma once

#include "mesh/mesh.h"
#include "reader/mesh_reader.h"

#include <cstdint>

namespace tessarin {

// What a file did that the mesh model cannot hold as the file meant it. The conversion still
// runs (nothing is read or written outside an array), but its code may not draw what the file
// intended, so these are worth a warning. A file whose lists hold what their counts announce
// and whose faces name existing entries has none.
struct LimitBreaks {
    std::int64_t clampedCounts = 0;     // counts read negative or beyond what the input can hold
    std::int64_t skippedEntries = 0;    // list entries whose own index lay outside their list
    std::int64_t indicesOutOfRange = 0; // face and texture-face corners naming no entry
    std::int64_t mismatchedLists = 0;   // lists whose length is not the count the code follows
    std::int64_t unallocatedArrays = 0; // arrays memory could not be found for, left empty

    bool any() const {
        return clampedCounts + skippedEntries + indicesOutOfRange + mismatchedLists +
                   unallocatedArrays >
               0;
    }
};

// Combines what the reader met with a look at the finished mesh. Reads only; changes nothing.
LimitBreaks findLimitBreaks(const Mesh& mesh, const ReadReport& report);

} // namespace tessarin
