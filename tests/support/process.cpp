// Runs a real program as a user or a script would and collects what it printed.
#include "tests/support/process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarin::test {
namespace {

// Starts a program in a child process, feeds its standard input, and collects its two outputs, its
// exit code or signal, and its peak memory. runProgram only fills in a ProcessOptions for
// runProcess, which makes three pipes and forks. The child turns into the program in execChild,
// while the parent moves the data in pumpPipes and then reaps the child. The pipe ends are plain
// descriptors without an owner, so each side must close the ends it does not use, or the other
// never sees the end of the data.
struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    std::array<int, 2> ends{};
    // Close-on-exec keeps the raw ends out of the started program. Otherwise it would hold the
    // write end of its own standard input and never see that input end.
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    return {ends[0], ends[1]};
}

// Runs in the forked child and never returns. It leaves by _exit, so the exit handlers and
// unflushed streams copied from the test process are not run or written a second time. Exit code
// 127 stands for a failed chdir or execv.
[[noreturn]] void execChild(const ProcessOptions& options, const Pipe& in, const Pipe& out,
                            const Pipe& err) {
    if (options.newSession) {
        setsid();
    }
    // The copies made by dup2 do not carry the close-on-exec flag, so these three stay open in the
    // program.
    dup2(in.read, STDIN_FILENO);
    dup2(out.write, STDOUT_FILENO);
    dup2(err.write, STDERR_FILENO);
    // This comes before execv, so a relative program path is looked up from the new working
    // directory.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) {
        _exit(127);
    }
    if (options.fileSizeLimit) {
        // An ignored signal stays ignored across execv, so a write past the limit fails with an
        // error the program can handle instead of killing it.
        std::signal(SIGXFSZ, SIG_IGN);
        const auto limit = static_cast<rlim_t>(*options.fileSizeLimit);
        const rlimit fsize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fsize);
    }
    std::vector<char*> argv;
    // TESSARIN_TEST_LAUNCHER names a program that starts every program the tests run, given
    // its path and arguments (tools/windows runs the Windows build under Wine this way).
    const char* launcher = std::getenv("TESSARIN_TEST_LAUNCHER");
    // A variable that is set but empty counts as no launcher. With a launcher L and args p and x,
    // the program run is L with the arguments p and x.
    if (launcher != nullptr && *launcher != '\0') {
        argv.push_back(const_cast<char*>(launcher));
    }
    for (const auto& arg : options.args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // execv does not search PATH, so the first entry must be a path. It returns only on failure.
    execv(argv[0], argv.data());
    _exit(127);
}

// Feeds standard input and drains both outputs until the child closes them or time runs out;
// sends the child the signal the options ask for when its moment comes.
bool pumpPipes(const ProcessOptions& options, pid_t pid, int inFd, int outFd, int errFd,
               ProcessResult& result) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + options.timeout;
    std::optional<std::chrono::steady_clock::time_point> signalAt;
    if (options.signalAfter) {
        signalAt = start + options.signalAfter->first;
    }
    std::size_t written = 0;
    // With nothing to send, closing at once lets the child see the end of its input.
    if (options.standardInput.empty()) {
        close(inFd);
        inFd = -1;
    }
    std::array<char, 65536> chunk{};
    // Ends when both outputs are closed, not when the child exits: a process that inherited them
    // from the child keeps the loop going until the deadline.
    while (outFd >= 0 || errFd >= 0) {
        const auto now = std::chrono::steady_clock::now();
        if (signalAt && now >= *signalAt) {
            kill(pid, options.signalAfter->second);
            signalAt.reset();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (signalAt) {
            // Wake for the signal's moment, to the millisecond rounded up.
            left = std::min(left, std::chrono::ceil<std::chrono::milliseconds>(*signalAt - now));
        }
        // Must come before poll, which takes a negative wait as endless. What was read so far
        // stays in the result, and the caller kills the child.
        if (deadline <= now) {
            if (inFd >= 0)
                close(inFd);
            if (outFd >= 0)
                close(outFd);
            if (errFd >= 0)
                close(errFd);
            return false;
        }
        // Descriptors already closed are -1, which poll skips. The array is rebuilt each round
        // with revents at zero, so an interrupted poll shows nothing as ready.
        std::array<pollfd, 3> fds{{{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) {
            throw std::runtime_error("poll failed");
        }
        if (inFd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(inFd, options.standardInput.data() + written,
                                    options.standardInput.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // Closing marks the end of the input. A failed write, as when the child has closed its
            // end, gives up the rest.
            if (n < 0 || written == options.standardInput.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        for (auto [index, target] :
             {std::pair{1, &result.standardOutput}, std::pair{2, &result.standardError}}) {
            // A reference, so that the -1 set below reaches the variable the loop condition tests.
            int& fd = index == 1 ? outFd : errFd;
            const auto idx = static_cast<std::size_t>(index);
            // An output closed with nothing left to read may report only POLLHUP; read then
            // returns 0 and the descriptor is closed.
            if (fd >= 0 && (fds[idx].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t n = read(fd, chunk.data(), chunk.size());
                if (n > 0) {
                    target->append(chunk.data(), static_cast<std::size_t>(n));
                } else {
                    close(fd);
                    fd = -1;
                }
            }
        }
    }
    if (inFd >= 0)
        close(inFd);
    return true;
}

} // namespace

ProcessResult runProcess(const ProcessOptions& options) {
    if (options.args.empty()) {
        throw std::invalid_argument("runProcess needs a program");
    }
    const Pipe in = makePipe();
    const Pipe out = makePipe();
    const Pipe err = makePipe();
    // A child that exits before reading all of its input must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        execChild(options, in, out, err);
    }
    // While the parent held a write end of the outputs, its own reads would never reach their end.
    close(in.read);
    close(out.write);
    close(err.write);

    ProcessResult result;
    const bool finished = pumpPipes(options, pid, in.write, out.read, err.read, result);
    if (!finished) {
        result.timedOut = true;
        // The child has not been reaped yet, so its pid cannot belong to another process.
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the resource use of this child alone, where getrusage would give the largest of
    // all children reaped so far.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.maxResidentKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A run killed at the timeout normally ends up here with SIGKILL, beside timedOut.
        result.signal = WTERMSIG(status);
    }
    return result;
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardInput,
                         const std::filesystem::path& workingDirectory) {
    ProcessOptions options;
    // The program goes first because runProcess takes args[0] as the path to run.
    options.args.push_back(program);
    options.args.insert(options.args.end(), arguments.begin(), arguments.end());
    options.standardInput = standardInput;
    options.workingDirectory = workingDirectory;
    return runProcess(options);
}

} // namespace tessarin::test
