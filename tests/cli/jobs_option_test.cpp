// -j and --jobs through the real binary: bad values are refused in one line, and the code of a
// generated mesh large enough for the threads is the same byte for byte for every thread count,
// every kind, option and target, the default and the dialogue included.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = TESSARIN_EXAMPLES;

ProcessResult runTessarin(const std::vector<std::string>& arguments, const fs::path& folder,
                          const std::string& standardInput = {}) {
    return runProgram(TESSARIN_BINARY, arguments, standardInput, folder);
}

TEST(JobsOption, BadValuesAreAUsageErrorInOneLine) {
    const TempDir folder;
    fs::copy_file(kExamples / "cube.ase", folder / "cube.ase");
    for (const std::string value : {"0", "-1", "257", "x", "", "2.5", "+3", "1e2", " 4", "4 "}) {
        for (const std::string option : {"-j", "--jobs"}) {
            SCOPED_TRACE(option + " '" + value + "'");
            const ProcessResult result = runTessarin({option, value, "cube.ase"}, folder.path());
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.standardError,
                      "tessarin: --jobs needs a number of threads from 1 to 256, not '" + value +
                          "' (see 'tessarin --help')\n");
            EXPECT_EQ(result.standardOutput, "");
            EXPECT_FALSE(fs::exists(folder / "cube.cpp"));
        }
    }
    // Joined values are read as for every option.
    for (const std::string joined : {"-j3", "--jobs=3", "-j256"}) {
        SCOPED_TRACE(joined);
        const ProcessResult result = runTessarin({joined, "-o", "-", "cube.ase"}, folder.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.standardError, "");
        EXPECT_NE(result.standardOutput.find("glDrawArrays"), std::string::npos);
    }
}

// A torus of 14000 faces: about 5.8 MB, above the size from which the default uses threads.
const std::string& largeMesh() {
    static const std::string text = [] {
        const TempDir folder;
        const ProcessResult made = runProgram(
            GENERATE_ASE_BINARY, {"14000", (folder / "torus.ase").string()}, "", folder.path());
        EXPECT_EQ(made.exitCode, 0) << made.standardError;
        return readFile(folder / "torus.ase");
    }();
    return text;
}

// The messages and the code -o - writes for the arguments, the input named last.
std::string codeOf(const fs::path& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"-o", "-", "torus.ase"});
    const ProcessResult result = runTessarin(arguments, folder);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return result.standardError + "\n--\n" + result.standardOutput;
}

TEST(JobsOption, EveryThreadCountWritesTheCodeOfOneThread) {
    const TempDir folder;
    writeFile(folder / "torus.ase", largeMesh());
    const std::vector<std::vector<std::string>> requests = {
        {"-k", "1"},
        {"-k", "2"},
        {"-k", "3"},
        {"-k", "3", "--split"},
        {"-k", "1", "--float", "--flip-v", "--wrap", "drawTorus"},
        {"-k", "2", "--float", "--lf", "--center"},
        {"-k", "3", "--split", "--flip-v", "--fit", "2", "--wrap", "drawTorus"},
        {"-k", "2", "--target", "gl33", "--wrap", "drawTorus"},
        {"-k", "3", "--target", "gles3", "--wrap", "drawTorus", "--flip-v"},
        {"-k", "3", "--all", "--target", "gl33", "--wrap", "drawScene", "--center"},
        {"-k", "3", "--target", "data", "--wrap", "torus"},
        {"-k", "2", "--all", "--wrap", "drawScene"},
        {"-k", "3", "--object", "#1"},
    };
    for (const std::vector<std::string>& request : requests) {
        std::string title;
        for (const std::string& word : request) {
            title += word + " ";
        }
        SCOPED_TRACE(title);
        std::vector<std::string> single = request;
        single.insert(single.end(), {"-j", "1"});
        const std::string expected = codeOf(folder.path(), single);
        ASSERT_GT(expected.size(), std::size_t{100000});     // the code of the whole mesh
        EXPECT_EQ(codeOf(folder.path(), request), expected); // the default
        for (const std::string threads : {"2", "3", "8"}) {
            SCOPED_TRACE("-j " + threads);
            std::vector<std::string> parallel = request;
            parallel.insert(parallel.end(), {"--jobs", threads});
            // Compared whole, but only the verdict is printed: the texts are megabytes.
            EXPECT_TRUE(codeOf(folder.path(), parallel) == expected);
        }
    }
}

