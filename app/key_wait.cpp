// The closing key wait on the controlling terminal.
#include "app/key_wait.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tessarin {
namespace {

// Signals that end the program while it waits; each must leave the terminal as it found it.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler needs to put the terminal back. A handler can reach nothing else, so
// this one wait's state lives here; it is set before the handlers go in and disarmed after.
int gTerminal = -1;
termios gSavedSettings{};
volatile std::sig_atomic_t gRestoreArmed = 0;

void restoreTerminalAndEnd(int signalNumber) {
    if (gRestoreArmed != 0) {
        ::tcsetattr(gTerminal, TCSANOW, &gSavedSettings);
    }
    // SA_RESETHAND has put the default action back; the signal raised here stays blocked until
    // the handler returns and then ends the program exactly as it would have without us.
    ::raise(signalNumber);
}

// Puts the terminal into the waiting mode on construction and back on destruction, with
// handlers for the ending signals in place for as long as the waiting mode lasts.
class WaitingMode {
public:
    explicit WaitingMode(int terminal) {
        if (::tcgetattr(terminal, &gSavedSettings) != 0) {
            return;
        }
        gTerminal = terminal;
        gRestoreArmed = 1;
        installHandlers();
        termios waiting = gSavedSettings;
        waiting.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        waiting.c_cc[VMIN] = 1;
        waiting.c_cc[VTIME] = 0;
        // TCSANOW keeps what was typed before: a pending key must still end the wait.
        active_ = ::tcsetattr(terminal, TCSANOW, &waiting) == 0;
    }

    ~WaitingMode() {
        if (gRestoreArmed == 0) {
            return;
        }
        ::tcsetattr(gTerminal, TCSANOW, &gSavedSettings);
        gRestoreArmed = 0;
        restoreHandlers();
    }

    WaitingMode(const WaitingMode&) = delete;
    WaitingMode& operator=(const WaitingMode&) = delete;

    // False when the terminal could not be switched; then no key can be waited for.
    bool active() const { return active_; }

private:
    void installHandlers() {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            struct sigaction action {};
            action.sa_handler = restoreTerminalAndEnd;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            sigemptyset(&action.sa_mask);
            ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
            // A signal the program was started to ignore stays ignored.
            if (previous_[i].sa_handler != SIG_IGN) {
                ::sigaction(kEndingSignals[i], &action, nullptr);
            }
        }
    }

    void restoreHandlers() {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        }
    }

    std::array<struct sigaction, kEndingSignals.size()> previous_{};
    bool active_ = false;
};

// Sleeps in poll until the terminal has input (or has gone away). Nothing is read.
void blockUntilInputPending(int terminal) {
    pollfd watch{terminal, POLLIN, 0};
    while (::poll(&watch, 1, -1) < 0 && errno == EINTR) {
    }
}

} // namespace

void waitForKeyPress() {
    int terminal = -1;
    do {
        terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (terminal < 0 && errno == EINTR);
    if (terminal < 0) {
        return; // no controlling terminal: no keyboard to wait for
    }
    {
        const WaitingMode mode(terminal);
        if (mode.active()) {
            blockUntilInputPending(terminal);
        }
    }
    ::close(terminal);
}

} // namespace tessarin
