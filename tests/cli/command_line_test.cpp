// The command line as a script meets it: the real binary run with arguments in a folder of its
// own, its standard output, standard error, exit status and effect on the folder.
#include "tests/cli/expected_code.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs the built tessarin binary as a child process and compares what comes back with tables of
// expected results. Most cases are rows from commandCases(): expectCommand() fills a temporary
// folder from kFixture, lists it, runs the binary there, then compares status, both streams and
// the new listing. Expected source text comes from expectedCode(), given the model, kind and
// writer options that a Code holds. Wrap names, version, help and the example files have loops of
// their own below. Cases share only the constants here, and these are initialised from top to
// bottom, so kFixture has to stay below kExamples.
const fs::path kExamples = TESSARIN_EXAMPLES;
// Contents of keep.cpp, read back after each table row. One line ends in \r\n and the other in \n,
// so a rewrite that changed either style of line end would show as a difference too.
const std::string kPreviousContents = "// written by hand\r\nint kept = 1;\n"s;

// The folder every case starts from: models under several names, a file that is no model, and
// an output that is already there.
struct FixtureFile {
    // Path relative to the case's folder. It may hold a subfolder, as in models/box.ase, and is
    // written with forward slashes like the names listing() returns.
    std::string name;
    fs::path source; // empty: kPreviousContents
};

// Several entries are the same cube, so that only the name can make the difference. notes.txt is
// refused for its extension although its contents match box.ase, -odd.ase needs -- in front of it,
// and keep.ase finds its output name taken by keep.cpp. models/box.ase also brings about the
// models folder that FolderAsInput passes as an input. Renaming an entry breaks the rows that
// mention it.
const std::vector<FixtureFile> kFixture = {
    {"box.ase", kExamples / "cube.ase"},
    {"ball.ase", kExamples / "sphere.ase"},
    {"two.ase", kExamples / "two_objects.ase"},
    {"models/box.ase", kExamples / "cube.ase"},
    {"-odd.ase", kExamples / "cube.ase"},
    {"keep.ase", kExamples / "cube.ase"},
    {"keep.cpp", {}},
    {"notes.txt", kExamples / "cube.ase"},
    {"broken.ase", fs::path(TESSARIN_TEST_DATA) / "broken_limits.ase"},
};

void fillFixture(const fs::path& folder) {
    for (const FixtureFile& file : kFixture) {
        // For box.ase the parent is the folder itself, which exists already, and that is no error
        // here. For models/box.ase this creates models, without which the file could not be
        // written.
        fs::create_directories((folder / file.name).parent_path());
        writeFile(folder / file.name,
                  file.source.empty() ? kPreviousContents : readFile(file.source));
    }
}

// Every entry below the folder, folders marked with a trailing slash, sorted.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Made relative so that the random part of a temporary path drops out: the entry reads
        // models/box.ase in every run and can be compared with the names in the tables.
        std::string name = fs::relative(entry.path(), folder).generic_string();
        if (entry.is_directory()) {
            // The slash keeps a folder apart from a file of the same name, so a run that put one
            // in place of the other would change the listing.
            name += "/";
        }
        entries.push_back(name);
    }
    // Directory iteration comes in no specified order. Without the sort, two listings of the same
    // folder could compare unequal.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Each line gets its newline, the last one included. An empty list gives an empty string, so a row
// without errors demands that standard error stays silent.
std::string linesOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Generated code is long: on a difference, show where it starts rather than both texts.
void expectSameCode(const std::string& actual, const std::string& expected,
                    const std::string& what) {
    if (actual == expected) {
        return;
    }
    // The overload with four iterators stops at the end of the shorter text. If the actual text is
    // 100 bytes and is the beginning of an expected text of 120, the difference is reported at
    // byte 100 of 100 (expected 120).
    const auto [differs, unused] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(differs - actual.begin());
    // Starts the excerpt 40 bytes before the difference. A difference at byte 100 shows bytes 60
    // to 139; one at byte 10 starts at 0, because the unsigned subtraction would wrap round to a
    // huge number. The start never lies beyond the end of either text, since the difference lies
    // within or at the end of both, and substr() would throw otherwise.
    const std::size_t from = at < 40 ? 0 : at - 40;
    // A non-fatal failure: the remaining checks of the row and the rows after it still run.
    ADD_FAILURE() << what << " differs at byte " << at << " of " << actual.size() << " (expected "
                  << expected.size() << "): actual \"" << actual.substr(from, 80)
                  << "\", expected \"" << expected.substr(from, 80) << "\"";
}

