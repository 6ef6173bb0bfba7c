// Animated units made by the real program (--animation): every animated scene of assimp-testmodels
// converts in every target into code that compiles with the warnings a careful user turns on, and
// the node_world of the generated code, compiled and run, agrees with assimp's glTF export.
#include "tests/animation/animation_files.h"
#include "tests/animation/assimp_reference.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Optimised, as GCC's array-bounds warnings look through the constant tables only then.
const std::vector<std::string> kUserWarnings = {"-O2", "-Wall", "-Wextra", "-Werror", "-pedantic"};

// One way of converting a scene: the program's options (besides --animation, --wrap and -o) and
// the standard the unit is compiled as.
struct UnitCase {
    std::string name;
    std::vector<std::string> options;
    std::string standard;
    bool header = false;
    bool dataUnit = false;
};

const std::vector<UnitCase> kUnitCases = {
    {"legacy_k1", {"--all", "-k", "1"}, "c++11"},
    {"legacy_k2_header", {"--all", "-k", "2"}, "c++11", true},
    {"legacy_k3_first_object", {"--object", "#1", "-k", "3"}, "c++11"},
    {"legacy_k3_bytes", {"--all", "-k", "3", "--encoding", "bytes"}, "c++11"},
    {"gl33_k3_header", {"--all", "--target", "gl33", "-k", "3"}, "c++17", true},
    {"gl33_k2", {"--all", "--target", "gl33", "-k", "2"}, "c++17"},
    {"gles3_k3", {"--all", "--target", "gles3", "-k", "3"}, "c++17"},
    {"gles3_k2_first_object", {"--object", "#1", "--target", "gles3", "-k", "2"}, "c++17"},
    {"data_k3", {"--all", "--target", "data", "-k", "3"}, "c++17", false, true},
    {"data_k2_header", {"--all", "--target", "data", "-k", "2"}, "c++17", true, true},
};

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Makes the case's unit of the file in the folder; the source to compile, or empty (with a
// failure) when the program refused.
fs::path convert(const fs::path& file, const UnitCase& unitCase, const fs::path& folder) {
    const bool unitIsHeader = unitCase.dataUnit && !unitCase.header;
    fs::path unit = folder / (unitCase.name + (unitIsHeader ? ".h" : ".cpp"));
    std::vector<std::string> arguments = unitCase.options;
    arguments.insert(arguments.end(), {"--animation", "--wrap", "scene", "-o", unit.string()});
    if (unitCase.header) {
        arguments.insert(arguments.end(),
                         {"--header", (folder / (unitCase.name + "_declarations.h")).string()});
    }
    arguments.push_back(file.string());
    const ProcessResult run = runProgram(TESSARIN_BINARY, arguments, "");
    EXPECT_EQ(run.exitCode, 0) << unitCase.name << ": " << run.standardError;
    if (run.exitCode != 0) {
        return {};
    }
    if (!unitIsHeader) {
        return unit;
    }
    // A data unit without a header is a header itself, compiled where a source includes it.
    fs::path source = folder / (unitCase.name + "_use.cpp");
    writeFile(source, "#include \"" + unit.filename().string() + "\"\n");
    return source;
}

class AnimatedUnits : public testing::TestWithParam<fs::path> {};

TEST_P(AnimatedUnits, CompileInEveryTargetWithTheUsersWarnings) {
    const TempDir folder;
    // The compilers run side by side; each one that fails leaves its log.
    std::string script;
    for (const UnitCase& unitCase : kUnitCases) {
        const fs::path source = convert(GetParam(), unitCase, folder.path());
        if (source.empty()) {
            continue;
        }
        std::string command = std::string(TESSARIN_CXX) + " -std=" + unitCase.standard;
        for (const std::string& warning : kUserWarnings) {
            command += " " + warning;
        }
        command += " -c " + shellQuoted(source.string()) + " -o " +
                   shellQuoted((folder / (unitCase.name + ".o")).string());
        script += "(" + command + " > " + shellQuoted(unitCase.name + ".log") + " 2>&1 || echo " +
                  unitCase.name + " >> failed) &\n";
    }
    script += "wait\n";
    const ProcessResult compiled = runProgram("/bin/sh", {"-c", script}, "", folder.path());
    ASSERT_EQ(compiled.exitCode, 0) << compiled.standardError;
    if (fs::exists(folder / "failed")) {
        std::istringstream failed(readFile(folder / "failed"));
        for (std::string name; std::getline(failed, name);) {
            ADD_FAILURE() << name << ":\n" << readFile(folder / (name + ".log"));
        }
    }
}

