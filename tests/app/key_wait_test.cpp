// The closing key wait in a real pseudo-terminal: it sleeps until a key is pending, takes the
// key (all of a multi-byte one) off the terminal, and hands the terminal back as it found it on
// every way out, a stop and continue included.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{10000};
constexpr std::string_view kClosingPrompt = "Press any key to exit\r\n";

// A folder holding box.ase, ready for a request.
class KeyWait : public ::testing::Test {
protected:
    KeyWait() {
        writeFile(folder_ / "box.ase", readFile(fs::path(TESSARIN_EXAMPLES) / "cube.ase"));
    }

    // Starts the program at the terminal, answers the prompts and waits until it sits at the
    // closing prompt, asleep, reading the keyboard key by key.
    void reachClosingPrompt(TerminalSession& session) {
        session.type("box.ase\n1\n");
        ASSERT_TRUE(session.waitForOutput(kClosingPrompt, kPatience)) << session.output();
        ASSERT_TRUE(session.waitForNonCanonicalMode(kPatience));
        ASSERT_TRUE(session.waitForSleep(kPatience)) << "state " << session.processState();
    }

    TempDir folder_;
};

bool refersTo(const std::vector<std::string>& openFiles, const std::string& name) {
    return std::any_of(openFiles.begin(), openFiles.end(), [&](const std::string& target) {
        return fs::path(target).filename() == name;
    });
}

TEST_F(KeyWait, SleepsAtThePromptUntilAKeyIsPressedAndConsumesTheKey) {
    const struct {
        const char* title;
        std::string_view key;
    } keys[] = {{"letter", "x"}, {"arrow key", "\x1b[A"}, {"function key F5", "\x1b[15~"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.title);
        fs::remove(folder_ / "box.cpp");
        TerminalSession session({TESSARIN_BINARY}, folder_.path());
        const termios before = session.settings();
        reachClosingPrompt(session);
        EXPECT_EQ(session.settings().c_lflag & ECHO, 0U) << "keys must not be echoed";

        std::this_thread::sleep_for(milliseconds(100));
        EXPECT_TRUE(session.running()) << "it must wait for the key";
        EXPECT_EQ(session.processState(), 'S') << "it must wait asleep, not spin";
        // The output is complete and closed before the prompt asks for the key.
        EXPECT_TRUE(fs::is_regular_file(folder_ / "box.cpp"));
        EXPECT_FALSE(refersTo(session.openFiles(), "box.cpp"));

        session.type(key.key);
        const std::optional<int> status = session.waitForExit(kPatience);
        ASSERT_TRUE(status.has_value()) << "a key press must end the wait";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        EXPECT_EQ(session.takePendingInput(), "") << "the key must not reach the shell";
        EXPECT_TRUE(sameSettings(session.settings(), before));
    }
}

