// --optimize and --optimize=overdraw through the real binary: the units it writes draw the same
// triangles in every group as without them, with the vertex cache and fetch figures of
// meshoptimizer's own passes over the same arrays, measured by meshoptimizer's analysers, on the
// example models, every ASE scene of assimp-testmodels and a generated torus of 100k faces; the
// split fixed-function fragment alike.
#include "tests/gpu/unit_arrays.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kCacheSize = 16;
constexpr double kWithinTwoPercent = 1.02;
constexpr double kMostOverfetch = 1.05;
constexpr float kOverdrawThreshold = 1.05F;

struct Model {
    std::string name;
    fs::path file;
    std::vector<std::string> selection; // {"--all"} for a scene
};

// The assimp scenes whole, two example models by the classic path, and the generated torus.
std::vector<Model> models(const fs::path& folder) {
    std::vector<Model> list = {
        {"torus_crlf", fs::path(TESSARIN_EXAMPLES) / "torus_crlf.ase", {}},
        {"scene", fs::path(TESSARIN_EXAMPLES) / "scene.ase", {"--all"}},
    };
    for (const auto& entry : fs::directory_iterator(TESSARIN_ASSIMP_ASE_MODELS)) {
        const std::string ending = entry.path().extension().string();
        if (ending == ".ase" || ending == ".ASE") {
            list.push_back({entry.path().filename().string(), entry.path(), {"--all"}});
        }
    }
    const fs::path torus = folder / "torus_100k.ase";
    const ProcessResult made =
        runProgram(GENERATE_ASE_BINARY, {"100000", torus.string()}, "", folder);
    EXPECT_EQ(made.exitCode, 0) << made.standardError;
    list.push_back({"torus_100k", torus, {}});
    return list;
}

std::string convert(const Model& model, const std::vector<std::string>& options,
                    const fs::path& folder) {
    std::vector<std::string> arguments = model.selection;
    arguments.insert(arguments.end(), options.begin(), options.end());
    const fs::path out = folder / "out.h";
    fs::remove(out);
    arguments.insert(arguments.end(), {"-o", out.string(), model.file.string()});
    const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", folder);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return fs::exists(out) ? readFile(out) : std::string();
}

// The triangles of a range as the bits of their corners' values, sorted: what the range draws,
// whatever the order of its triangles and the numbers of its vertices.
std::vector<std::vector<std::uint32_t>> drawnTriangles(const UnitObject& object, IndexRange range) {
    std::vector<std::vector<std::uint32_t>> triangles;
    const std::size_t step = object.floatsPerVertex;
    for (std::size_t i = range.first; i < range.first + range.count; i += 3) {
        std::vector<std::uint32_t> corners;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t at = std::size_t{object.indices[i + k]} * step;
            for (std::size_t f = 0; f < step; ++f) {
                corners.push_back(std::bit_cast<std::uint32_t>(object.floats.at(at + f)));
            }
        }
        triangles.push_back(std::move(corners));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

double acmrOf(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    return static_cast<double>(
        meshopt_analyzeVertexCache(indices.data(), indices.size(), vertexCount, kCacheSize, 0, 0)
            .acmr);
}

double overfetchOf(const std::vector<std::uint32_t>& indices, const UnitObject& object) {
    return static_cast<double>(meshopt_analyzeVertexFetch(indices.data(), indices.size(),
                                                          object.vertexCount,
                                                          object.floatsPerVertex * sizeof(float))
                                   .overfetch);
}

// meshoptimizer's own passes over the plain arrays, each group whole: the cache order (then the
// overdraw order), then the first-use numbering.
std::vector<std::uint32_t> meshoptimizersOrder(const UnitObject& plain, bool overdraw) {
    std::vector<std::uint32_t> indices = plain.indices;
    for (const IndexRange& group : plain.groups) {
        std::uint32_t* first = indices.data() + group.first;
        meshopt_optimizeVertexCache(first, first, group.count, plain.vertexCount);
        if (overdraw) {
            meshopt_optimizeOverdraw(first, first, group.count, plain.floats.data(),
                                     plain.vertexCount, plain.floatsPerVertex * sizeof(float),
                                     kOverdrawThreshold);
        }
    }
    std::vector<std::uint32_t> remap(plain.vertexCount);
    meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(),
                                     plain.vertexCount);
    for (std::uint32_t& index : indices) {
        index = remap[index];
    }
    return indices;
}