// Puts the fixed frame around a problem: "no input file" becomes "tessarin: no input file (see
// 'tessarin --help')". The newline is left to linesOf(). In the tables this form goes with status
// 2, while failures over a single file begin with "Error:" and go with status 1.
std::string usageError(const std::string& problem) {
    return "tessarin: " + problem + " (see 'tessarin --help')";
}

// A file of generated code: what converting the model of the fixture into the kind gives.
struct Code {
    // The rows fill these fields by position (model, kind, wrap) or by designated initialisers,
    // which must follow the order of declaration. Moving a field therefore breaks rows, or changes
    // their meaning where the types still fit.
    std::string model; // a fixture name
    // The same default as the program's own, which DefaultKindIsVertexArray checks. Rows that pass
    // no kind, or pass -k 2, leave it out and rely on this value.
    OutputKind kind = OutputKind::VertexArray;
    std::string wrap = {};
    bool split = false;
    bool floats = false;
    bool flipV = false;

    // Carries over everything except the model and the kind, which expectedCode() takes as
    // separate arguments. A new writer option needs a field above and a line here, or the expected
    // text is produced without it.
    WriterOptions options() const {
        WriterOptions options;
        options.wrapName = wrap;
        options.splitVertices = split;
        options.floatNumbers = floats;
        options.flipV = flipV;
        return options;
    }
};

// One new file, used twice by expectCommand(): its name is added to the expected listing, and its
// contents are compared with the code.
struct Created {
    std::string file;
    Code code;
};

// Rows are filled by position and may stop early. Whatever is left out means status 0, a silent
// standard error, no new file and an empty standard output. A row that only prints still has to
// write {} for errors and created to reach the last field.
struct CommandCase {
    std::string title;
    std::vector<std::string> args;
    int status = 0;
    // Compared as a whole and in order. In OneOfSeveralFails the message for missing.ase comes
    // before the two for keep.ase, as the inputs do.
    std::vector<std::string> errors = {}; // standard error, line by line
    // Only names that kFixture does not have: a name already in the folder would stand twice in
    // the expected listing and never match.
    std::vector<Created> created = {};    // what the run adds to the folder
    std::optional<Code> printed = {};     // what standard output holds; otherwise empty
};

// Short names for the table. The rows tie display-list or 1, vertex-array or 2, and indexed or 3
// to these three.
constexpr OutputKind kDisplayList = OutputKind::DisplayList;
constexpr OutputKind kVertexArray = OutputKind::VertexArray;
constexpr OutputKind kIndexed = OutputKind::IndexedVertexArray;

