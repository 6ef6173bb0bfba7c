// A build without meshoptimizer: the index pass says the library is missing and orders nothing,
// so the options that need it can be refused naming it.
#include "mesh/index_optimisation.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

// The program of such a build refuses --optimize as a usage error naming what it lacks, and
// makes nothing; --quantize needs no meshoptimizer and works.
TEST(IndexPassWithoutMeshoptimizer, TheProgramRefusesOptimizeAndStillQuantizes) {
    const TempDir folder;
    const std::string model = std::string(TESSARIN_EXAMPLES) + "/torus_crlf.ase";
    const std::vector<std::string> unit = {"--target", "gl33", "-k", "3", "--wrap", "m", "-o"};
    for (const char* order : {"--optimize", "--optimize=overdraw"}) {
        std::vector<std::string> arguments = unit;
        arguments.insert(arguments.end(), {"optimized.cpp", order, model});
        const ProcessResult refused = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.standardError.find(
                      "--optimize needs meshoptimizer, which this build of the program was made "
                      "without"),
                  std::string::npos)
            << refused.standardError;
        EXPECT_FALSE(std::filesystem::exists(folder / "optimized.cpp"));
    }
    std::vector<std::string> arguments = unit;
    arguments.insert(arguments.end(), {"packed.cpp", "--quantize", model});
    const ProcessResult packed = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
    EXPECT_EQ(packed.exitCode, 0) << packed.standardError;
    EXPECT_NE(readFile(folder / "packed.cpp").find("GL_UNSIGNED_SHORT, GL_TRUE"),
              std::string::npos);
}

} // namespace
} // namespace tessarin::test
