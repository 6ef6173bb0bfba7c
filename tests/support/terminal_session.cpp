// A program run with a pseudo-terminal as its controlling terminal, driven like a user at a
// keyboard: keys typed, the screen read, the terminal's settings and input queue inspected.
#include "tests/support/terminal_session.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessarin::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollStep{5};

// Tests the condition before looking at the clock, so it is checked at least once even with a zero
// timeout. An exception from the condition, such as one thrown by settings(), ends the wait and
// reaches the caller.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

} // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& args,
                                 const std::filesystem::path& workingDirectory) {
    if (args.empty()) {
        throw std::invalid_argument("TerminalSession needs a program");
    }
    pid_ = forkpty(&controller_, nullptr, nullptr, nullptr);
    if (pid_ < 0) {
        throw std::runtime_error("forkpty failed");
    }
    // The child must leave only through execv or _exit: returning or throwing here would go on
    // running the test in a second process.
    if (pid_ == 0) {
        if (chdir(workingDirectory.c_str()) != 0) {
            _exit(127);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::vector<char*> argv;
        // Room for a launcher and the closing null pointer besides the arguments.
        argv.reserve(args.size() + 2);
        // As in runProcess: TESSARIN_TEST_LAUNCHER, when set, starts the program.
        char* launcher = std::getenv("TESSARIN_TEST_LAUNCHER");
        if (launcher != nullptr && *launcher != '\0') {
            argv.push_back(launcher);
        }
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // Runs the launcher if there is one, with the program's path as its first argument,
        // otherwise the program itself. execv does not search PATH and returns only on failure.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // O_NOCTTY keeps this from becoming the test's own controlling terminal, and O_NONBLOCK is
    // what lets takePendingInput stop at an empty queue. Holding the descriptor also keeps the
    // terminal and its unread input alive after the program ends.
    terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal_ < 0) {
        throw std::runtime_error("cannot open the pseudo-terminal");
    }
}

TerminalSession::~TerminalSession() {
    // A stored status means the child was already reaped and its pid may belong to another
    // process, so it must not be signalled. Otherwise the waitpid after the kill keeps a zombie
    // from staying behind.
    if (!status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    close(terminal_);
    close(controller_);
}

void TerminalSession::type(std::string_view keys) {
    while (!keys.empty()) {
        const ssize_t written = write(controller_, keys.data(), keys.size());
        if (written < 0 && errno != EINTR) {
            throw std::runtime_error("cannot type on the pseudo-terminal");
        }
        // A write may take only part of the keys, so the loop goes on with the rest. An
        // interrupted write returns -1, which counts as 0 bytes and is retried.
        keys.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
}

// Searches everything collected since the start, so text split over two reads is found, and text
// that appeared before the call succeeds at once. A failed or ended read also gives false.
bool TerminalSession::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::array<char, 4096> chunk{};
    while (output_.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{controller_, POLLIN, 0};
        if (poll(&watch, 1, static_cast<int>(left.count())) > 0) {
            const ssize_t got = read(controller_, chunk.data(), chunk.size());
            if (got <= 0) {
                return false;
            }
            output_.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
    return true;
}

termios TerminalSession::settings() const {
    termios current{};
    if (tcgetattr(terminal_, &current) != 0) {
        throw std::runtime_error("cannot read the terminal's settings");
    }
    return current;
}

bool TerminalSession::waitForNonCanonicalMode(std::chrono::milliseconds timeout) const {
    return pollUntil([this] { return (settings().c_lflag & ICANON) == 0; }, timeout);
}

std::optional<int> TerminalSession::waitForExit(std::chrono::milliseconds timeout) {
    // The result of pollUntil is not needed: on timeout status_ is still empty. Otherwise it holds
    // the raw wait status, to be taken apart with WIFEXITED and its relatives.
    pollUntil([this] { return !running(); }, timeout);
    return status_;
}

bool TerminalSession::running() {
    if (status_) {
        return false;
    }
    int status = 0;
    // A child can be reaped only once, so the status is kept for later calls, for waitForExit and
    // for the destructor. With WNOHANG, waitpid returns 0 while the program still runs.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

char TerminalSession::processState() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) S ...": the name may hold anything, so look after its last parenthesis.
    const std::size_t nameEnd = line.rfind(')');
    // For "42 (a) b) S 1" the last parenthesis is at 8 and the state at 10. If the entry cannot be
    // opened, as after the child was reaped, line is empty and the result is 0.
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) {
        return 0;
    }
    return line[nameEnd + 2];
}

bool TerminalSession::waitForSleep(std::chrono::milliseconds timeout) const {
    return pollUntil([this] { return processState() == 'S'; }, timeout);
}

std::vector<std::string> TerminalSession::openFiles() const {
    std::vector<std::string> targets;
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid_) + "/fd";
    // With error passed, a folder that cannot be opened gives an empty list, and a descriptor
    // closed before its link is read gives an empty name.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        targets.push_back(std::filesystem::read_symlink(entry.path(), error).string());
    }
    return targets;
}

std::string TerminalSession::takePendingInput() {
    std::string pending;
    std::array<char, 256> chunk{};
    for (;;) {
        const ssize_t got = read(terminal_, chunk.data(), chunk.size());
        // An empty queue makes the non-blocking read fail, which ends the loop. In canonical mode
        // the terminal hands over only finished lines.
        if (got <= 0) {
            return pending;
        }
        pending.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

bool sameSettings(const termios& left, const termios& right) {
    // Comparing field by field keeps any padding bytes in the structure out of the result.
    return left.c_iflag == right.c_iflag && left.c_oflag == right.c_oflag &&
           left.c_cflag == right.c_cflag && left.c_lflag == right.c_lflag &&
           std::equal(std::begin(left.c_cc), std::end(left.c_cc), std::begin(right.c_cc));
}

} // namespace tessarin::test
