// Outputs that appear under their name only once complete, through an unnamed file or a hidden
// temporary name, never in place of anything.
#include "converter/output_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using Status = OutputFile::Status;
using Staging = OutputFile::Staging;

// Passes the text as bytes with its length, so no terminating NUL reaches the output.
bool write(const OutputFile& file, std::string_view text) {
    return file.writeAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); // NOLINT
}

// POSIX offers no way to ask for the mask alone: umask sets a new one and returns the old, so this
// sets 0 and puts the old one back. The mask belongs to the whole process, so nothing else may
// create files between the two calls.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Runs its tests once for each way of staging. The framework builds a new fixture for every run,
// so each starts with an empty folder and can compare the folder's whole listing.
class StagedOutput : public ::testing::TestWithParam<Staging> {
protected:
    std::string path(std::string_view name) const { return (folder_ / name).string(); }

    TempDir folder_;
};

TEST_P(StagedOutput, NothingStandsUnderTheNameUntilPublished) {
    OutputFile file(path("out.cpp"), GetParam());
    ASSERT_EQ(file.prepare(), Status::Done);
    const std::vector<std::string> staged = namesIn(folder_.path());
    if (GetParam() == Staging::HiddenName) {
        ASSERT_EQ(staged.size(), 1U);
        EXPECT_TRUE(staged[0].starts_with(".out.cpp.tessarin-")) << staged[0];
    } else {
        // Holds where the temporary folder's file system can give an unnamed file; staging under a
        // hidden name instead would show up here as an entry.
        EXPECT_EQ(staged, std::vector<std::string>{}) << "an unnamed file has no entry";
    }
    ASSERT_TRUE(write(file, "complete text"));
    // Even a completely written output has no entry under its name; publish() alone makes it
    // appear.
    EXPECT_FALSE(fs::exists(path("out.cpp")));

    ASSERT_EQ(file.publish(), Status::Done);
    // The whole listing is compared, so a hidden name left beside the published file would fail
    // too.
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"out.cpp"});
    EXPECT_EQ(readFile(path("out.cpp")), "complete text");
    struct stat status {};
    ASSERT_EQ(::stat(path("out.cpp").c_str(), &status), 0);
    // The published file has the mode of an ordinarily created one: with a umask of 022, 0666 &
    // ~022 gives 0644. A private mode such as 0600 left over from staging would fail.
    EXPECT_EQ(status.st_mode & 0777U, 0666U & ~currentUmask());
}

TEST_P(StagedOutput, NameTakenBeforePublishingIsLeftAsItIs) {
    OutputFile file(path("out.cpp"), GetParam());
    ASSERT_EQ(file.prepare(), Status::Done);
    ASSERT_TRUE(write(file, "mine"));
    // The name is taken after prepare() found it free, so publish() itself has to notice. A plain
    // rename would silently replace this file.
    writeFile(path("out.cpp"), "theirs");
    EXPECT_EQ(file.publish(), Status::AlreadyExists);
    // Checked while the output is still alive: the refused publish() has already removed its own
    // staged name.
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"out.cpp"});
    EXPECT_EQ(readFile(path("out.cpp")), "theirs");
}

TEST_P(StagedOutput, DiscardLeavesNothingBeforeOrAfterPublishing) {
    // Both rounds use the same name, so the second prepare() also relies on the first round having
    // left the folder empty.
    for (const bool published : {false, true}) {
        SCOPED_TRACE(published ? "published" : "unpublished");
        OutputFile file(path("out.cpp"), GetParam());
        ASSERT_EQ(file.prepare(), Status::Done);
        ASSERT_TRUE(write(file, "text"));
        if (published) {
            ASSERT_EQ(file.publish(), Status::Done);
        }
        // After publish() this removes the finished file from under its real name, not just a
        // staged one.
        file.discard();
        EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{});
    }
    {
        // An output dropped without a word (its owner went away) leaves nothing either.
        OutputFile file(path("out.cpp"), GetParam());
        ASSERT_EQ(file.prepare(), Status::Done);
    }
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{});
}

// Whatever stands under the name, a file, a folder or a dangling link, is never touched.
TEST_P(StagedOutput, TakenNamesAreReportedAndNeverFollowed) {
    writeFile(path("file.cpp"), "old");
    fs::create_directory(path("folder.cpp"));
    // The target is relative to the link's own folder, so creating through the link would make
    // "nowhere" there, which the check after the loop would see.
    fs::create_symlink("nowhere", path("dangling.cpp"));
    for (const std::string name : {"file.cpp", "folder.cpp", "dangling.cpp"}) {
        SCOPED_TRACE(name);
        OutputFile file(path(name), GetParam());
        // For the dangling link this needs a look at the link itself; a test that follows links
        // would find no file and call the name free.
        EXPECT_TRUE(file.nameTaken());
        EXPECT_EQ(file.prepare(), Status::AlreadyExists);
    }
    EXPECT_EQ(readFile(path("file.cpp")), "old");
    EXPECT_FALSE(fs::exists(path("nowhere")));
    EXPECT_EQ(namesIn(folder_.path()),
              (std::vector<std::string>{"dangling.cpp", "file.cpp", "folder.cpp"}));
}

TEST_P(StagedOutput, MissingFolderCannotBeCreatedIn) {
    OutputFile file(path("missing/out.cpp"), GetParam());
    // A name in a folder that does not exist counts as free, so the failure comes from prepare()
    // and is told apart from AlreadyExists.
    EXPECT_FALSE(file.nameTaken());
    EXPECT_EQ(file.prepare(), Status::CannotCreate);
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stagings, StagedOutput,
                         ::testing::Values(Staging::Best, Staging::HiddenName),
                         [](const ::testing::TestParamInfo<Staging>& param) {
                             // These become part of the test names, where the framework accepts
                             // letters, digits and underscores.
                             return param.param == Staging::Best ? std::string("Best")
                                                                 : std::string("HiddenName");
                         });

// With a hidden name, the signals that end a program remove it before the program goes.
TEST(HiddenOutput, EndingSignalsRemoveTheTemporaryName) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        TempDir folder;
        // The folder is made before the fork, but the child leaves by a signal or _exit, neither
        // of which runs destructors. Removing the folder is thus left to the parent, after its
        // checks.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile file((folder / "out.cpp").string(), Staging::HiddenName);
            if (file.prepare() != Status::Done || !write(file, "partial")) {
                ::_exit(2);
            }
            ::raise(signalNumber);
            // Reached only if the signal did not end the child (it was blocked or ignored).
            // cppcheck-suppress unreachableCode
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must still die by the signal after the removal, so that its parent sees the
        // true cause. An ordinary exit fails here, and its status tells a failed setup (2) from a
        // signal that did not end it (3).
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
    }
}

TEST(StandardOutput, IsWrittenAsItComesAndHasNothingToPublish) {
    // The braces matter: with parentheses this line would declare a function taking a std::string
    // instead of creating an object.
    OutputFile file{std::string(kStandardOutputName)};
    EXPECT_TRUE(file.toStandardOutput());
    EXPECT_EQ(file.displayName(), "standard output");
    EXPECT_FALSE(file.nameTaken());
    EXPECT_EQ(file.prepare(), Status::Done);
    EXPECT_EQ(file.descriptor(), STDOUT_FILENO);
    EXPECT_EQ(file.publish(), Status::Done);
}

} // namespace
} // namespace tessarin::test
