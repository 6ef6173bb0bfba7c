// --target and --header through the real binary: what is refused, what legacy keeps, and the
// pair of files a header makes.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const std::string kCube = std::string(TESSARIN_EXAMPLES) + "/cube.ase";
const std::string kSphere = std::string(TESSARIN_EXAMPLES) + "/sphere.ase";

std::vector<fs::path> entriesOf(const fs::path& dir) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        entries.push_back(entry.path().filename());
    }
    return entries;
}

struct Refusal {
    const char* what;
    std::vector<std::string> arguments; // the input and -o follow
    const char* problem;                // a part of the one line
    bool withOutput = true;             // -o names the output
};

class TargetRefusal : public ::testing::TestWithParam<Refusal> {};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.what;
}

TEST_P(TargetRefusal, IsAUsageErrorThatCreatesNothing) {
    const Refusal& refusal = GetParam();
    const TempDir dir;
    std::vector<std::string> arguments = refusal.arguments;
    if (refusal.withOutput) {
        arguments.insert(arguments.end(), {"-o", (dir / "out.cpp").string()});
    }
    arguments.push_back(kCube);
    const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", dir.path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.standardError.find(refusal.problem), std::string::npos)
        << result.standardError;
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TargetRefusal,
    ::testing::Values(
        Refusal{"gl33 without wrap", {"--target", "gl33"}, "needs --wrap NAME"},
        Refusal{"gles3 without wrap", {"--target=gles3", "-k3"}, "needs --wrap NAME"},
        Refusal{"data without wrap", {"--target", "data"}, "needs --wrap NAME"},
        Refusal{"gl33 kind 1", {"--target", "gl33", "-k", "1", "--wrap", "d"}, "not 1"},
        Refusal{"gles3 kind 1", {"--target", "gles3", "-k1", "--wrap", "d"}, "not 1"},
        Refusal{"data display list",
                {"--target", "data", "-k", "display-list", "--wrap", "d"},
                "not 1"},
        Refusal{"data in namespace std", {"--target", "data", "--wrap", "std"}, "cannot use 'std'"},
        Refusal{"unknown target", {"--target", "vulkan", "--wrap", "d"}, "unknown target"},
        Refusal{"empty target", {"--target=", "--wrap", "d"}, "unknown target"},
        Refusal{"header without wrap", {"--header", "h.h"}, "needs --wrap NAME"},
        Refusal{"header without name", {"--header", "dir/", "--wrap", "d"}, "needs a file name"},
        Refusal{"header on standard output", {"--header", "-", "--wrap", "d"}, "needs a file name"},
        Refusal{"header with code on standard output",
                {"--header", "h.h", "--wrap", "d", "-o", "-"},
                "--header and -o - cannot go together",
                false},
        Refusal{"header of two inputs", {"--header", "h.h", "--wrap", "d", kSphere}, "one input"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

ProcessResult convertInto(const TempDir& dir, const std::string& output,
                          std::vector<std::string> arguments, const std::string& input = kSphere) {
    arguments.insert(arguments.end(), {"-o", (dir / output).string(), input});
    return runProgram(TESSARIN_BINARY, arguments, "", dir.path());
}

TEST(Target, LegacyIsTheDefaultOutputByteForByte) {
    const TempDir dir;
    const std::vector<std::vector<std::string>> requests = {
        {"-k", "1"}, {"-k", "2"}, {"-k", "3"}, {"-k", "3", "--wrap", "d", "--split", "--float"}};
    int n = 0;
    for (const std::vector<std::string>& request : requests) {
        const std::string plain = "plain" + std::to_string(n) + ".cpp";
        const std::string legacy = "legacy" + std::to_string(n++) + ".cpp";
        ASSERT_EQ(convertInto(dir, plain, request).exitCode, 0);
        std::vector<std::string> withTarget = request;
        withTarget.insert(withTarget.end(), {"--target", "legacy"});
        ASSERT_EQ(convertInto(dir, legacy, withTarget).exitCode, 0);
        EXPECT_EQ(readFile(dir / plain), readFile(dir / legacy)) << n;
    }
}

// Their kind 3 is always the split one: --split changes nothing.
TEST(Target, BufferTargetsKindThreeKeepsSeamsWithoutSplit) {
    const TempDir dir;
    for (const char* target : {"gl33", "gles3", "data"}) {
        const std::string plain = std::string(target) + ".cpp";
        const std::string split = std::string(target) + "_split.cpp";
        ASSERT_EQ(convertInto(dir, plain, {"--target", target, "-k", "3", "--wrap", "d"}).exitCode,
                  0);
        ASSERT_EQ(
            convertInto(dir, split, {"--target", target, "-k3", "--split", "--wrap", "d"}).exitCode,
            0);
        EXPECT_EQ(readFile(dir / plain), readFile(dir / split)) << target;
    }
}

TEST(Header, HoldsTheDeclarationsTheCodeIncludes) {
    const TempDir dir;
    for (const char* target : {"legacy", "gl33", "gles3", "data"}) {
        const std::string stem = std::string("m_") + target;
        const ProcessResult result = convertInto(dir, stem + ".cpp",
                                                 {"--target", target, "-k", "3", "--wrap", stem,
                                                  "--header", (dir / (stem + ".h")).string()});
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::string header = readFile(dir / (stem + ".h"));
        const std::string code = readFile(dir / (stem + ".cpp"));
        EXPECT_NE(code.find("#include \"" + stem + ".h\""), std::string::npos) << target;
        EXPECT_NE(header.find("#pragma once"), std::string::npos) << target;
        // The declarations stand in the header only, the data in the code only.
        const std::string declaration =
            std::string(target) == "data" ? "vertex_count = " : "void " + stem + "();";
        EXPECT_NE(header.find(declaration), std::string::npos) << target;
        EXPECT_EQ(code.find(declaration), std::string::npos) << target;
        EXPECT_EQ(header.find("[] = {"), std::string::npos) << target;
    }
}

// Both or neither: a header name that is taken keeps the code from being made, and the file
// under that name is left as it was.
TEST(Header, ATakenHeaderNameMakesNeitherFile) {
    const TempDir dir;
    writeFile(dir / "d.h", "mine\n");
    const ProcessResult result = convertInto(
        dir, "d.cpp", {"--target", "gl33", "--wrap", "d", "--header", (dir / "d.h").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("already exists"), std::string::npos)
        << result.standardError;
    EXPECT_FALSE(fs::exists(dir / "d.cpp"));
    EXPECT_EQ(readFile(dir / "d.h"), "mine\n");
}

TEST(Header, ATakenCodeNameMakesNoHeader) {
    const TempDir dir;
    writeFile(dir / "d.cpp", "mine\n");
    const ProcessResult result = convertInto(
        dir, "d.cpp", {"--target", "data", "--wrap", "d", "--header", (dir / "d.h").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir / "d.h"));
    EXPECT_EQ(readFile(dir / "d.cpp"), "mine\n");
}

} // namespace
} // namespace tessarin::test
