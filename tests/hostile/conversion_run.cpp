// Runs the real binary through its dialogue on one input file, in a folder of its own, and
// checks what every run must leave behind: a normal end, silent sanitizers, an unchanged input.
#include "tests/hostile/conversion_run.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tessarin::test {
namespace {

// A time well in the past, so that any write to the input would show in its modification time.
const std::filesystem::file_time_type kOldTime =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);

// Memory allowed per byte of input, above the baseline, and a fixed allowance for buffers
// and, in the sanitizer build, its shadow memory and quarantine.
constexpr long kResidentBytesPerInputByte = 8;
constexpr long kResidentSlackKiB = 16L * 1024;

constexpr std::string_view kClosingPrompt = "Press any key to exit\n";

} // namespace

ConversionRun runConversion(const std::filesystem::path& folder, std::string_view inputBytes,
                            int kind, const ConversionOptions& options) {
    const std::filesystem::path input = folder / kInputName;
    writeFile(input, inputBytes);
    std::filesystem::last_write_time(input, kOldTime);

    ProcessOptions process;
    process.args = {TESSARIN_BINARY};
    process.standardInput = std::string(kInputName) + "\n" + std::to_string(kind) + "\n";
    process.workingDirectory = folder;
    process.fileSizeLimit = options.fileSizeLimit;
    process.timeout = options.timeout;

    ConversionRun run;
    run.process = runProcess(process);
    run.inputUnchanged =
        std::filesystem::last_write_time(input) == kOldTime && readFile(input) == inputBytes;
    const std::filesystem::path output = folder / kOutputName;
    if (std::filesystem::exists(output)) {
        run.output = readFile(output);
    }
    return run;
}

void expectOrderlyEnd(const ConversionRun& run) {
    EXPECT_FALSE(run.process.timedOut);
    EXPECT_EQ(run.process.signal, 0);
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.standardError, "");
    EXPECT_TRUE(std::string_view(run.process.standardOutput).ends_with(kClosingPrompt))
        << run.process.standardOutput;
    EXPECT_TRUE(run.inputUnchanged);
}

long baselineResidentKiB() {
    static const long baseline = [] {
        const TempDir folder;
        return runConversion(folder.path(), "", 1).process.maxResidentKiB;
    }();
    return baseline;
}

void expectBoundedMemory(const ConversionRun& run, std::size_t inputSize) {
    const long allowedKiB = baselineResidentKiB() + kResidentSlackKiB +
                            kResidentBytesPerInputByte * static_cast<long>(inputSize) / 1024;
    EXPECT_LE(run.process.maxResidentKiB, allowedKiB) << "input of " << inputSize << " bytes";
}

} // namespace tessarin::test