// The rows fix what the exit status means: 0 when every input was converted, even with warnings; 1
// when some file failed, while the others are still converted; 2 when the arguments themselves are
// refused, and then nothing is created or printed. Files named as existing inputs must come from
// kFixture, since nothing else is in the folder.
std::vector<CommandCase> commandCases() {
    // OnlyTheFileOfTwoObjectsIsWarnedAbout builds the same sentence with another path and count,
    // so a change of wording has to be made in both places.
    const std::string twoObjects = "Warning: two.ase holds 2 objects; only the last one is "
                                   "converted (--list names them, --all converts every one)";
    // Some rows matter only as pairs. SplitBeforeTheKind puts --split ahead of -k3 and is
    // accepted; SplitBeforeALaterKind has -k3 first but ends with vertex-array and is refused.
    // Together they show that --split is judged against the last kind given, once all arguments
    // are read, and not against the kind known when the flag is met.
    return {
        // Conversions.
        {"DefaultKindIsVertexArray", {"box.ase"}, 0, {}, {{"box.cpp", {"box.ase"}}}},
        {"KindByNumber", {"-k", "1", "box.ase"}, 0, {}, {{"box.cpp", {"box.ase", kDisplayList}}}},
        {"KindByName",
         {"--kind", "indexed", "box.ase"},
         0,
         {},
         {{"box.cpp", {"box.ase", kIndexed}}}},
        {"KindJoinedToShortOption",
         {"-k3", "box.ase"},
         0,
         {},
         {{"box.cpp", {"box.ase", kIndexed}}}},
        {"KindJoinedToLongOption",
         {"--kind=display-list", "box.ase"},
         0,
         {},
         {{"box.cpp", {"box.ase", kDisplayList}}}},
        {"VertexArrayByName",
         {"--kind", "vertex-array", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {"ball.ase", kVertexArray}}}},
        {"OptionsAfterTheFiles",
         {"box.ase", "-k", "3"},
         0,
         {},
         {{"box.cpp", {"box.ase", kIndexed}}}},
        {"LastOfARepeatedOptionCounts",
         {"-k", "1", "box.ase", "--kind", "3"},
         0,
         {},
         {{"box.cpp", {"box.ase", kIndexed}}}},
        {"SeveralInputsEachBesideItself",
         {"-k", "2", "box.ase", "ball.ase", "models/box.ase"},
         0,
         {},
         {{"box.cpp", {"box.ase"}},
          {"ball.cpp", {"ball.ase"}},
          {"models/box.cpp", {"models/box.ase"}}}},
        {"NamedOutput",
         {"-o", "drawn.cc", "-k", "3", "ball.ase"},
         0,
         {},
         {{"drawn.cc", {"ball.ase", kIndexed}}}},
        {"NamedOutputJoinedToLongOption",
         {"--output=models/ball.h", "ball.ase"},
         0,
         {},
         {{"models/ball.h", {"ball.ase"}}}},
        {"StandardOutput",
         {"-o", "-", "-k", "1", "ball.ase"},
         0,
         {},
         {},
         Code{"ball.ase", kDisplayList}},
        {"Wrapped",
         {"--wrap", "drawBall", "-k", "3", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {"ball.ase", kIndexed, "drawBall"}}}},
        {"WrappedToStandardOutput",
         {"--wrap=drawBox", "-o", "-", "box.ase"},
         0,
         {},
         {},
         Code{"box.ase", kVertexArray, "drawBox"}},
        {"DoubleDashEndsTheOptions", {"--", "-odd.ase"}, 0, {}, {{"-odd.cpp", {"-odd.ase"}}}},

        // The options for engines, alone, together, with --wrap and in any order.
        {"SplitIndexed",
         {"-k", "indexed", "--split", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .kind = kIndexed, .split = true}}}},
        {"SplitBeforeTheKind",
         {"--split", "box.ase", "-k3"},
         0,
         {},
         {{"box.cpp", {.model = "box.ase", .kind = kIndexed, .split = true}}}},
        {"FloatDisplayList",
         {"-k", "1", "--float", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .kind = kDisplayList, .floats = true}}}},
        {"FloatVertexArrays",
         {"--float", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .floats = true}}}},
        {"FloatIndexed",
         {"--float", "-k", "3", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .kind = kIndexed, .floats = true}}}},
        {"FlippedDisplayList",
         {"--flip-v", "-k", "display-list", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .kind = kDisplayList, .flipV = true}}}},
        {"FlippedVertexArraysInFloat",
         {"--flip-v", "--float", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .floats = true, .flipV = true}}}},
        {"EveryOptionWrappedToStandardOutput",
         {"--flip-v", "--wrap", "drawBall", "--float", "-k", "indexed", "--split", "-o", "-",
          "ball.ase"},
         0,
         {},
         {},
         Code{.model = "ball.ase",
              .kind = kIndexed,
              .wrap = "drawBall",
              .split = true,
              .floats = true,
              .flipV = true}},
        {"RepeatedFlagsCountOnce",
         {"--split", "--split", "-k3", "--float", "--float", "ball.ase"},
         0,
         {},
         {{"ball.cpp", {.model = "ball.ase", .kind = kIndexed, .split = true, .floats = true}}}},
        {"SplitOfSeveralInputs",
         {"-k3", "--split", "box.ase", "ball.ase"},
         0,
         {},
         {{"box.cpp", {.model = "box.ase", .kind = kIndexed, .split = true}},
          {"ball.cpp", {.model = "ball.ase", .kind = kIndexed, .split = true}}}},

        // Warnings: the conversion is done, and the status says so.
        {"SeveralObjectsAreWarnedAbout", {"two.ase"}, 0, {twoObjects}, {{"two.cpp", {"two.ase"}}}},
        {"BrokenLimitsAreWarnedAbout",
         {"-k", "3", "broken.ase"},
         0,
         {"Warning: broken.ase breaks the mesh limits: 1 count clamped, 2 entries skipped, 2 "
          "indices out of range, 1 list not matching its count"},
         {{"broken.cpp", {"broken.ase", kIndexed}}}},
        {"WarningsFollowTheirConversionToStandardOutput",
         {"-o", "-", "two.ase"},
         0,
         {twoObjects},
         {},
         Code{"two.ase"}},

        // Failures, in the dialogue's words: the others are still converted.
        {"ExistingOutputIsKept",
         {"keep.ase"},
         1,
         {"Error: file keep.cpp already exists", "No Changes will be done to keep.cpp"}},
        {"ExistingNamedOutputIsKept",
         {"-o", "keep.cpp", "box.ase"},
         1,
         {"Error: file keep.cpp already exists", "No Changes will be done to keep.cpp"}},
        {"InputAsItsOwnOutputIsRefused",
         {"-o", "box.ase", "box.ase"},
         2,
         {usageError("-o 'box.ase' names the input 'box.ase': an output never replaces an "
                     "input")}},
        {"NamedOutputInAMissingFolder",
         {"-o", "nowhere/box.cpp", "box.ase"},
         1,
         {"Error: couldn't create nowhere/box.cpp: No such file or directory",
          "No Changes will be done to nowhere/box.cpp"}},
        {"MissingInput",
         {"missing.ase"},
         1,
         {"Error: couldn't open missing.ase: No such file or directory"}},
        {"MissingInputToStandardOutput",
         {"-o", "-", "missing.ase"},
         1,
         {"Error: couldn't open missing.ase: No such file or directory"}},
        {"WrongExtension",
         {"notes.txt"},
         1,
         {"Error: The file notes.txt MUST have the ASE extension"}},
        {"FolderAsInput", {"models"}, 1, {"Error: The file models MUST have the ASE extension"}},
        {"DashIsAFileName", {"-"}, 1, {"Error: The file - MUST have the ASE extension"}},
        {"OneOfSeveralFails",
         {"box.ase", "missing.ase", "keep.ase", "ball.ase"},
         1,
         {"Error: couldn't open missing.ase: No such file or directory",
          "Error: file keep.cpp already exists", "No Changes will be done to keep.cpp"},
         {{"box.cpp", {"box.ase"}}, {"ball.cpp", {"ball.ase"}}}},
        {"TwoInputsWithOneOutputName",
         {"box.ase", "box.ase"},
         1,
         {"Error: box.ase would replace box.cpp, written from box.ase earlier in this run",
          "No Changes will be done to box.cpp"},
         {{"box.cpp", {"box.ase"}}}},

        // Usage errors: one line, and nothing is converted.
        {"UnknownLongOption",
         {"--frobnicate", "box.ase"},
         2,
         {usageError("unknown option '--frobnicate'")}},
        {"UnknownShortOption", {"-x", "box.ase"}, 2, {usageError("unknown option '-x'")}},
        {"FlagsDoNotGroup", {"-hV"}, 2, {usageError("unknown option '-hV'")}},
        {"NoInput", {"-k", "3"}, 2, {usageError("no input file")}},
        {"OnlyTheEndOfOptions", {"--"}, 2, {usageError("no input file")}},
        {"KindWithoutValue", {"box.ase", "-k"}, 2, {usageError("option '-k' needs a value")}},
        {"UnknownKind",
         {"-k", "4", "box.ase"},
         2,
         {usageError("unknown kind '4': use 1, 2, 3, display-list, vertex-array or indexed")}},
        {"KindIsNotReadAsTheDialogueReadsIt",
         {"--kind=0x3", "box.ase"},
         2,
         {usageError("unknown kind '0x3': use 1, 2, 3, display-list, vertex-array or indexed")}},
        {"EmptyKind",
         {"--kind=", "box.ase"},
         2,
         {usageError("unknown kind '': use 1, 2, 3, display-list, vertex-array or indexed")}},
        {"EmptyOutputName",
         {"-o", "", "box.ase"},
         2,
         {usageError("option '-o' needs a file name")}},
        {"OutputNameForSeveralInputs",
         {"-o", "both.cpp", "box.ase", "ball.ase"},
         2,
         {usageError("-o names the output of one input, but 2 were given")}},
        {"StandardOutputForSeveralInputs",
         {"box.ase", "ball.ase", "-o", "-"},
         2,
         {usageError("-o names the output of one input, but 2 were given")}},
        {"FlagWithValue", {"--help=yes"}, 2, {usageError("option '--help' takes no value")}},
        {"WrapWithoutName",
         {"box.ase", "--wrap"},
         2,
         {usageError("option '--wrap' needs a value")}},
        {"FirstProblemWins", {"--bogus", "--help"}, 2, {usageError("unknown option '--bogus'")}},
        {"SplitOfTheDefaultKind",
         {"--split", "box.ase"},
         2,
         {usageError("--split applies to the indexed kind only (--kind indexed)")}},
        {"SplitOfDisplayLists",
         {"-k", "1", "--split", "--float", "box.ase"},
         2,
         {usageError("--split applies to the indexed kind only (--kind indexed)")}},
        {"SplitBeforeALaterKind",
         {"-k3", "--split", "-k", "vertex-array", "box.ase"},
         2,
         {usageError("--split applies to the indexed kind only (--kind indexed)")}},
        {"FloatWithValue",
         {"--float=yes", "box.ase"},
         2,
         {usageError("option '--float' takes no value")}},
        {"MisspeltFlip", {"--flip", "box.ase"}, 2, {usageError("unknown option '--flip'")}},
    };
}

