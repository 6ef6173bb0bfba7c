// The command line at a real terminal: it reads no keys and waits for none, even where the
// dialogue would wait, and leaves the terminal's settings and pending keys alone.
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience{10000};

TEST(CommandLineAtATerminal, EndsWithoutWaitingForAKey) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(fs::path(TESSARIN_EXAMPLES) / "cube.ase"));
    for (const std::string input : {"box.ase", "missing.ase"}) {
        SCOPED_TRACE(input);
        TerminalSession session({TESSARIN_BINARY, "-k", "3", input}, folder.path());
        const termios before = session.settings();
        const std::optional<int> status = session.waitForExit(kPatience);
        ASSERT_TRUE(status.has_value()) << "still running: " << session.output();
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), input == "box.ase" ? 0 : 1);
        EXPECT_EQ(session.output().find("Press any key"), std::string::npos);
        EXPECT_TRUE(sameSettings(session.settings(), before));
    }
    EXPECT_TRUE(fs::exists(folder / "box.cpp"));
}

} // namespace
} // namespace tessarin::test