// The dialogue takes the default, which for this input starts threads: the file it makes is the
// one -j 1 writes.
TEST(JobsOption, TheDialogueWritesTheCodeOfOneThread) {
    const TempDir folder;
    writeFile(folder / "torus.ase", largeMesh());
    for (const std::string kind : {"1", "2", "3"}) {
        SCOPED_TRACE("kind " + kind);
        fs::remove(folder / "torus.cpp");
        const ProcessResult dialogue = runTessarin({}, folder.path(), "torus.ase\n" + kind + "\n");
        EXPECT_EQ(dialogue.exitCode, 0);
        EXPECT_TRUE("\n--\n" + readFile(folder / "torus.cpp") ==
                    codeOf(folder.path(), {"-k", kind, "-j", "1"}));
    }
}

// Threads writing at places of the output stop at a size limit like one thread: the failure is
// told, and no output is left.
TEST(JobsOption, AFullOutputIsToldAndRemovedWithThreads) {
    const TempDir folder;
    writeFile(folder / "torus.ase", largeMesh());
    for (const std::string threads : {"1", "3", "8"}) {
        SCOPED_TRACE("-j " + threads);
        ProcessOptions options;
        options.args = {TESSARIN_BINARY, "-k", "1", "-j", threads, "torus.ase"};
        options.workingDirectory = folder.path();
        options.fileSizeLimit = 1 << 20;
        const ProcessResult result = runProcess(options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError, "Error: couldn't write torus.cpp: File too large\n");
        EXPECT_FALSE(fs::exists(folder / "torus.cpp"));
    }
}

// A threaded conversion into a file reserves the code's space while it reads; an input mostly of
// text the code does not show (here a long comment after the mesh) gives shorter code than the
// reservation, and what the code does not use is given back: the file holds its code alone.
TEST(JobsOption, AFileKeepsNoSpaceBeyondItsCode) {
    const TempDir folder;
    std::string padded = largeMesh();
    const std::string comment = "*COMMENT \"" + std::string(200, 'c') + "\"\r\n";
    while (padded.size() < std::size_t{40} << 20) {
        padded += comment;
    }
    writeFile(folder / "torus.ase", padded);
    for (const std::string kind : {"1", "3"}) {
        SCOPED_TRACE("kind " + kind);
        const ProcessResult single =
            runTessarin({"-k", kind, "-j", "1", "-o", "single.cpp", "torus.ase"}, folder.path());
        const ProcessResult threaded =
            runTessarin({"-k", kind, "-j", "2", "-o", "threaded.cpp", "torus.ase"}, folder.path());
        ASSERT_EQ(single.exitCode, 0) << single.standardError;
        ASSERT_EQ(threaded.exitCode, 0) << threaded.standardError;
        EXPECT_TRUE(readFile(folder / "threaded.cpp") == readFile(folder / "single.cpp"));
        struct stat status {};
        ASSERT_EQ(::stat((folder / "threaded.cpp").c_str(), &status), 0);
        // The reservation would be 10 to 40 MiB; the code is a few.
        EXPECT_LT(static_cast<std::uint64_t>(status.st_blocks) * 512,
                  static_cast<std::uint64_t>(status.st_size) + (std::uint64_t{1} << 20));
        fs::remove(folder / "single.cpp");
        fs::remove(folder / "threaded.cpp");
    }
}

// The examples are far below the size from which the default uses threads; asked for, threads
// still give the same code, for scenes too.
TEST(JobsOption, ExamplesGiveTheSameCodeWithThreads) {
    for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
        if (entry.path().extension() != ".ase") {
            continue; // the example programs
        }
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const TempDir folder;
        fs::copy_file(entry.path(), folder / "torus.ase");
        for (const std::vector<std::string>& request :
             std::vector<std::vector<std::string>>{{"-k", "1"},
                                                   {"-k", "3", "--split", "--float"},
                                                   {"-k", "2", "--all"},
                                                   {"-k", "3", "--all", "--wrap", "drawAll"}}) {
            std::vector<std::string> single = request;
            single.insert(single.end(), {"-j", "1"});
            std::vector<std::string> parallel = request;
            parallel.insert(parallel.end(), {"-j", "3"});
            EXPECT_EQ(codeOf(folder.path(), parallel), codeOf(folder.path(), single));
        }
    }
}

} // namespace
} // namespace tessarin::test