void expectCommand(const CommandCase& row) {
    SCOPED_TRACE(row.title);
    const TempDir folder;
    fillFixture(folder.path());
    // Taken from the real folder before the run, so it includes models/ as well as the files.
    // Afterwards the folder must hold exactly this plus the created files, which catches a stray
    // file, a missing one and a deleted input alike.
    std::vector<std::string> expectedListing = listing(folder.path());
    for (const Created& file : row.created) {
        expectedListing.push_back(file.file);
    }
    // The new names were appended at the end, behind two.ase, whereas listing() returns box.cpp
    // right after box.ase. Both sides need the same order to compare equal.
    std::sort(expectedListing.begin(), expectedListing.end());

    // The folder is the working directory, so the relative names in the arguments and messages
    // resolve inside it. The empty string is standard input: the command line has to do without
    // any.
    const ProcessResult result = runProgram(TESSARIN_BINARY, row.args, "", folder.path());

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, row.status);
    EXPECT_EQ(result.standardError, linesOf(row.errors));
    if (row.printed) {
        expectSameCode(
            result.standardOutput,
            expectedCode(folder / row.printed->model, row.printed->kind, row.printed->options()),
            "standard output");
    } else {
        // A conversion into files, a warning or a failure must leave standard output empty, so
        // that a script can pipe it without finding messages mixed in.
        EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_EQ(listing(folder.path()), expectedListing);
    for (const Created& file : row.created) {
        expectSameCode(readFile(folder / file.file),
                       expectedCode(folder / file.code.model, file.code.kind, file.code.options()),
                       file.file);
    }
    // Checked for every row, not just those that aim at keep.cpp. The listing holds names only and
    // would not notice a file overwritten in place.
    EXPECT_EQ(readFile(folder / "keep.cpp"), kPreviousContents);
}

