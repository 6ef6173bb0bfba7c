// Outputs appear whole or not at all: the real binary killed at moments spread over a large
// conversion, and several runs racing for one name.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

// A grid of quads with normals and texture coordinates: enough text that converting it takes a
// good part of a second in the immediate kind, so a signal can land anywhere in it.
std::string largeModel(int side) {
    const int vertices = (side + 1) * (side + 1);
    const int faces = 2 * side * side;
    std::string text = "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX " + std::to_string(vertices) +
                       "\n*MESH_NUMFACES " + std::to_string(faces) + "\n*MESH_VERTEX_LIST {\n";
    for (int v = 0; v < vertices; ++v) {
        text += "*MESH_VERTEX " + std::to_string(v) + " " + std::to_string(v % (side + 1)) +
                ".25 " + std::to_string(v / (side + 1)) + ".5 0.125\n";
    }
    text += "}\n*MESH_FACE_LIST {\n";
    std::vector<std::array<int, 3>> corners;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const int a = row * (side + 1) + column;
            corners.push_back({a, a + 1, a + side + 2});
            corners.push_back({a, a + side + 2, a + side + 1});
        }
    }
    for (int f = 0; f < faces; ++f) {
        const auto& [a, b, c] = corners[static_cast<std::size_t>(f)];
        text += "*MESH_FACE " + std::to_string(f) + ": A: " + std::to_string(a) +
                " B: " + std::to_string(b) + " C: " + std::to_string(c) +
                " AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    }
    text += "}\n*MESH_NORMALS {\n";
    for (int f = 0; f < faces; ++f) {
        const auto& [a, b, c] = corners[static_cast<std::size_t>(f)];
        text += "*MESH_FACENORMAL " + std::to_string(f) + " 0.0 0.0 1.0\n";
        for (const int v : {a, b, c}) {
            text += "*MESH_VERTEXNORMAL " + std::to_string(v) + " 0.0 0.1 0.99\n";
        }
    }
    text += "}\n}\n}\n";
    return text;
}

struct Mode {
    const char* name;
    std::vector<std::string> arguments; // empty: the dialogue, answered on standard input
    std::string standardInput;
    std::vector<std::string> outputs; // the files a complete run leaves beside the input
};

const Mode kModes[] = {
    {"dialogue", {}, "in.ase\n1\n", {"in.cpp"}},
    {"command line", {"-k", "1", "in.ase"}, "", {"in.cpp"}},
    {"command line with a picture",
     {"-k", "2", "-o", "in.cpp", "--preview", "in.png", "--preview-size", "64", "in.ase"},
     "",
     {"in.cpp", "in.png"}},
};

void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ProcessResult runMode(const Mode& mode, const fs::path& folder,
                      std::optional<std::pair<microseconds, int>> signalAfter = std::nullopt) {
    ProcessOptions options;
    options.args.emplace_back(TESSARIN_BINARY);
    options.args.insert(options.args.end(), mode.arguments.begin(), mode.arguments.end());
    options.standardInput = mode.standardInput;
    options.workingDirectory = folder;
    options.signalAfter = signalAfter;
    return runProcess(options);
}

class KilledConversion : public ::testing::TestWithParam<Mode> {};

// Whenever the signal lands (before the input is read, while the code is written, between the
// two files, after the end), the folder holds the input and, of each output, nothing or the
// complete file: never a part of one, never a temporary file.
TEST_P(KilledConversion, LeavesNothingNewOrTheWholeCorrectFile) {
    const Mode& mode = GetParam();
    const std::string model = largeModel(150);

    TempDir reference;
    writeFile(reference / "in.ase", model);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult whole = runMode(mode, reference.path());
    const auto duration =
        std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.exitCode, 0) << whole.standardError;
    std::vector<std::string> expectedNames{"in.ase"};
    expectedNames.insert(expectedNames.end(), mode.outputs.begin(), mode.outputs.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    ASSERT_EQ(namesIn(reference.path()), expectedNames);

    constexpr int kMoments = 10;
    int interrupted = 0;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGKILL}) {
        for (int moment = 0; moment <= kMoments; ++moment) {
            const microseconds delay = duration * moment / kMoments;
            SCOPED_TRACE("signal " + std::to_string(signalNumber) + " after " +
                         std::to_string(delay.count()) + " us");
            TempDir folder;
            writeFile(folder / "in.ase", model);
            const ProcessResult run = runMode(mode, folder.path(), std::pair{delay, signalNumber});
            interrupted += run.signal == signalNumber ? 1 : 0;
            for (const std::string& name : namesIn(folder.path())) {
                if (name == "in.ase") {
                    continue;
                }
                ASSERT_NE(std::find(mode.outputs.begin(), mode.outputs.end(), name),
                          mode.outputs.end())
                    << "left behind: " << name;
                const std::string left = readFile(folder / name);
                // Compared whole but reported by size: the files are megabytes long.
                EXPECT_TRUE(left == readFile(reference / name))
                    << name << " is not the complete output (" << left.size() << " bytes)";
            }
            EXPECT_TRUE(readFile(folder / "in.ase") == model);
        }
    }
    // The moments are spread over the conversion, so most runs must really have been cut off.
    EXPECT_GT(interrupted, kMoments);
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledConversion, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Several runs for one output name at once: exactly one publishes its complete file, and every
// other one says the name exists and changes nothing.
TEST(RacingConversions, LeaveOneCompleteFileAndTellTheOthersItExists) {
    TempDir folder;
    writeFile(folder / "in.ase", largeModel(60));
    constexpr int kRuns = 8;
    std::vector<ProcessResult> results(kRuns);
    {
        std::vector<std::thread> runs;
        runs.reserve(kRuns);
        for (int i = 0; i < kRuns; ++i) {
            runs.emplace_back([&, i] {
                results[static_cast<std::size_t>(i)] = runProgram(
                    TESSARIN_BINARY, {"-k", "3", "-o", "same.cpp", "in.ase"}, "", folder.path());
            });
        }
        for (std::thread& run : runs) {
            run.join();
        }
    }
    int published = 0;
    for (const ProcessResult& result : results) {
        if (result.exitCode == 0) {
            ++published;
            EXPECT_EQ(result.standardError, "");
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.standardError,
                      "Error: file same.cpp already exists\nNo Changes will be done to same.cpp\n");
        }
    }
    EXPECT_EQ(published, 1);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"in.ase", "same.cpp"}));
    TempDir alone;
    writeFile(alone / "in.ase", readFile(folder / "in.ase"));
    ASSERT_EQ(runProgram(TESSARIN_BINARY, {"-k", "3", "in.ase"}, "", alone.path()).exitCode, 0);
    EXPECT_TRUE(readFile(folder / "same.cpp") == readFile(alone / "in.cpp"));
}

} // namespace
} // namespace tessarin::test
