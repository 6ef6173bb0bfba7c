// The dialogue as a user meets it: the real binary fed through standard input in a folder of
// its own, its whole console transcript and its effect on the folder.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kWrongKind = "Error: Wrong Type (only 1,2 or 3 allowed)";
const std::string kWrongExtension = "Error: The file MUST have the ASE extension";
// A file already in the folder under an output's name, with bytes a rewrite would change.
const std::string kPreviousContents = "// written by hand\r\nint kept = 1;\n\x1a\0tail"s;

std::string cannotOpen(const std::string& name) {
    return "Error: couldn't open " + name;
}
std::string noChanges(const std::string& name) {
    return "No Changes will be done to " + name;
}
std::string alreadyExists(const std::string& name) {
    return "Error: file " + name + " already exists";
}
std::string cannotCreate(const std::string& name) {
    return "Error: couldn't create " + name;
}

std::string transcript(const std::string& edition, const std::vector<std::string>& replies) {
    std::string text = "Tessarin v" + edition +
                       " takes a ASE file and creates a CPP file\n"
                       "with the code in OpenGL of the 3D object that was in \n"
                       "the ASE file. (Make sur you only have ONE object per ASE file)\n"
                       "\n"
                       "Programmer : Tessarin developers\n"
                       "Email : tessarin@example.org\n"
                       "\n"
                       "Enter the name of the file\n"
                       "\n"
                       "Enter \n"
                       "1)To create a Dispay List \n"
                       "2)To create a Vertex Array\n"
                       "3)To create Indexed Vertex Array\n";
    for (const std::string& reply : replies) {
        text += reply + "\n";
    }
    return text + "Press any key to exit\n";
}

// Every entry below the folder, folders marked with a trailing slash, sorted.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).generic_string();
        if (entry.is_directory()) {
            name += "/";
        }
        entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct DialogueCase {
    std::string title;
    std::string input;                      // standard input, fed whole, then closed
    std::vector<std::string> replies;       // the converter's lines, in order
    std::vector<std::string> models = {};   // copies of an example model present before the run
    std::vector<std::string> previous = {}; // files holding kPreviousContents before the run
    std::vector<std::string> created = {};  // what the run adds to the folder
    std::vector<std::string> folders = {};  // folders present before the run
    bool fewDescriptors = false;            // only the standard three plus one may be open
};

