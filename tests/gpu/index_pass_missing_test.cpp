// A build without meshoptimizer: the index pass says the library is missing and orders nothing,
// so the options that need it can be refused naming it.
#include "mesh/index_optimisation.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::test {
namespace {

TEST(IndexPassWithoutMeshoptimizer, ReportsTheLibraryMissingAndGivesNothing) {
    EXPECT_FALSE(indexOptimisationAvailable());
    EXPECT_EQ(kIndexPassLibrary, "meshoptimizer");
    const std::vector<std::uint32_t> indices = {0, 1, 2};
    const std::vector<float> positions(9, 0.0F);
    const OptimisedIndices result =
        optimiseIndices({indices, 3, {}, positions, 3}, IndexOrder::VertexCache);
    EXPECT_EQ(result.problem, IndexProblem::LibraryMissing);
    EXPECT_TRUE(result.indices.empty());
    EXPECT_TRUE(result.remap.empty());
}

} // namespace
} // namespace tessarin::test