void expectOrderedAsMeshoptimizer(const UnitObject& plain, const UnitObject& ordered,
                                  bool overdraw) {
    ASSERT_EQ(ordered.vertexCount, plain.vertexCount);
    ASSERT_EQ(ordered.indices.size(), plain.indices.size());
    ASSERT_EQ(ordered.groups.size(), plain.groups.size());
    for (std::size_t g = 0; g < plain.groups.size(); ++g) {
        EXPECT_EQ(ordered.groups[g].first, plain.groups[g].first);
        ASSERT_EQ(ordered.groups[g].count, plain.groups[g].count);
        EXPECT_TRUE(drawnTriangles(ordered, ordered.groups[g]) ==
                    drawnTriangles(plain, plain.groups[g]))
            << "group " << g << " draws other triangles";
    }
    if (plain.indices.empty()) {
        return;
    }
    const std::vector<std::uint32_t> reference = meshoptimizersOrder(plain, overdraw);
    const double acmr = acmrOf(ordered.indices, ordered.vertexCount);
    const double referenceAcmr = acmrOf(reference, plain.vertexCount);
    EXPECT_LE(acmr, referenceAcmr * kWithinTwoPercent) << "ACMR";
    EXPECT_LE(acmr, acmrOf(plain.indices, plain.vertexCount)) << "ACMR no better than before";
    const double overfetch = overfetchOf(ordered.indices, ordered);
    EXPECT_LE(overfetch,
              std::max(kMostOverfetch, overfetchOf(reference, plain) * kWithinTwoPercent))
        << "overfetch";
}

TEST(GpuCommand, OptimizedDataUnitsDrawTheSameTrianglesWithMeshoptimizersFigures) {
    const TempDir folder;
    const std::vector<std::string> data = {"--target", "data", "-k", "3", "--wrap", "m"};
    std::size_t objects = 0;
    for (const Model& model : models(folder.path())) {
        SCOPED_TRACE(model.name);
        const std::vector<UnitObject> plain = dataUnitObjects(convert(model, data, folder.path()));
        ASSERT_FALSE(plain.empty());
        for (const bool overdraw : {false, true}) {
            std::vector<std::string> options = data;
            options.emplace_back(overdraw ? "--optimize=overdraw" : "--optimize");
            const std::vector<UnitObject> ordered =
                dataUnitObjects(convert(model, options, folder.path()));
            ASSERT_EQ(ordered.size(), plain.size());
            for (std::size_t k = 0; k < plain.size(); ++k) {
                SCOPED_TRACE(plain[k].scope + (overdraw ? ", overdraw" : ", cache"));
                expectOrderedAsMeshoptimizer(plain[k], ordered[k], overdraw);
            }
        }
        objects += plain.size();
    }
    EXPECT_GT(objects, 40U); // the assimp scenes hold dozens of objects
}

// The split fragment reorders the faces themselves: its vertices come numbered in first use.
TEST(GpuCommand, OptimizedSplitFragmentDrawsTheSameTrianglesInCacheOrder) {
    const TempDir folder;
    const std::vector<Model> all = models(folder.path());
    for (const Model& model : all) {
        if (!model.selection.empty()) {
            continue;
        }
        SCOPED_TRACE(model.name);
        const std::vector<std::string> split = {"-k", "3", "--split"};
        const UnitObject plain = fragmentObject(convert(model, split, folder.path()));
        std::vector<std::string> options = split;
        options.emplace_back("--optimize");
        const std::string code = convert(model, options, folder.path());
        const UnitObject ordered = fragmentObject(code);
        ASSERT_GT(plain.indices.size(), 0U);
        expectOrderedAsMeshoptimizer(plain, ordered, false);
        // The faces are gathered on threads in ranges (the torus has more than one range):
        // the same code on one thread.
        options.insert(options.end(), {"-j", "1"});
        EXPECT_TRUE(convert(model, options, folder.path()) == code);
    }
}

} // namespace
} // namespace tessarin::test
