// Runs the real binary through its dialogue or its command line on one input file, in a folder of
// its own, and checks what every run must leave behind: a normal end, silent sanitizers, an
// unchanged input.
#include "tests/hostile/conversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

// A time well in the past, so that any write to the input would show in its modification time.
const std::filesystem::file_time_type kOldTime =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);

// Memory allowed per byte of input, above the baseline, and a fixed allowance for buffers
// and, in the sanitizer build, its shadow memory and quarantine. These grow there with all that
// a conversion allocates and frees and with the code it runs beyond the baseline's: a scene's
// normals built from its groups and its vertices split for them take 150 KiB more of a small
// scene in the release build, 1.5 to 2 MiB more in the sanitizer build.
constexpr long kResidentBytesPerInputByte = 8;
#if defined(__SANITIZE_ADDRESS__)
constexpr long kResidentSlackKiB = 12L * 1024;
#else
constexpr long kResidentSlackKiB = 8L * 1024;
#endif

constexpr std::string_view kClosingPrompt = "Press any key to exit\n";
constexpr std::string_view kWarningStart = "Warning: ";

// The peak memory of a child counts the copy of its parent that it starts as, so the program
// is measured from a small process of its own: GNU time writes the peak (and how the program
// ended) to a file. A processor-time limit ends a program that runs away, even once the test
// has given up on it.
constexpr std::string_view kMeasuredStart =
    R"(ulimit -t "$1" && peak=$2 && shift 2 && exec /usr/bin/time -o "$peak" -f %M "$@")";
constexpr std::string_view kSignalNote = "Command terminated by signal ";
constexpr std::string_view kStatusNote = "Command exited with non-zero status ";

const std::filesystem::path& measurementFolder() {
    static const TempDir folder;
    return folder.path();
}

// Puts the program's own end and peak into the run, from what GNU time wrote.
void takeMeasurement(const std::filesystem::path& file, ConversionRun& run) {
    std::string text;
    try {
        text = readFile(file);
    } catch (const std::runtime_error&) {
        return; // the program never started, or was killed with the time process
    }
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        if (line.starts_with(kSignalNote)) {
            run.process.signal = std::stoi(std::string(line.substr(kSignalNote.size())));
            run.process.exitCode = -1;
        } else if (line.starts_with(kStatusNote)) {
            continue; // the exit status is the time process's own, passed on
        } else if (!line.empty()) {
            run.peakResidentKiB = std::stol(std::string(line));
        }
    }
}

// Writes the input, runs the program with the arguments and standard input in the folder, and
// collects the result.
ConversionRun runOnInput(const std::filesystem::path& folder, std::string_view inputBytes,
                         const std::vector<std::string>& arguments, std::string standardInput,
                         const ConversionOptions& options) {
    const std::filesystem::path input = folder / kInputName;
    writeFile(input, inputBytes);
    std::filesystem::last_write_time(input, kOldTime);

    const std::filesystem::path peakFile = measurementFolder() / "peak.txt";
    std::filesystem::remove(peakFile);
    ProcessOptions process;
    // Under a file size limit the measurement itself could not be written: no wrapper then.
    if (options.fileSizeLimit) {
        process.args = {TESSARIN_BINARY};
    } else {
        process.args = {"/bin/sh",
                        "-c",
                        std::string(kMeasuredStart),
                        "sh",
                        std::to_string(options.timeout.count()),
                        peakFile.string(),
                        TESSARIN_BINARY};
    }
    process.args.insert(process.args.end(), arguments.begin(), arguments.end());
    process.standardInput = std::move(standardInput);
    process.workingDirectory = folder;
    process.fileSizeLimit = options.fileSizeLimit;
    process.timeout = options.timeout;

    ConversionRun run;
    run.process = runProcess(process);
    takeMeasurement(peakFile, run);
    run.inputUnchanged =
        std::filesystem::last_write_time(input) == kOldTime && readFile(input) == inputBytes;
    const std::filesystem::path output = folder / kOutputName;
    if (std::filesystem::exists(output)) {
        run.output = readFile(output);
    }
    return run;
}

} // namespace

ConversionRun runConversion(const std::filesystem::path& folder, std::string_view inputBytes,
                            int kind, const ConversionOptions& options) {
    return runOnInput(folder, inputBytes, {},
                      std::string(kInputName) + "\n" + std::to_string(kind) + "\n", options);
}

ConversionRun runCommandLine(const std::filesystem::path& folder, std::string_view inputBytes,
                             std::vector<std::string> options) {
    options.emplace_back(kInputName);
    return runOnInput(folder, inputBytes, options, "", {});
}

void expectCommandLineEnd(const ConversionRun& run) {
    EXPECT_FALSE(run.process.timedOut);
    EXPECT_EQ(run.process.signal, 0);
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.standardOutput, "");
    std::string_view rest(run.process.standardError);
    while (!rest.empty()) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        EXPECT_TRUE(rest.starts_with(kWarningStart)) << rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
    }
    EXPECT_TRUE(run.inputUnchanged);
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
        return runConversion(folder.path(), "", 1).peakResidentKiB;
    }();
    return baseline;
}

void expectBoundedMemory(const ConversionRun& run, std::size_t inputSize) {
    const long allowedKiB = baselineResidentKiB() + kResidentSlackKiB +
                            kResidentBytesPerInputByte * static_cast<long>(inputSize) / 1024;
    EXPECT_GT(run.peakResidentKiB, 0) << "no measurement";
    EXPECT_LE(run.peakResidentKiB, allowedKiB) << "input of " << inputSize << " bytes";
}

} // namespace tessarin::test