// All rows run within this one test. The checks are non-fatal and each row has a fresh folder, so
// one failing row neither stops nor disturbs the next; the trace in expectCommand() gives its
// title.
TEST(CommandLine, OutputsMessagesStatusAndFolderMatchForEveryCommand) {
    for (const CommandCase& row : commandCases()) {
        expectCommand(row);
    }
}

// The name lands in generated source: anything but a plain free identifier is refused.
TEST(CommandLine, WrapNameMustBeAFreeIdentifier) {
    struct NameCase {
        std::string name;
        // The problem without its frame; usageError() and linesOf() add the rest.
        std::string problem; // empty: accepted
    };
    // Neighbouring names mark where each rule ends. _draw passes but _Draw does not, and a double
    // underscore is refused at the start as well as in the middle. global and glowingBox pass
    // although glEnd does not, so beginning with gl is not enough to be refused. In the name with
    // \xc3\xa4, the UTF-8 bytes of one accented letter, the escape ends only because w is no
    // hexadecimal digit; a letter from a to f there would be read as part of it.
    const std::vector<NameCase> cases = {
        {"drawBox", ""},
        {"_draw", ""},
        {"draw_2", ""},
        {"x", ""},
        {"global", ""},
        {"glowingBox", ""},
        {"", "--wrap needs a C++ identifier (letters, digits, '_'), not ''"},
        {"9lives", "--wrap needs a C++ identifier (letters, digits, '_'), not '9lives'"},
        {"draw box", "--wrap needs a C++ identifier (letters, digits, '_'), not 'draw box'"},
        {"draw();int x",
         "--wrap needs a C++ identifier (letters, digits, '_'), not 'draw();int x'"},
        {"ns::draw", "--wrap needs a C++ identifier (letters, digits, '_'), not 'ns::draw'"},
        {"dr\xc3\xa4w", "--wrap needs a C++ identifier (letters, digits, '_'), not 'dr\xc3\xa4w'"},
        {"int", "--wrap needs a C++ identifier, not the keyword 'int'"},
        {"and", "--wrap needs a C++ identifier, not the keyword 'and'"},
        {"co_await", "--wrap needs a C++ identifier, not the keyword 'co_await'"},
        {"__draw", "--wrap needs a C++ identifier, not the reserved name '__draw'"},
        {"draw__box", "--wrap needs a C++ identifier, not the reserved name 'draw__box'"},
        {"_Draw", "--wrap needs a C++ identifier, not the reserved name '_Draw'"},
        {"Varray", "--wrap cannot use 'Varray': the generated file or GL uses it"},
        {"main", "--wrap cannot use 'main': the generated file or GL uses it"},
        {"glEnd", "--wrap cannot use 'glEnd': the generated file or GL uses it"},
        {"GL_TRIANGLES", "--wrap cannot use 'GL_TRIANGLES': the generated file or GL uses it"},
        {"GLubyte", "--wrap cannot use 'GLubyte': the generated file or GL uses it"},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.name);
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
        // Code sent to standard output can be searched without reading a file back. The name is an
        // argument of its own, so the empty one is a value that is present but empty, unlike
        // WrapWithoutName in the table, where the value is missing.
        const ProcessResult result = runProgram(
            TESSARIN_BINARY, {"--wrap", row.name, "-o", "-", "box.ase"}, "", folder.path());
        if (row.problem.empty()) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.standardError, "");
            // For drawBox this looks for a line "void drawBox()" followed by a line with the
            // opening brace. The line ends on both sides make sure that the whole line matches,
            // and they are \r\n because that is how the generated code ends its lines.
            EXPECT_NE(result.standardOutput.find("\r\nvoid " + row.name + "()\r\n{\r\n"),
                      std::string::npos);
        } else {
            // The refusal has to come before any code is written: standard output stays empty even
            // though box.ase itself could be converted.
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.standardError, linesOf({usageError(row.problem)}));
            EXPECT_EQ(result.standardOutput, "");
        }
    }
}

