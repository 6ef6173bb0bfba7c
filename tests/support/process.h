// Runs a real program as a user or a script would: given standard input, in a folder of its
// own, in a new session with no controlling terminal, and collects what it printed.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarin::test {

struct ProcessOptions {
    std::vector<std::string> args;          // args[0] is the program's path
    std::string standardInput;              // fed whole, then closed
    std::filesystem::path workingDirectory; // empty: the test's own
    bool newSession = true;                 // setsid: no controlling terminal
    std::optional<long> fileSizeLimit;      // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    std::chrono::seconds timeout{60};       // killed after this, and timedOut is set
    // Sent once this long after the start, unless the program has ended by then.
    std::optional<std::pair<std::chrono::microseconds, int>> signalAfter;
};

struct ProcessResult {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // the signal that ended it, or 0
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;
    long maxResidentKiB = 0; // peak resident memory of the child
};

ProcessResult runProcess(const ProcessOptions& options);

// The program at path with the given arguments and standard input, in the given folder.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardInput,
                         const std::filesystem::path& workingDirectory = {});

} // namespace tessarin::test
