// The conversion job on its own: request checks, the output name, which files it opens and
// creates, and what it leaves open when.
#include "converter/ase_converter.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Follows a conversion job through its life: the constructor checks the request and opens the
// files, run() publishes the output under its name, discard() takes it back and destruction closes
// the input. Messages are captured in memory and compared word for word, and a fixture gives each
// test a fresh working folder. Open files are counted through /proc/self/fd, so a Linux system is
// needed. The working directory and the descriptor limit belong to the whole process, so these
// tests cannot share it with others running in parallel threads.
const std::string kWrongKind = "Error: Wrong Type (only 1,2 or 3 allowed)\n";
const std::string kWrongExtension = "Error: The file MUST have the ASE extension\n";

// A message stream whose text the test can read.
class MessageCapture {
public:
    // The stream writes to memory and takes no file descriptor, so a capture does not disturb the
    // descriptor counts in the tests below.
    MessageCapture() : stream_(open_memstream(&buffer_, &size_)) {}
    // The order matters: closing still flushes into the buffer and may move it, and the buffer is
    // left for the caller to free afterwards.
    ~MessageCapture() {
        std::fclose(stream_);
        std::free(buffer_);
    }
    // A copy would close the same stream and free the same buffer a second time, and the stream
    // keeps writing to the addresses of the original's members.
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The capture keeps ownership. Declare it before the converter that writes to it, so that it
    // is destroyed after it.
    std::FILE* stream() const { return stream_; }
    std::string text() {
        // The buffer pointer and the size are only up to date after a flush or a close. The text
        // is everything written since construction, not just what is new since the last call.
        std::fflush(stream_);
        return {buffer_, size_};
    }

private:
    // buffer_ and size_ must stay ahead of stream_: members are initialized in the order of
    // declaration, and these defaults have to be set before open_memstream receives their
    // addresses.
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

// A fresh folder that is the working directory for the test's lifetime, so names can be short.
class Converter : public ::testing::Test {
protected:
    Converter() : previous_(fs::current_path()) { fs::current_path(folder_.path()); }
    // Runs before folder_ is destroyed, so the temporary folder is no longer the working directory
    // when its turn comes.
    ~Converter() override { fs::current_path(previous_); }

    // Makes the folders in the name first; a plain name has an empty parent, which leaves just the
    // existing folder. A model without vertices and faces is enough, as run() succeeds on it.
    void putModel(const fs::path& name) const {
        fs::create_directories(folder_ / name.parent_path().string());
        writeFile(folder_ / name.string(), "*MESH_NUMVERTEX 0\n*MESH_NUMFACES 0\n");
    }

    // Lists files and folders at every depth, relative to the test's folder. Sorting makes the
    // result comparable with a literal list, since directory iteration promises no order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
            names.push_back(fs::relative(entry.path(), folder_.path()).generic_string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir folder_;
    fs::path previous_;
};

// The descriptor that reads /proc/self/fd is itself in the list. It is there in each call, so it
// cancels out when two counts are compared.
std::vector<std::string> openFileNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // With an error code, a link that cannot be read gives an empty name instead of an
        // exception.
        std::error_code error;
        names.push_back(fs::read_symlink(entry.path(), error).filename().string());
    }
    return names;
}

// Compares the last path component only, so a file of the same name open from another folder would
// count as well.
bool isOpen(const std::string& name) {
    const std::vector<std::string> names = openFileNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The check works on the last four characters: "box.ase/" ends in "ase/" and is refused, while
// ".ase" is accepted although std::filesystem sees no extension in it. The two names with an
// accented letter hold it once as UTF-8 and once as a single byte.
TEST_F(Converter, ExtensionIsAFullStopAndThePlainLettersAseInEitherCase) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"box.ase", true},     {"BOX.ASE", true},
        {"Box.aSe", true},     {"box.asE", true},
        {".ase", true},        {"my.model.ase", true},
        {"box.as", false},     {"ase", false},
        {".", false},          {"", false},
        {"box,ase", false},    {"box.ase.bak", false},
        {"box.ase ", false},   {"box_ase", false},
        {"box.asf", false},    {"box.\xc3\xa1se", false},
        {"box.\xe1se", false}, {"box.ase/", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("name '" + row.name + "'");
        MessageCapture messages;
        // Kind 1 is valid, so the captured text can only come from the checks of the name and the
        // input.
        const AseConverter converter(row.name, 1, messages.stream());
        EXPECT_TRUE(converter.failed());
        // An accepted name goes on to the input, which is missing here.
        EXPECT_EQ(messages.text(),
                  row.accepted ? "Error: couldn't open " + row.name + "\n" : kWrongExtension);
        EXPECT_EQ(entries(), std::vector<std::string>{});
    }
}

