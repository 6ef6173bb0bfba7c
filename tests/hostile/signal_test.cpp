// A signal at the closing key wait (Ctrl-C, a kill, the terminal closing) ends the program with
// the output already complete on disk and the terminal as it was: nothing is lost at the prompt.
#include "tests/hostile/conversion_run.h"
#include "tests/support/terminal_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace tessarin::test {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPatience{20000};
constexpr std::string_view kClosingPrompt = "Press any key to exit\r\n";

TEST(SignalAtKeyWait, LeavesTheCompleteOutputAndRestoresTheTerminal) {
    // The sphere's output is several output blocks long in every kind.
    const std::string sphere = readFile(std::filesystem::path(TESSARIN_EXAMPLES) / "sphere.ase");
    const struct {
        const char* title;
        int signal;
        std::string_view keys; // typed to raise the signal; empty: sent with kill()
    } cases[] = {
        {"Ctrl-C", SIGINT, "\x03"},
        {"SIGINT", SIGINT, ""},
        {"SIGTERM", SIGTERM, ""},
        {"SIGHUP", SIGHUP, ""},
    };
    for (const int kind : {1, 2, 3}) {
        const TempDir reference;
        const ConversionRun unsignalled = runConversion(reference.path(), sphere, kind);
        ASSERT_TRUE(unsignalled.output.has_value());
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.title) + ", kind " + std::to_string(kind));
            const TempDir folder;
            writeFile(folder / kInputName, sphere);
            TerminalSession session({TESSARIN_BINARY}, folder.path());
            const termios before = session.settings();
            session.type(std::string(kInputName) + "\n" + std::to_string(kind) + "\n");
            ASSERT_TRUE(session.waitForOutput(kClosingPrompt, kPatience)) << session.output();
            ASSERT_TRUE(session.waitForNonCanonicalMode(kPatience));
            if (row.keys.empty()) {
                kill(session.pid(), row.signal);
            } else {
                session.type(row.keys);
            }
            const std::optional<int> status = session.waitForExit(kPatience);
            ASSERT_TRUE(status.has_value()) << "the signal must end the wait";
            EXPECT_TRUE(WIFSIGNALED(*status) || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0));
            EXPECT_TRUE(sameSettings(session.settings(), before));
            EXPECT_EQ(readFile(folder / kOutputName), *unsignalled.output);
            EXPECT_EQ(readFile(folder / kInputName), sphere);
        }
    }
}

} // namespace
} // namespace tessarin::test