// Prints every node's name, then for each time given every node's world matrix.
constexpr std::string_view kPoseHost = R"(#include "scene.h"
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    for (std::size_t i = 0; i < scene::node_count; ++i) {
        std::printf("node %s\n", scene::nodes[i].name);
    }
    for (int a = 1; a < argc; ++a) {
        const double seconds = std::strtod(argv[a], nullptr);
        for (std::size_t i = 0; i < scene::node_count; ++i) {
            float out[16];
            scene::node_world(i, seconds, out);
            std::printf("world");
            for (const float value : out) {
                std::printf(" %a", static_cast<double>(value));
            }
            std::printf("\n");
        }
    }
    return 0;
}
)";

struct HostPoses {
    std::vector<std::string> names;
    std::vector<Matrix4d> worlds; // node after node, time after time
};

HostPoses readPoses(const std::string& output) {
    HostPoses poses;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("node ")) {
            poses.names.push_back(line.substr(5));
            continue;
        }
        std::istringstream numbers(line.substr(5));
        Matrix4d world{};
        for (double& value : world) {
            std::string word;
            numbers >> word;
            value = std::strtod(word.c_str(), nullptr);
        }
        poses.worlds.push_back(world);
    }
    return poses;
}

TEST_P(AnimatedUnits, GeneratedNodeWorldAgreesWithAssimp) {
    const TempDir folder;
    const std::optional<Reference> reference = referenceOf(GetParam(), folder);
    ASSERT_TRUE(reference);
    const ProcessResult made = runProgram(TESSARIN_BINARY,
                                          {"--all", "--animation", "--target", "data", "-k", "3",
                                           "--wrap", "scene", "-o", "scene.h", GetParam().string()},
                                          "", folder.path());
    ASSERT_EQ(made.exitCode, 0) << made.standardError;
    writeFile(folder / "host.cpp", std::string(kPoseHost));
    const ProcessResult built = runProgram(
        TESSARIN_CXX, {"-std=c++17", "-O1", "host.cpp", "-o", "host"}, "", folder.path());
    ASSERT_EQ(built.exitCode, 0) << built.standardError;
    const std::vector<double> times = comparedTimes(reference->motion);
    std::vector<std::string> arguments;
    for (const double seconds : times) {
        std::ostringstream text;
        text.precision(17);
        text << seconds;
        arguments.push_back(text.str());
    }
    const ProcessResult run = runProgram((folder / "host").string(), arguments, "");
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const HostPoses poses = readPoses(run.standardOutput);
    const std::vector<Node>& nodes = reference->animation.nodes;
    ASSERT_EQ(poses.names.size(), nodes.size());
    ASSERT_EQ(poses.worlds.size(), nodes.size() * times.size());
    std::size_t compared = 0;
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        EXPECT_EQ(poses.names[node], nodes[node].name);
        const auto shared = reference->gltfNodes.find(nodes[node].name);
        // Targets are left out as in the reference test: assimp places them otherwise.
        if (shared == reference->gltfNodes.end() || nodes[node].kind == NodeKind::Target) {
            continue;
        }
        for (std::size_t t = 0; t < times.size(); ++t) {
            if (inSampleGap(reference->motion, node, times[t], reference->height)) {
                continue;
            }
            ++compared;
            const Matrix4d& world = poses.worlds[t * nodes.size() + node];
            const Matrix4d expected = gltfWorld(reference->gltf, shared->second, times[t]);
            SCOPED_TRACE(nodes[node].name + " at " + std::to_string(times[t]) + " s");
            EXPECT_LE(translationDistance(world, expected) / reference->height, kPositionShare);
            EXPECT_LE(rotationDegrees(world, expected), kMostDegrees);
        }
    }
    EXPECT_GT(compared, nodes.size());
}

std::string fileName(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(AnimatedScenes, AnimatedUnits, testing::ValuesIn(animatedSceneFiles()),
                         fileName);

} // namespace
} // namespace tessarin::test
