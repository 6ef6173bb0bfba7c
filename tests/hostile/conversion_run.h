// Runs the real binary through its dialogue or its command line on one input file, in a folder of
// its own, and checks what every run must leave behind: a normal end, silent sanitizers, an
// unchanged input.
#pragma once

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {

// The name the input is stored under, and the output the program makes beside it.
inline constexpr std::string_view kInputName = "in.ase";
inline constexpr std::string_view kOutputName = "in.cpp";

struct ConversionRun {
    ProcessResult process;             // of the program (its exit status and signal included)
    long peakResidentKiB = 0;          // the program's own peak memory; 0 under a size limit
    std::optional<std::string> output; // the output file, when one was left
    bool inputUnchanged = false;       // same bytes and same modification time as before
};

struct ConversionOptions {
    std::optional<long> fileSizeLimit{};
    std::chrono::seconds timeout{60};
};

// Writes the bytes as in.ase into the folder (which must not hold in.cpp unless the test wants
// it there), answers the two prompts with in.ase and the kind, and collects the result.
ConversionRun runConversion(const std::filesystem::path& folder, std::string_view inputBytes,
                            int kind, const ConversionOptions& options = {});

// Writes the bytes as in.ase into the folder, as runConversion does, and converts it through the
// command line: the options, then in.ase (in.cpp is made beside it unless the options name
// another output), with nothing on standard input.
ConversionRun runCommandLine(const std::filesystem::path& folder, std::string_view inputBytes,
                             std::vector<std::string> options);

// Checks that a command-line run ended by itself with status 0, printed nothing on standard
// output, nothing but warnings on standard error (where the sanitizers report), and left the
// input as it was.
void expectCommandLineEnd(const ConversionRun& run);

// Checks that the run ended by itself with status 0, printed nothing on standard error (where
// the sanitizers report), closed with the final prompt, and left the input as it was.
void expectOrderlyEnd(const ConversionRun& run);

// Peak memory of the program on an empty input, in KiB: the constant part of every run.
long baselineResidentKiB();

// Checks that the run's peak memory stayed within a small multiple of its input's size above
// the baseline.
void expectBoundedMemory(const ConversionRun& run, std::size_t inputSize);

} // namespace tessarin::test