TEST(CommandLine, VersionNamesTheEdition) {
    // Two binaries are built, and each must report its own number. No folder is passed to the
    // runs, as no file is involved.
    const std::vector<std::pair<std::string, std::string>> editions = {
        {TESSARIN_BINARY, "tessarin 1.7\n"}, {TESSARIN_BINARY_1_2, "tessarin 1.2\n"}};
    for (const auto& [binary, line] : editions) {
        for (const std::string option : {"--version", "-V"}) {
            SCOPED_TRACE(std::string(binary).append(" ").append(option));
            const ProcessResult result = runProgram(binary, {option}, "");
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.standardOutput, line);
            EXPECT_EQ(result.standardError, "");
        }
    }
}

// --help and --version end the program where they stand: files are not converted.
TEST(CommandLine, HelpConvertsNothing) {
    // The order of arguments decides. --help followed by --bogus prints the help with status 0,
    // while FirstProblemWins in the table has them the other way round and gets the usage error.
    // The outer vector type is spelt out because a range-based for cannot deduce a type from
    // nested braces.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"box.ase", "--help"}, {"--help", "--bogus"}}) {
        SCOPED_TRACE(args.back());
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
        const ProcessResult result = runProgram(TESSARIN_BINARY, args, "", folder.path());
        EXPECT_EQ(result.exitCode, 0);
        // Only the first line is fixed, so the description of the options can change without
        // touching this test.
        EXPECT_TRUE(result.standardOutput.starts_with("Usage: tessarin [options] FILE.ase...\n"));
        EXPECT_EQ(result.standardError, "");
        EXPECT_FALSE(fs::exists(folder / "box.cpp"));
    }
}

