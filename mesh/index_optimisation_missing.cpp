// The index pass of a build without meshoptimizer: it reports the library as missing.
#include "mesh/index_optimisation.h"

namespace tessarin {

OptimisedIndices optimiseIndices(const IndexedTriangles& /*triangles*/, IndexOrder /*order*/,
                                 int /*threads*/) {
    OptimisedIndices result;
    result.problem = IndexProblem::LibraryMissing;
    return result;
}

bool indexOptimisationAvailable() {
    return false;
}

} // namespace tessarin
