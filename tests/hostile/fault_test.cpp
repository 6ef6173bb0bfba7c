// Faults around the conversion: an output that cannot be written is reported and removed, an
// existing output is never touched, and the input is never changed.
#include "tests/hostile/conversion_run.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

namespace tessarin::test {
namespace {

const std::string kWriteError = "Error: couldn't write " + std::string(kOutputName) + "\n";

std::string example(std::string_view name) {
    return readFile(std::filesystem::path(TESSARIN_EXAMPLES) / name);
}

void expectReportedAndRemoved(const TempDir& folder, const ConversionRun& run) {
    expectOrderlyEnd(run);
    EXPECT_NE(run.process.standardOutput.find(kWriteError), std::string::npos)
        << run.process.standardOutput;
    EXPECT_FALSE(run.output.has_value()) << "an incomplete output was left";
    EXPECT_FALSE(std::filesystem::exists(folder / kOutputName));
}

// Limits at which the sphere's output cannot be written whole: nothing, one byte, half of it,
// and all but its last byte.
TEST(UnwritableOutput, FileSizeLimitIsReportedAndLeavesNoFile) {
    const std::string sphere = example("sphere.ase");
    for (const int kind : {1, 2, 3}) {
        const TempDir reference;
        const ConversionRun unlimited = runConversion(reference.path(), sphere, kind);
        ASSERT_TRUE(unlimited.output.has_value());
        const auto size = static_cast<long>(unlimited.output->size());
        for (const long limit : {0L, 1L, size / 2, size - 1}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", limit " + std::to_string(limit) +
                         " of " + std::to_string(size));
            const TempDir folder;
            const ConversionRun run =
                runConversion(folder.path(), sphere, kind, {.fileSizeLimit = limit});
            expectReportedAndRemoved(folder, run);
        }
    }
}

// A limit the whole output fits under changes nothing.
TEST(UnwritableOutput, OutputThatFitsUnderTheLimitIsComplete) {
    const std::string cube = example("cube.ase");
    const TempDir reference;
    const ConversionRun unlimited = runConversion(reference.path(), cube, 2);
    ASSERT_TRUE(unlimited.output.has_value());
    const TempDir folder;
    const ConversionRun run = runConversion(
        folder.path(), cube, 2, {.fileSizeLimit = static_cast<long>(unlimited.output->size())});
    expectOrderlyEnd(run);
    EXPECT_EQ(run.output, unlimited.output);
}

// A private mount namespace, so that a small file system mounted for the test disappears with
// the test process and is seen by nobody else.
bool mountSmallFileSystem(const std::filesystem::path& at, std::size_t bytes) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TEST(UnwritableOutput, FullFileSystemIsReportedAndLeavesNoFile) {
    const std::string sphere = example("sphere.ase");
    const TempDir folder;
    const std::filesystem::path small = folder / "small";
    std::filesystem::create_directory(small);
    // Room for the input and two pages more; every kind's output is larger than that.
    if (!mountSmallFileSystem(small, sphere.size() + std::size_t{2} * 4096)) {
        GTEST_SKIP() << "no small file system can be mounted here";
    }
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const ConversionRun run = runConversion(small, sphere, kind);
        expectOrderlyEnd(run);
        EXPECT_NE(run.process.standardOutput.find(kWriteError), std::string::npos)
            << run.process.standardOutput;
        EXPECT_FALSE(run.output.has_value()) << "an incomplete output was left";
    }
    umount2(small.c_str(), MNT_DETACH);
}

TEST(ExistingOutput, IsNeverTouched) {
    const std::string previous = "// someone's own code\r\n";
    const auto oldTime = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1000);
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const TempDir folder;
        const std::filesystem::path output = folder / kOutputName;
        writeFile(output, previous);
        std::filesystem::last_write_time(output, oldTime);
        const ConversionRun run = runConversion(folder.path(), example("cube.ase"), kind);
        expectOrderlyEnd(run);
        EXPECT_NE(run.process.standardOutput.find("Error: file in.cpp already exists\n"
                                                  "No Changes will be done to in.cpp\n"),
                  std::string::npos)
            << run.process.standardOutput;
        EXPECT_EQ(run.output, previous);
        EXPECT_EQ(std::filesystem::last_write_time(output), oldTime);
    }
}

} // namespace
} // namespace tessarin::test