TEST_F(KeyWait, KeyTypedBeforeThePromptEndsTheWaitAtOnce) {
    TerminalSession session({TESSARIN_BINARY}, folder_.path());
    const termios before = session.settings();
    session.type("box.ase\n1\nq");
    const std::optional<int> status = session.waitForExit(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(session.waitForOutput(kClosingPrompt, kPatience));
    EXPECT_EQ(session.takePendingInput(), "");
    EXPECT_TRUE(sameSettings(session.settings(), before));
}

TEST_F(KeyWait, ReadsTheKeyboardEvenWhenStandardInputIsAFile) {
    writeFile(folder_ / "answers", "box.ase\n2\n");
    TerminalSession session({"/bin/sh", "-c", "exec \"$0\" < answers", TESSARIN_BINARY},
                            folder_.path());
    const termios before = session.settings();
    ASSERT_TRUE(session.waitForOutput(kClosingPrompt, kPatience)) << session.output();
    ASSERT_TRUE(session.waitForNonCanonicalMode(kPatience));
    ASSERT_TRUE(session.waitForSleep(kPatience));
    EXPECT_TRUE(session.running());
    session.type("k");
    const std::optional<int> status = session.waitForExit(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(session.takePendingInput(), "");
    EXPECT_TRUE(sameSettings(session.settings(), before));
}

TEST_F(KeyWait, EndingSignalAtThePromptRestoresTheTerminal) {
    const struct {
        const char* title;
        int signal;
        std::string_view keys; // typed to raise the signal; empty: sent with kill()
    } cases[] = {
        {"SIGTERM", SIGTERM, ""},
        {"SIGHUP", SIGHUP, ""},
        {"Ctrl-C", SIGINT, "\x03"},
        {"Ctrl-\\", SIGQUIT, "\x1c"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        fs::remove(folder_ / "box.cpp");
        TerminalSession session({TESSARIN_BINARY}, folder_.path());
        const termios before = session.settings();
        reachClosingPrompt(session);
        if (row.keys.empty()) {
            kill(session.pid(), row.signal);
        } else {
            session.type(row.keys);
        }
        const std::optional<int> status = session.waitForExit(kPatience);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == row.signal);
        EXPECT_TRUE(sameSettings(session.settings(), before));
    }
}

// Ctrl-Z needs a shell with job control: the program stops only in a process group that a
// shell of the same session can continue. The shell reports the stop, reads a line (the
// terminal then must be as the user left it), and continues the program in the foreground.
TEST_F(KeyWait, StopAtThePromptRestoresTheTerminalAndContinueWaitsAgain) {
    TerminalSession session({"/bin/bash", "-c",
                             R"(set -m; "$0"; echo "stopped $?"; read -r line; fg)",
                             TESSARIN_BINARY},
                            folder_.path());
    const termios before = session.settings();
    reachClosingPrompt(session);
    session.type("\x1a");
    ASSERT_TRUE(session.waitForOutput("stopped 148", kPatience)) << session.output();
    EXPECT_TRUE(sameSettings(session.settings(), before)) << "stopped, the terminal is the user's";

    session.type("\n");
    ASSERT_TRUE(session.waitForNonCanonicalMode(kPatience)) << "continued, it waits again";
    EXPECT_EQ(session.settings().c_lflag & ECHO, 0U);
    EXPECT_TRUE(session.running());
    session.type("y");
    const std::optional<int> status = session.waitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "a key press must end the continued wait";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(session.takePendingInput(), "");
    EXPECT_TRUE(sameSettings(session.settings(), before));
}

// Answers ended by Enter (CR), a name in UTF-8 among them, then a key; tools/windows runs this
// against the Windows build at the console Wine makes of the terminal, so it checks only what both
// systems show: the program sleeps at the prompt with its file complete, and a key, or Ctrl-C, ends
// it.
TEST_F(KeyWait, AtAConsoleAKeyOrCtrlCEndsTheWait) {
    // With a launcher (Wine) the terminal passes CR as typed, as Wine's console needs for Enter;
    // a terminal of its own maps it to a new line for the program, as for the Enter key.
    const char* launcher = std::getenv("TESSARIN_TEST_LAUNCHER");
    const std::vector<std::string> command =
        launcher != nullptr && *launcher != '\0'
            ? std::vector<std::string>{"/bin/sh", "-c", R"(stty -icrnl; exec "$0" "$1")", launcher,
                                       TESSARIN_BINARY}
            : std::vector<std::string>{TESSARIN_BINARY};
    // A name beyond ASCII typed at the console reaches the program in UTF-8.
    writeFile(folder_ / "é漢字.ase", readFile(folder_ / "box.ase"));
    const struct {
        const char* title;
        std::string name;
        std::string_view keys;
    } cases[] = {
        {"a key", "box", "x"}, {"Ctrl-C", "box", "\x03"}, {"a name in é, 漢字", "é漢字", "x"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        const fs::path output = folder_ / (row.name + ".cpp");
        fs::remove(output);
        TerminalSession session(command, folder_.path());
        // Each answer once its prompt is out: a console takes the keyboard over only then.
        ASSERT_TRUE(session.waitForOutput("Enter the name of the file", kPatience));
        session.type(row.name + ".ase\r");
        ASSERT_TRUE(session.waitForOutput("Indexed Vertex Array", kPatience)) << session.output();
        session.type("1\r");
        ASSERT_TRUE(session.waitForOutput("Press any key to exit", kPatience)) << session.output();
        ASSERT_TRUE(session.waitForSleep(kPatience)) << "state " << session.processState();
        std::this_thread::sleep_for(milliseconds(100));
        EXPECT_TRUE(session.running()) << "it must wait for the key";
        EXPECT_TRUE(fs::is_regular_file(output)) << session.output();
        session.type(row.keys);
        EXPECT_TRUE(session.waitForExit(kPatience).has_value()) << "the wait must end";
        EXPECT_TRUE(fs::is_regular_file(output)) << "the output stays";
    }
}

TEST(KeyWaitWithoutTerminal, EndsAtOnceWhenThereIsNoControllingTerminal) {
    const TempDir folder;
    ProcessOptions options;
    options.args = {TESSARIN_BINARY};
    options.standardInput = "box.ase\n1\n";
    options.workingDirectory = folder.path();
    options.newSession = true;
    options.timeout = std::chrono::seconds(10);
    const ProcessResult result = runProcess(options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.standardOutput.ends_with("Press any key to exit\n"));
}

} // namespace
} // namespace tessarin::test