TEST_F(Converter, OutputNameReplacesTheLastFourCharactersWithLowerCaseCpp) {
    const std::string longStem(150, 'm');
    const struct {
        std::string name;
        std::string output;
    } cases[] = {
        {"box.ase", "box.cpp"},
        {"BOX.ASE", "BOX.cpp"},
        {"Box.aSe", "Box.cpp"},
        {".ase", ".cpp"},
        {"my.model.ase", "my.model.cpp"},
        {"models/box.ase", "models/box.cpp"},
        {"../up/Box.ASE", "../up/Box.cpp"},
        {longStem + ".ase", longStem + ".cpp"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        MessageCapture messages;
        // No model exists here, so each of these requests fails, and both paths must be set all
        // the same. The stem keeps its case: BOX.ASE gives BOX.cpp.
        const AseConverter converter(row.name, 2, messages.stream());
        EXPECT_EQ(converter.inputPath(), row.name);
        EXPECT_EQ(converter.outputPath(), row.output);
    }
}

TEST_F(Converter, OnlyKindsOneToThreeAreAcceptedAndARefusedKindCreatesNothing) {
    putModel("box.ase");
    // 257 and 0x10001 are 1 in their lowest byte, and 0x10001 also in its lowest 16 bits. They
    // would pass as kind 1 if the number were narrowed before the check.
    const struct {
        std::int32_t kind;
        bool accepted;
    } cases[] = {{1, true},          {2, true},    {3, true},       {0, false},
                 {4, false},         {-1, false},  {-3, false},     {INT32_MAX, false},
                 {INT32_MIN, false}, {257, false}, {0x10001, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        // The output of the previous accepted kind would otherwise make the next request fail for
        // an existing file.
        fs::remove("box.cpp");
        MessageCapture messages;
        AseConverter converter("box.ase", row.kind, messages.stream());
        EXPECT_EQ(converter.failed(), !row.accepted);
        EXPECT_EQ(messages.text(), row.accepted ? "" : kWrongKind);
        EXPECT_EQ(converter.run(), row.accepted);
        EXPECT_EQ(fs::exists("box.cpp"), row.accepted);
    }
}

TEST_F(Converter, OutputAppearsWholeWhenRunEndsAndDestructionClosesTheInput) {
    putModel("box.ase");
    // Taken before the converter exists, so the later differences are its own: two descriptors
    // after construction, one after run() and none after destruction.
    const std::size_t openBefore = openFileNames().size();
    {
        MessageCapture messages;
        AseConverter converter("box.ase", 3, messages.stream());
        ASSERT_FALSE(converter.failed());
        EXPECT_TRUE(isOpen("box.ase"));
        EXPECT_EQ(openFileNames().size(), openBefore + 2) << "the input and the unnamed output";
        EXPECT_EQ(entries(), std::vector<std::string>{"box.ase"}) << "nothing named yet";

        EXPECT_TRUE(converter.run());
        EXPECT_EQ(openFileNames().size(), openBefore + 1) << "output closed when run() returns";
        EXPECT_TRUE(fs::is_regular_file("box.cpp"));
        EXPECT_FALSE(converter.run()) << "a second run does nothing";
        EXPECT_TRUE(fs::is_regular_file("box.cpp"));
        EXPECT_EQ(messages.text(), "");
    }
    EXPECT_EQ(openFileNames().size(), openBefore);
    EXPECT_EQ(entries(), (std::vector<std::string>{"box.ase", "box.cpp"}));
}

// The name is checked with the request; a file that takes it while the conversion runs is
// reported in the same words when the output is to be published, and is left as it is.
TEST_F(Converter, NameTakenWhileConvertingIsReportedAsExistingAndKept) {
    putModel("box.ase");
    MessageCapture messages;
    AseConverter converter("box.ase", 2, messages.stream());
    ASSERT_FALSE(converter.failed());
    // Written between the constructor's check and run(), which is the moment when only the
    // publishing step can still notice the taken name.
    writeFile(folder_ / "box.cpp", "someone else's");
    EXPECT_FALSE(converter.run());
    EXPECT_EQ(messages.text(),
              "Error: file box.cpp already exists\nNo Changes will be done to box.cpp\n");
    EXPECT_EQ(readFile(folder_ / "box.cpp"), "someone else's");
    EXPECT_EQ(entries(), (std::vector<std::string>{"box.ase", "box.cpp"}));
}

TEST_F(Converter, FailedRequestOpensNothingItDoesNotNeedAndLeavesNothingOpen) {
    putModel("box.ase");
    writeFile(folder_ / "old.cpp", "keep");
    putModel("old.ase");
    const std::size_t openBefore = openFileNames().size();
    // One row for each reason to fail: a wrong ending, a missing input, an output that exists and
    // a kind out of range. The count is taken after the inner block, when the converter has been
    // destroyed.
    for (const auto& [name, kind] : {std::pair{"box.txt", 1}, std::pair{"missing.ase", 2},
                                     std::pair{"old.ase", 3}, std::pair{"box.ase", 5}}) {
        SCOPED_TRACE(name);
        {
            MessageCapture messages;
            AseConverter converter(name, kind, messages.stream());
            EXPECT_TRUE(converter.failed());
            EXPECT_FALSE(converter.run());
        }
        EXPECT_EQ(openFileNames().size(), openBefore);
        EXPECT_EQ(entries(), (std::vector<std::string>{"box.ase", "old.ase", "old.cpp"}));
        EXPECT_EQ(readFile(folder_ / "old.cpp"), "keep");
    }
}

TEST_F(Converter, ExistingOutputOfAnyTypeIsNeverOpened) {
    putModel("file.ase");
    putModel("folder.ase");
    putModel("link.ase");
    putModel("dangling.ase");
    writeFile(folder_ / "target", "target text");
    writeFile(folder_ / "file.cpp", "old");
    fs::create_directory("folder.cpp");
    fs::create_symlink("target", "link.cpp");
    // A check that followed the link would find nothing and take the name for free, and creating
    // through the link would then make "nowhere". The last expectation of this test rules that
    // out.
    fs::create_symlink("nowhere", "dangling.cpp");
    for (const std::string stem : {"file", "folder", "link", "dangling"}) {
        // Kind 0 adds a second reason to refuse, and both must be reported, the kind first. The
        // check of the kind therefore does not end the request before the output name is looked
        // at.
        for (const std::int32_t kind : {1, 0}) {
            SCOPED_TRACE(stem + " kind " + std::to_string(kind));
            MessageCapture messages;
            AseConverter converter(stem + ".ase", kind, messages.stream());
            EXPECT_FALSE(converter.run());
            EXPECT_EQ(messages.text(), (kind == 0 ? kWrongKind : "") + "Error: file " + stem +
                                           ".cpp already exists\nNo Changes will be done to " +
                                           stem + ".cpp\n");
        }
    }
    EXPECT_EQ(readFile(folder_ / "file.cpp"), "old");
    EXPECT_EQ(readFile(folder_ / "target"), "target text");
    EXPECT_FALSE(fs::exists("nowhere"));
}

TEST_F(Converter, OutputThatCannotBeCreatedForAnotherReasonIsReportedAsSuch) {
    putModel("box.ase");
    // Lower the descriptor limit so that the input takes the last free descriptor and the
    // output cannot get one: a creation failure that is not an existing file, even for root.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    // A new descriptor gets the lowest free number. If the probe got 5, the limit becomes 6 and
    // allows numbers up to 5: the input takes 5 and nothing is left for the output. The hard limit
    // is kept, because an unprivileged process could not raise it again.
    const rlimit tight{static_cast<rlim_t>(probe) + 1, previous.rlim_max};
    std::string text;
    bool failed = false;
    {
        MessageCapture messages;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
        AseConverter converter("box.ase", 1, messages.stream());
        // Restored right after the constructor, so that only the converter meets the tight limit
        // and later steps can open files again.
        setrlimit(RLIMIT_NOFILE, &previous);
        failed = converter.failed();
        text = messages.text();
        EXPECT_FALSE(converter.run());
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(text, "Error: couldn't create box.cpp\nNo Changes will be done to box.cpp\n");
    EXPECT_FALSE(fs::exists("box.cpp"));
}

// The first stem gives a name of 254 bytes, just within the usual limit of 255 for one component.
// The second has twelve folders of 100 letters, which makes a path of 1219 characters with short
// components. The 304 bytes of the last name are too many.
TEST_F(Converter, NamesOfAnyLengthAreUsedWhole) {
    std::string deep;
    for (int level = 0; level < 12; ++level) {
        deep += std::string(100, static_cast<char>('a' + level)) + "/";
    }
    for (const std::string& stem : {std::string(250, 'n'), deep + "box"}) {
        SCOPED_TRACE(stem.size());
        putModel(stem + ".ase");
        MessageCapture messages;
        AseConverter converter(stem + ".ase", 2, messages.stream());
        EXPECT_EQ(messages.text(), "");
        EXPECT_TRUE(converter.run());
        EXPECT_TRUE(fs::is_regular_file(folder_ / (stem + ".cpp")));
    }
    // Beyond what the file system allows in one name: refused like any unopenable input.
    const std::string tooLong = std::string(300, 'n') + ".ase";
    MessageCapture messages;
    const AseConverter converter(tooLong, 1, messages.stream());
    EXPECT_TRUE(converter.failed());
    EXPECT_EQ(messages.text(), "Error: couldn't open " + tooLong + "\n");
}

TEST_F(Converter, NameEndsAtItsFirstZeroByte) {
    putModel("box.ase");
    MessageCapture messages;
    // The s suffix keeps all 12 characters, where a plain literal would already be cut at the zero
    // byte during conversion to a string. The full string ends in ".txt", so accepting it shows
    // that the name is cut before its ending is checked.
    AseConverter converter("box.ase\0.txt"s, 1, messages.stream());
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(converter.inputPath(), "box.ase");
    EXPECT_EQ(converter.outputPath(), "box.cpp");
    EXPECT_TRUE(converter.run());
    EXPECT_TRUE(fs::is_regular_file("box.cpp"));
}

// The request fails for its missing input, and result() can still be read.
TEST_F(Converter, NewConverterHoldsAnEmptySelection) {
    MessageCapture messages;
    const AseConverter converter("missing.ase", 1, messages.stream());
    EXPECT_TRUE(converter.failed());
    EXPECT_TRUE(converter.result().selection.objects.empty());
}

// The checks of an input that is only read (for a picture): the ending, then the opening, which
// never creates anything.
TEST_F(Converter, AseInputIsCheckedForItsEndingAndOpenedWithoutCreating) {
    putModel("box.ase");
    // The rows must share one tuple type, hence c_str() beside the literals. box.txt does not
    // exist either, so its message shows that the ending is checked before the opening.
    for (const auto& [name, opened, text] :
         {std::tuple{"box.ase", true, ""}, std::tuple{"box.txt", false, kWrongExtension.c_str()},
          std::tuple{"missing.ase", false, "Error: couldn't open missing.ase\n"}}) {
        SCOPED_TRACE(name);
        MessageCapture messages;
        const FileDescriptor input = openAseInput(name, Messages(messages.stream()));
        EXPECT_EQ(input.isOpen(), opened);
        EXPECT_EQ(messages.text(), text);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"box.ase"});
}

// The output is dropped whether it was published yet or not, but a file that has since taken
// its name is not removed.
TEST_F(Converter, DiscardRemovesOnlyTheFileItMade) {
    putModel("box.ase");
    for (const bool ran : {false, true}) {
        SCOPED_TRACE(ran ? "after run()" : "before run()");
        MessageCapture messages;
        AseConverter converter("box.ase", 2, messages.stream());
        if (ran) {
            ASSERT_TRUE(converter.run());
            ASSERT_TRUE(fs::is_regular_file("box.cpp"));
        }
        // Before run() there is no named file to remove; after it box.cpp has to go. Either way
        // the name is free again for the next round.
        converter.discard();
        EXPECT_EQ(entries(), std::vector<std::string>{"box.ase"});
    }
    {
        MessageCapture messages;
        AseConverter converter("box.ase", 2, messages.stream());
        ASSERT_TRUE(converter.run());
        // Now the converter's own file is called moved.cpp and box.cpp is a different file.
        // discard() must tell them apart by more than the name, and it removes neither.
        fs::rename("box.cpp", "moved.cpp");
        writeFile(folder_ / "box.cpp", "someone else's");
        converter.discard();
    }
    EXPECT_EQ(readFile(folder_ / "box.cpp"), "someone else's");
    EXPECT_TRUE(fs::exists("moved.cpp"));
}

} // namespace
} // namespace tessarin::test
