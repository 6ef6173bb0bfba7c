// The set-up a newcomer follows: every start of tools/try gets a fresh folder of models, and an
// install after a build of the one edition fails before it copies anything, saying what to type,
// then works once both editions are built.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TESSARIN_SOURCE_DIR;

ProcessResult run(const std::vector<std::string>& args, const fs::path& folder = {},
                  const std::string& standardInput = {}) {
    ProcessOptions options;
    options.args = args;
    options.workingDirectory = folder;
    options.standardInput = standardInput;
    options.timeout = std::chrono::seconds(600);
    return runProcess(options);
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

TEST(TryFolder, EveryStartGetsAFreshFolderSoTheSameAnswersWorkAgain) {
    const TempDir root;
    std::vector<std::string> folders;
    for (int start = 0; start < 3; ++start) {
        const ProcessResult made =
            run({(kSource / "tools/new_try_folder").string(), (root / "try").string()});
        ASSERT_EQ(made.exitCode, 0) << made.standardError;
        const fs::path folder = trimmed(made.standardOutput);
        for (const std::string& seen : folders) {
            EXPECT_NE(folder.string(), seen);
        }
        folders.push_back(folder.string());
        ASSERT_TRUE(fs::is_regular_file(folder / "cube.ase"));
        EXPECT_FALSE(fs::exists(folder / "cube.cpp"));
        // What the newcomer types; a second start must not meet the first start's output.
        const ProcessResult dialogue = run({TESSARIN_BINARY}, folder, "cube.ase\n3\n");
        EXPECT_EQ(dialogue.standardOutput.find("Error"), std::string::npos)
            << dialogue.standardOutput;
        EXPECT_TRUE(fs::is_regular_file(folder / "cube.cpp"));
    }
}

// CMake wraps its messages; the words are compared with every run of blanks as one space.
std::string words(const std::string& text) {
    std::string result;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank) {
            result += c;
        } else if (!result.empty() && result.back() != ' ') {
            result += ' ';
        }
    }
    return result;
}

std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path().string());
        }
    }
    return files;
}

// A build of its own, as a newcomer's first build: only the one target, then the other.
TEST(InstallAfterPartialBuild, FailsBeforeCopyingAnythingThenWorksOnceBothAreBuilt) {
    const TempDir work;
    const fs::path build = work / "build";
    const fs::path prefix = work / "prefix";
    const ProcessResult configured =
        run({TESSARIN_CMAKE, "-S", kSource.string(), "-B", build.string(), "-G", TESSARIN_GENERATOR,
             std::string("-DCMAKE_MAKE_PROGRAM=") + TESSARIN_MAKE_PROGRAM,
             std::string("-DCMAKE_CXX_COMPILER=") + TESSARIN_CXX, "-DCMAKE_BUILD_TYPE=Release",
             "-DTESSARIN_BUILD_TESTS=OFF"});
    ASSERT_EQ(configured.exitCode, 0) << configured.standardError.substr(0, 2000);
    const ProcessResult one =
        run({TESSARIN_CMAKE, "--build", build.string(), "--target", "tessarin"});
    ASSERT_EQ(one.exitCode, 0) << one.standardOutput.substr(0, 2000);

    const ProcessResult refused =
        run({TESSARIN_CMAKE, "--install", build.string(), "--prefix", prefix.string()});
    EXPECT_NE(refused.exitCode, 0);
    const std::string told = words(refused.standardError);
    EXPECT_NE(told.find("tessarin-1.2 is not built, so nothing was installed"), std::string::npos)
        << told.substr(0, 2000);
    EXPECT_NE(told.find("--target tessarin tessarin-1.2"), std::string::npos);
    EXPECT_TRUE(filesBelow(prefix).empty()) << "no half-filled prefix";

    const ProcessResult both =
        run({TESSARIN_CMAKE, "--build", build.string(), "--target", "tessarin", "tessarin-1.2"});
    ASSERT_EQ(both.exitCode, 0) << both.standardOutput.substr(0, 2000);
    const ProcessResult installed =
        run({TESSARIN_CMAKE, "--install", build.string(), "--prefix", prefix.string()});
    EXPECT_EQ(installed.exitCode, 0) << installed.standardError.substr(0, 2000);
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/tessarin"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/tessarin-1.2"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1/tessarin.1"));
}

} // namespace
} // namespace tessarin::test
