// Faults on the command line: an input that cannot be read, outputs that cannot be written.
// Each is reported, counts as a failure, and leaves no partial output behind.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = TESSARIN_EXAMPLES;

// Reading /proc/self/mem at its start fails with an I/O error, whoever opens it: a file that
// opens but cannot be read.
void linkUnreadableInput(const fs::path& link) {
    fs::create_symlink("/proc/self/mem", link);
}

TEST(CommandLineFaults, UnreadableInputIsReportedAndWritesNothing) {
    for (const bool toStandardOutput : {false, true}) {
        SCOPED_TRACE(toStandardOutput ? "to standard output" : "beside the input");
        const TempDir folder;
        linkUnreadableInput(folder / "bad.ase");
        writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
        std::vector<std::string> args = {"bad.ase"};
        if (toStandardOutput) {
            args = {"-o", "-", "bad.ase"};
        }
        const ProcessResult result = runProgram(TESSARIN_BINARY, args, "", folder.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError, "Error: couldn't read bad.ase: Input/output error\n");
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_FALSE(fs::exists(folder / "bad.cpp"));
    }
}

// The dialogue reports it too, in its own place before the closing prompt.
TEST(CommandLineFaults, DialogueReportsAnUnreadableInput) {
    const TempDir folder;
    linkUnreadableInput(folder / "bad.ase");
    const ProcessResult result = runProgram(TESSARIN_BINARY, {}, "bad.ase\n3\n", folder.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.standardOutput.ends_with(
        "3)To create Indexed Vertex Array\nError: couldn't read bad.ase\nPress any key to exit\n"));
    EXPECT_FALSE(fs::exists(folder / "bad.cpp"));
}

// Under a file size limit the small model fits and the large one does not: the large one is
// reported and removed, the small one kept, and the run counts as failed.
TEST(CommandLineFaults, OutputBeyondTheFileSizeLimitIsRemoved) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    writeFile(folder / "ball.ase", readFile(kExamples / "sphere.ase"));
    ProcessOptions options;
    options.args = {TESSARIN_BINARY, "box.ase", "ball.ase", "-k", "1", "--wrap", "drawIt"};
    options.workingDirectory = folder.path();
    options.fileSizeLimit = 4096;
    const ProcessResult result = runProcess(options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "Error: couldn't write ball.cpp: File too large\n");
    EXPECT_TRUE(fs::exists(folder / "box.cpp"));
    EXPECT_FALSE(fs::exists(folder / "ball.cpp"));
}

// Standard output that takes nothing (a full device): the code is lost, which is a failure.
TEST(CommandLineFaults, FullStandardOutputIsAFailure) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    struct FullCase {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const std::vector<FullCase> cases = {
        {{"-o", "-", "box.ase"},
         1,
         "Error: couldn't write standard output: No space left on device\n"},
        {{"--help"}, 1, "tessarin: couldn't write standard output\n"},
        {{"--version"}, 1, "tessarin: couldn't write standard output\n"},
    };
    for (const FullCase& row : cases) {
        SCOPED_TRACE(row.args.front());
        ProcessOptions options;
        options.args = {"/bin/sh", "-c", R"(exec "$0" "$@" >/dev/full)", TESSARIN_BINARY};
        options.args.insert(options.args.end(), row.args.begin(), row.args.end());
        options.workingDirectory = folder.path();
        const ProcessResult result = runProcess(options);
        EXPECT_EQ(result.exitCode, row.status);
        EXPECT_EQ(result.standardError, row.error);
    }
}

} // namespace
} // namespace tessarin::test