std::vector<DialogueCase> dialogueCases() {
    const std::vector<std::string> box = {"box.ase"};
    const std::vector<std::string> boxCpp = {"box.cpp"};
    return {
        // Good requests, one of each kind.
        {"DisplayList", "box.ase\n1\n", {}, box, {}, boxCpp},
        {"VertexArray", "box.ase\n2\n", {}, box, {}, boxCpp},
        {"IndexedVertexArray", "box.ase\n3\n", {}, box, {}, boxCpp},
        {"UpperCaseEndingGivesLowerCaseCpp", "BOX.ASE\n1\n", {}, {"BOX.ASE"}, {}, {"BOX.cpp"}},
        {"NameLongerThanNineteenCharacters",
         "a_rather_long_model_name.ase\n2\n",
         {},
         {"a_rather_long_model_name.ase"},
         {},
         {"a_rather_long_model_name.cpp"}},
        {"FolderPartWritesBesideTheInput",
         "models/box.ase\n3\n",
         {},
         {"models/box.ase"},
         {},
         {"models/box.cpp"},
         {"models"}},

        // Each failure on its own.
        {"WrongKindCreatesNothing", "box.ase\n4\n", {kWrongKind}, box},
        {"WrongExtension", "box.txt\n1\n", {kWrongExtension}, {"box.txt"}},
        {"MissingInput", "missing.ase\n1\n", {cannotOpen("missing.ase")}},
        {"ExistingOutputIsKept",
         "box.ase\n1\n",
         {alreadyExists("box.cpp"), noChanges("box.cpp")},
         box,
         boxCpp},
        {"OutputThatCannotBeCreated",
         "box.ase\n1\n",
         {cannotCreate("box.cpp"), noChanges("box.cpp")},
         box,
         {},
         {},
         {},
         true},
        {"FolderNamedLikeAnInput",
         "models.ase\n1\n",
         {cannotOpen("models.ase")},
         {},
         {},
         {},
         {"models.ase"}},

        // Failures together: the kind's line first, then at most one other.
        {"WrongKindAndMissingInput", "missing.ase\n7\n", {kWrongKind, cannotOpen("missing.ase")}},
        {"WrongKindAndWrongExtension", "box.txt\n7\n", {kWrongKind, kWrongExtension}, {"box.txt"}},
        {"WrongKindAndExistingOutput",
         "box.ase\n9\n",
         {kWrongKind, alreadyExists("box.cpp"), noChanges("box.cpp")},
         box,
         boxCpp},
        {"MissingInputAndExistingOutput",
         "missing.ase\n1\n",
         {cannotOpen("missing.ase")},
         {},
         {"missing.cpp"}},
        {"WrongExtensionAndExistingOutput",
         "box.as\n1\n",
         {kWrongExtension},
         {"box.as"},
         {"box.cpp"}},

        // How the two answers are read.
        {"NameAndKindOnOneLine", "box.ase 2\n", {}, box, {}, boxCpp},
        {"NameAndKindSeparatedByTab", "box.ase\t3", {}, box, {}, boxCpp},
        {"NameWithBlankEndsAtTheBlank", "my box.ase\n", {kWrongKind, kWrongExtension}, {"my"}},
        {"KindFollowedByLettersUsesTheDigits", "box.ase\n2abc\n", {}, box, {}, boxCpp},
        {"KindWithoutDigitsIsZero", "box.ase\nabc\n", {kWrongKind}, box},
        {"HexadecimalKind", "box.ase\n0x3\n", {}, box, {}, boxCpp},
        {"HexadecimalKindUpperCaseMarker", "box.ase\n0X2\n", {}, box, {}, boxCpp},
        {"OctalKind", "box.ase\n03\n", {}, box, {}, boxCpp},
        {"OctalTenIsEight", "box.ase\n010\n", {kWrongKind}, box},
        {"EightIsNoOctalDigit", "box.ase\n08\n", {kWrongKind}, box},
        {"HexadecimalMarkerWithoutDigitsIsZero", "box.ase\n0x\n", {kWrongKind}, box},
        {"PlusSign", "box.ase\n+1\n", {}, box, {}, boxCpp},
        {"MinusOne", "box.ase\n-1\n", {kWrongKind}, box},
        {"MinusThree", "box.ase\n-3\n", {kWrongKind}, box},
        {"Four", "box.ase\n4\n", {kWrongKind}, box},
        {"SignWithoutDigit", "box.ase\n- 2\n", {kWrongKind}, box},
        {"HugeKindDoesNotWrapAround", "box.ase\n4294967297\n", {kWrongKind}, box},
        {"HugeNegativeKindDoesNotWrapAround", "box.ase\n-4294967295\n", {kWrongKind}, box},
        {"HugeHexadecimalKindDoesNotWrapAround", "box.ase\n0x100000002\n", {kWrongKind}, box},
        {"KindAtTheEndOfInputWithoutLineEnd", "box.ase\n1", {}, box, {}, boxCpp},
        {"EmptyLinesAreSkipped", "\n\n  \nbox.ase\n\n\t\n2\n", {}, box, {}, boxCpp},
        {"CarriageReturnsAndFormFeedsAreWhiteSpace",
         "\r\n\v\fbox.ase\r\n\f1\r\n",
         {},
         box,
         {},
         boxCpp},
        {"EmptyInput", "", {kWrongKind, kWrongExtension}},
        {"OnlyWhiteSpace", " \n\n\t\r\n", {kWrongKind, kWrongExtension}},
        {"InputEndsRightAfterTheName", "box.ase", {kWrongKind}, box},
        {"InputEndsAfterTheNameLine", "box.ase\n", {kWrongKind}, box},
        {"InputEndsRightAfterTheNameOfMissingFile",
         "missing.ase",
         {kWrongKind, cannotOpen("missing.ase")}},
        {"ZeroByteEndsTheName", "box.ase\0.txt 1\n"s, {}, box, {}, boxCpp},
    };
}

