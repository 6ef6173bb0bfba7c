// The closing key wait on the controlling terminal.
#include "app/key_wait.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tessarin {
namespace {

// Signals that end the program while it waits; each must leave the terminal as it found it.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handlers need to switch the terminal. A handler can reach nothing else, so
// this one wait's state lives here; it is set before the handlers go in and disarmed after.
int gTerminal = -1;
termios gSavedSettings{};
termios gWaitingSettings{};
volatile std::sig_atomic_t gRestoreArmed = 0;

void restoreTerminalAndEnd(int signalNumber) {
    if (gRestoreArmed != 0) {
        ::tcsetattr(gTerminal, TCSANOW, &gSavedSettings);
    }
    // SA_RESETHAND has put the default action back; the signal raised here stays blocked until
    // the handler returns and then ends the program exactly as it would have without us.
    ::raise(signalNumber);
}

// Ctrl-Z or a stop request: the terminal goes back to its own settings, then the program stops
// by the default action of SIGTSTP, so the shell sees the usual stop. Once continued, the
// handler is put back for the next stop.
void restoreTerminalAndStop(int /*signalNumber*/) {
    const int savedErrno = errno;
    if (gRestoreArmed != 0) {
        ::tcsetattr(gTerminal, TCSANOW, &gSavedSettings);
    }
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::raise(SIGTSTP);
    // The raised stop is blocked while this handler runs; unblocking delivers it here.
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    errno = savedErrno;
}

// Continued after a stop: the waiting mode again, but only in the foreground; a program sent to
// the background must not change the terminal the shell now reads from.
void resumeWaitingMode(int /*signalNumber*/) {
    const int savedErrno = errno;
    if (gRestoreArmed != 0 && ::tcgetpgrp(gTerminal) == ::getpgrp()) {
        ::tcsetattr(gTerminal, TCSANOW, &gWaitingSettings);
    }
    errno = savedErrno;
}

using Handler = void (*)(int);

template <std::size_t Count> class HandlerSet {
public:
    HandlerSet(const std::array<int, Count>& signals, Handler handler, int flags)
        : signals_(signals) {
        for (std::size_t i = 0; i < Count; ++i) {
            struct sigaction action {};
            action.sa_handler = handler;
            action.sa_flags = flags;
            sigemptyset(&action.sa_mask);
            ::sigaction(signals_[i], nullptr, &previous_[i]);
            // A signal the program was started to ignore stays ignored.
            if (previous_[i].sa_handler != SIG_IGN) {
                ::sigaction(signals_[i], &action, nullptr);
            }
        }
    }

    ~HandlerSet() {
        for (std::size_t i = 0; i < Count; ++i) {
            ::sigaction(signals_[i], &previous_[i], nullptr);
        }
    }

    HandlerSet(const HandlerSet&) = delete;
    HandlerSet& operator=(const HandlerSet&) = delete;

private:
    std::array<int, Count> signals_;
    std::array<struct sigaction, Count> previous_{};
};

// Puts the terminal into the waiting mode on construction and back on destruction, with
// handlers for the ending and job-control signals in place for as long as the mode lasts.
class WaitingMode {
public:
    explicit WaitingMode(int terminal) : armed_(arm(terminal)) {
        if (!armed_) {
            return;
        }
        ending_.emplace(kEndingSignals, restoreTerminalAndEnd, static_cast<int>(SA_RESETHAND));
        stopping_.emplace(std::array{SIGTSTP}, restoreTerminalAndStop, 0);
        continuing_.emplace(std::array{SIGCONT}, resumeWaitingMode, static_cast<int>(SA_RESTART));
        // TCSANOW keeps what was typed before: a pending key must still end the wait.
        active_ = ::tcsetattr(terminal, TCSANOW, &gWaitingSettings) == 0;
    }

    ~WaitingMode() {
        if (!armed_) {
            return;
        }
        ::tcsetattr(gTerminal, TCSANOW, &gSavedSettings);
        gRestoreArmed = 0;
    }

    WaitingMode(const WaitingMode&) = delete;
    WaitingMode& operator=(const WaitingMode&) = delete;

    // False when the terminal could not be switched; then no key can be waited for.
    bool active() const { return active_; }

private:
    static bool arm(int terminal) {
        if (::tcgetattr(terminal, &gSavedSettings) != 0) {
            return false;
        }
        gWaitingSettings = gSavedSettings;
        gWaitingSettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        gWaitingSettings.c_cc[VMIN] = 1;
        gWaitingSettings.c_cc[VTIME] = 0;
        gTerminal = terminal;
        gRestoreArmed = 1;
        return true;
    }

    // Members go after the destructor's body: the settings are restored and the handlers
    // disarmed first, then the handlers are removed in reverse order.
    bool armed_;
    std::optional<HandlerSet<kEndingSignals.size()>> ending_;
    std::optional<HandlerSet<1>> stopping_;
    std::optional<HandlerSet<1>> continuing_;
    bool active_ = false;
};

// Sleeps in poll until the terminal has input (or has gone away).
void blockUntilInputPending(int terminal) {
    pollfd watch{terminal, POLLIN, 0};
    while (::poll(&watch, 1, -1) < 0 && errno == EINTR) {
    }
}

// Takes the key that ended the wait off the terminal, with whatever else is pending at that
// moment, such as the rest of a multi-byte key (an arrow sends ESC [ A), so none of it reaches
// the shell's next prompt. Never blocks: the descriptor is switched to non-blocking reads.
void consumePendingInput(int terminal) {
    const int flags = ::fcntl(terminal, F_GETFL);
    if (flags < 0 || ::fcntl(terminal, F_SETFL, flags | O_NONBLOCK) != 0) {
        return;
    }
    std::array<char, 256> chunk{};
    for (;;) {
        const ssize_t got = ::read(terminal, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
    }
    ::fcntl(terminal, F_SETFL, flags);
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
            consumePendingInput(terminal);
        }
    }
    ::close(terminal);
}

} // namespace tessarin