// The sound example files convert without a warning; only the one of two objects is warned
// about, and the warnings are the same in every kind.
TEST(CommandLine, OnlyTheFileOfTwoObjectsIsWarnedAbout) {
    // Walks the folder instead of a list of names, so an .ase file added to the examples is
    // covered at once. It is expected to hold a single object unless its name is given a count
    // below.
    for (const auto& entry : fs::directory_iterator(kExamples)) {
        if (entry.path().extension() != ".ase") {
            continue; // the example programs
        }
        const std::string name = entry.path().filename().string();
        for (const std::string kind : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(name).append(" kind ").append(kind));
            // Writing to standard output keeps the examples folder, which is used in place and not
            // copied, free of generated files.
            const ProcessResult result =
                runProgram(TESSARIN_BINARY, {"-k", kind, "-o", "-", entry.path().string()}, "");
            EXPECT_EQ(result.exitCode, 0);
            // The two files of several objects: two_objects.ase, and the example scene.
            const int objects = name == "two_objects.ase" ? 2 : (name == "scene.ase" ? 3 : 1);
            // The path appears just as it was given on the command line, here with its folder.
            // scene.ase must report 3 objects and two_objects.ase 2; for every other file the
            // expected text is empty, so any warning at all fails.
            const std::string warning =
                objects > 1
                    ? "Warning: " + entry.path().string() + " holds " + std::to_string(objects) +
                          " objects; only the last one is converted (--list names "
                          "them, --all converts every one)\n"
                    : "";
            EXPECT_EQ(result.standardError, warning);
        }
    }
}

} // namespace
} // namespace tessarin::test