// Runs the binary in a folder prepared as the case says and checks what the user sees and
// what is left in the folder.
void expectDialogue(const DialogueCase& row) {
    SCOPED_TRACE(row.title);
    const TempDir folder;
    for (const std::string& name : row.folders) {
        fs::create_directories(folder / name);
    }
    const std::string model = readFile(fs::path(TESSARIN_EXAMPLES) / "cube.ase");
    for (const std::string& name : row.models) {
        fs::create_directories((folder / name).parent_path());
        writeFile(folder / name, model);
    }
    for (const std::string& name : row.previous) {
        writeFile(folder / name, kPreviousContents);
    }
    std::vector<std::string> expectedListing = listing(folder.path());
    expectedListing.insert(expectedListing.end(), row.created.begin(), row.created.end());
    std::sort(expectedListing.begin(), expectedListing.end());

    ProcessOptions options;
    if (row.fewDescriptors) {
        // Standard input, output, error and the input file: creating the output then fails.
        options.args = {"/bin/sh", "-c", "ulimit -n 4 && exec \"$0\"", TESSARIN_BINARY};
    } else {
        options.args = {TESSARIN_BINARY};
    }
    options.standardInput = row.input;
    options.workingDirectory = folder.path();
    options.timeout = std::chrono::seconds(20);
    const ProcessResult result = runProcess(options);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, transcript("1.7", row.replies));
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(listing(folder.path()), expectedListing);
    for (const std::string& name : row.previous) {
        EXPECT_EQ(readFile(folder / name), kPreviousContents) << name;
    }
    for (const std::string& name : row.created) {
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
        // Whatever the writers put there, every line end reached the file as CR LF.
        const std::string text = readFile(folder / name);
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1)) {
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << name << " at byte " << at;
        }
    }
}

// Descriptors this test inherited (from CTest, say) are not passed on, so the program starts
// with the standard three only, as from a shell, and the descriptor limit row is exact.
void keepInheritedDescriptorsFromChildren() {
    std::vector<int> inherited;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        inherited.push_back(std::stoi(entry.path().filename().string()));
    }
    for (const int descriptor : inherited) {
        if (descriptor > STDERR_FILENO) {
            ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
        }
    }
}

TEST(Dialogue, TranscriptAndFolderMatchForEveryRequest) {
    keepInheritedDescriptorsFromChildren();
    for (const DialogueCase& row : dialogueCases()) {
        expectDialogue(row);
    }
}

TEST(Dialogue, EditionOnePointTwoDiffersOnlyInTheFirstBannerLine) {
    const TempDir folder;
    const ProcessResult result = runProgram(TESSARIN_BINARY_1_2, {}, "", folder.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, transcript("1.2", {kWrongKind, kWrongExtension}));
}

TEST(Dialogue, OutputIsCreatedReadableAndWritableUnderTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(fs::path(TESSARIN_EXAMPLES) / "cube.ase"));
        const mode_t previous = ::umask(mask); // inherited by the child
        const ProcessResult result = runProgram(TESSARIN_BINARY, {}, "box.ase\n1\n", folder.path());
        ::umask(previous);
        ASSERT_EQ(result.exitCode, 0);
        struct stat status {};
        ASSERT_EQ(::stat((folder / "box.cpp").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
    }
}

} // namespace
} // namespace tessarin::test
