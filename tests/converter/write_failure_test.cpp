// An output that cannot be written completely (here: a file size limit) is reported and
// removed, through the real binary; an output that fits is left whole.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const std::string kCannotWriteThenPrompt =
    "3)To create Indexed Vertex Array\nError: couldn't write box.cpp\nPress any key to exit\n";
const std::string kMenuThenPrompt = "3)To create Indexed Vertex Array\nPress any key to exit\n";

ProcessResult convert(const fs::path& folder, int kind, std::optional<long> fileSizeLimit) {
    ProcessOptions options;
    options.args = {TESSARIN_BINARY};
    options.standardInput = "box.ase\n" + std::to_string(kind) + "\n";
    options.workingDirectory = folder;
    options.fileSizeLimit = fileSizeLimit;
    options.timeout = std::chrono::seconds(30);
    return runProcess(options);
}

TEST(WriteFailure, OutputCutShortByAFileSizeLimitIsReportedAndRemoved) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(fs::path(TESSARIN_EXAMPLES) / "sphere.ase"));
    bool anyOutput = false;
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        fs::remove(folder / "box.cpp");
        const ProcessResult whole = convert(folder.path(), kind, std::nullopt);
        ASSERT_TRUE(whole.standardOutput.ends_with(kMenuThenPrompt));
        const std::string complete = readFile(folder / "box.cpp");
        if (complete.empty()) {
            continue; // this kind writes nothing yet, so no limit can cut it short
        }
        anyOutput = true;
        const auto size = static_cast<long>(complete.size());
        for (const long limit : {0L, 1L, size / 2, size - 1}) {
            SCOPED_TRACE("limit " + std::to_string(limit));
            fs::remove(folder / "box.cpp");
            const ProcessResult cut = convert(folder.path(), kind, limit);
            EXPECT_EQ(cut.exitCode, 0);
            EXPECT_TRUE(cut.standardOutput.ends_with(kCannotWriteThenPrompt)) << cut.standardOutput;
            EXPECT_FALSE(fs::exists(folder / "box.cpp"));
        }
        {
            // A shell's file size limit, where SIGXFSZ still has its default action: the
            // program must not be killed halfway with a partial file left behind.
            SCOPED_TRACE("ulimit -f 0");
            fs::remove(folder / "box.cpp");
            ProcessOptions options;
            options.args = {"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\"", TESSARIN_BINARY};
            options.standardInput = "box.ase\n" + std::to_string(kind) + "\n";
            options.workingDirectory = folder.path();
            const ProcessResult limited = runProcess(options);
            EXPECT_EQ(limited.exitCode, 0);
            EXPECT_TRUE(limited.standardOutput.ends_with(kCannotWriteThenPrompt));
            EXPECT_FALSE(fs::exists(folder / "box.cpp"));
        }
        fs::remove(folder / "box.cpp");
        const ProcessResult fits = convert(folder.path(), kind, size);
        EXPECT_TRUE(fits.standardOutput.ends_with(kMenuThenPrompt)) << fits.standardOutput;
        EXPECT_EQ(readFile(folder / "box.cpp"), complete);
    }
    if (!anyOutput) {
        GTEST_SKIP() << "no kind produces output yet; nothing can be cut short";
    }
}

} // namespace
} // namespace tessarin::test
