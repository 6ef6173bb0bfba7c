// The committed fuzz seeds replayed: each holds the properties of the targets that start from
// it, so a seed kept for a finding keeps guarding against its fault in every test run.
#include "fuzz/conversion_harness.h"
#include "fuzz/plan_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Each seed as libFuzzer reads it with tools/fuzz's -max_len.
constexpr std::size_t kFuzzedBytes = 8192;

std::vector<std::pair<std::string, std::string>> seedsIn(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".ase") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        bytes.resize(std::min(bytes.size(), kFuzzedBytes));
        seeds.emplace_back(entry.path().filename().string(), std::move(bytes));
    }
    EXPECT_FALSE(seeds.empty()) << folder;
    return seeds;
}

TEST(FuzzSeeds, ConversionSeedsKeepTheKindsAgreementAndTheTextOfOneThread) {
    for (const fs::path& folder : {fs::path(TESSARIN_FUZZ_CORPUS), fs::path(TESSARIN_EXAMPLES)}) {
        for (const auto& [name, bytes] : seedsIn(folder)) {
            SCOPED_TRACE(name);
            EXPECT_EQ(findKindsFault(bytes), "");
            const OutputKind kind = kAllOutputKinds[bytes.size() % 3];
            EXPECT_EQ(findParallelFault(bytes, planFor(bytes, kind), parallelChoiceFor(bytes),
                                        chunkSizeFor(bytes)),
                      "");
        }
    }
}

// Each plan seed draws a command line makePlan takes with options of its own, and carrying it
// out breaks no rule.
TEST(FuzzSeeds, PlanSeedsDrawCommandLinesThatRunSoundly) {
    for (const auto& [name, bytes] : seedsIn(TESSARIN_PLAN_CORPUS)) {
        SCOPED_TRACE(name);
        const DrawnRun drawn = drawRun(bytes);
        EXPECT_GT(drawn.arguments.size(), drawn.texts.size()) << "no option drawn";
        EXPECT_EQ(findPlanFault(bytes), "");
        EXPECT_EQ(findRunFault(bytes), "");
    }
}

// The values drawn include every word makePlan itself names for a value.
TEST(FuzzSeeds, ValueWordsHoldTheNamesMakePlanLists) {
    const std::vector<std::string>& words = valueWords();
    for (const std::string_view listed : {"indexed", "display-list", "gl33", "data", "bytes"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), listed), words.end()) << listed;
    }
}

} // namespace
} // namespace tessarin::test
