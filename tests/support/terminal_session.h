// A program run with a pseudo-terminal as its controlling terminal, driven like a user at a
// keyboard: keys typed, the screen read, the terminal's settings and input queue inspected.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace tessarin::test {

class TerminalSession {
public:
    // Starts args[0] with args in workingDirectory, in a new session whose controlling terminal
    // is a new pseudo-terminal; its standard input, output and error are that terminal. A crash
    // writes no core file.
    TerminalSession(const std::vector<std::string>& args,
                    const std::filesystem::path& workingDirectory);
    // Kills the program if it still runs.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    pid_t pid() const { return pid_; }

    // Sends bytes as if typed on the keyboard.
    void type(std::string_view keys);

    // Collects what the program shows until text has appeared. False on timeout.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout);
    const std::string& output() const { return output_; }

    // The terminal's current settings.
    termios settings() const;
    // Waits until the terminal has left canonical mode (the program is reading keys one by one).
    bool waitForNonCanonicalMode(std::chrono::milliseconds timeout) const;

    // The wait status once the program has ended within timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();

    // The scheduler state of the program ('R' running, 'S' sleeping, ...), or 0 once it ended.
    char processState() const;
    // Waits until the program is asleep, that is blocked in the kernel and using no processor.
    bool waitForSleep(std::chrono::milliseconds timeout) const;
    // The names that the program's open descriptors refer to.
    std::vector<std::string> openFiles() const;

    // Takes, without waiting, whatever is still unread in the terminal's input queue. Only
    // meaningful after the program has ended: it competes with the program's own reads.
    std::string takePendingInput();

private:
    pid_t pid_ = -1;
    int controller_ = -1; // the master side: keyboard in, screen out
    int terminal_ = -1;   // our own descriptor of the program's terminal
    std::string output_;
    std::optional<int> status_;
};

bool sameSettings(const termios& left, const termios& right);

} // namespace tessarin::test
