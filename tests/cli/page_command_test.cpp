// The viewer page from the command line: the real binary makes it alone or beside the code and
// the picture, under the tool's rules for files, messages and exit status; its text names the
// file, the objects (as HTML text) and the counts, and it refers to nothing outside itself.
#include "tests/cli/expected_code.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = TESSARIN_EXAMPLES;
const std::string kPreviousContents = "made by hand, not by the program\n";

struct FixtureFile {
    std::string name;
    fs::path source; // empty: kPreviousContents
};

// The folder every case starts from: models, and a code file and a page that are there already.
const std::vector<FixtureFile> kFixture = {
    {"box.ase", kExamples / "cube.ase"},
    {"scene.ase", kExamples / "scene.ase"},
    {"keep.ase", kExamples / "cube.ase"},
    {"keep.cpp", {}},
    {"keep.html", {}},
};

std::string fixtureContents(const FixtureFile& file) {
    return file.source.empty() ? kPreviousContents : readFile(file.source);
}

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string between(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t from = text.find(start);
    if (from == std::string::npos) {
        return "(no " + start + ")";
    }
    const std::size_t to = text.find(end, from + start.size());
    return text.substr(from + start.size(), to - from - start.size());
}

// A page of the model: its title and counts as the page's text says them.
struct Page {
    std::string title;
    std::string objects;
    std::string vertices;
    std::string triangles;
};

const Page kBoxPage{"box.ase", "1", "8", "12"};
const Page kScenePage{"scene.ase", "3", "11", "7"};

void expectPage(const std::string& text, const Page& page, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(text.starts_with("<!doctype html>\n")) << text.substr(0, 80);
    EXPECT_TRUE(text.ends_with("</html>\n"));
    EXPECT_EQ(between(text, "<title>", "</title>"), page.title + " \u2013 Tessarin viewer");
    EXPECT_EQ(between(text, "<span id=\"object-count\">", "<"), page.objects);
    EXPECT_EQ(between(text, "<span id=\"vertex-count\">", "<"), page.vertices);
    EXPECT_EQ(between(text, "<span id=\"triangle-count\">", "<"), page.triangles);
    EXPECT_EQ(text.find('\r'), std::string::npos) << "the page's lines end with LF alone";
}

struct Code {
    std::string model;
    OutputKind kind = OutputKind::VertexArray;
    std::string wrap = {};
};

struct Made {
    std::string file;
    std::variant<Page, Code> contents;
};

struct PageCase {
    std::string title;
    std::vector<std::string> args;
    int status = 0;
    std::vector<std::string> errors = {};
    std::vector<Made> made = {};
    std::variant<std::monostate, Page, Code> printed = {};
    std::vector<std::string> replaced = {}; // fixture files the run replaces (--force)
};

std::string usageError(const std::string& problem) {
    return "tessarin: " + problem + " (see 'tessarin --help')";
}

std::vector<PageCase> pageCases() {
    return {
        // Pages, with code when -o or --wrap asks for it.
        {.title = "PageAloneMakesOnlyThePage",
         .args = {"--html", "box.html", "box.ase"},
         .made = {{"box.html", kBoxPage}}},
        {.title = "NamedOutputAddsTheCode",
         .args = {"-o", "box.cpp", "--html", "box.html", "-k", "3", "box.ase"},
         .made = {{"box.cpp", Code{"box.ase", OutputKind::IndexedVertexArray}},
                  {"box.html", kBoxPage}}},
        {.title = "WrapAddsTheCodeBesideTheInput",
         .args = {"--wrap", "drawBox", "--html=box.html", "box.ase"},
         .made = {{"box.cpp", Code{"box.ase", OutputKind::VertexArray, "drawBox"}},
                  {"box.html", kBoxPage}}},
        {.title = "EveryObjectOfTheScene",
         .args = {"--all", "--html", "scene.html", "scene.ase"},
         .errors = {"Note: scene.ase: normals built from smoothing groups in 3 of 3 objects"},
         .made = {{"scene.html", kScenePage}}},
        {.title = "PageToStandardOutput", .args = {"--html", "-", "box.ase"}, .printed = kBoxPage},
        {.title = "PageToStandardOutputCodeToFile",
         .args = {"--html", "-", "-o", "box.cpp", "box.ase"},
         .made = {{"box.cpp", Code{"box.ase"}}},
         .printed = kBoxPage},
        {.title = "CodeToStandardOutputPageToFile",
         .args = {"-o", "-", "--html", "box.html", "box.ase"},
         .made = {{"box.html", kBoxPage}},
         .printed = Code{"box.ase"}},
        {.title = "ForceReplacesAnExistingPage",
         .args = {"--force", "--html", "keep.html", "box.ase"},
         .made = {{"keep.html", kBoxPage}},
         .replaced = {"keep.html"}},

        // Failures: nothing is overwritten, and when one file cannot be made none is kept.
        {.title = "ExistingPageIsKept",
         .args = {"--html", "keep.html", "box.ase"},
         .status = 1,
         .errors = {"Error: file keep.html already exists",
                    "No Changes will be done to keep.html"}},
        {.title = "ExistingPageKeepsTheCodeFromBeingWritten",
         .args = {"-o", "box.cpp", "--html", "keep.html", "box.ase"},
         .status = 1,
         .errors = {"Error: file keep.html already exists",
                    "No Changes will be done to keep.html"}},
        {.title = "ExistingCodeKeepsThePageFromBeingMade",
         .args = {"--wrap", "drawIt", "--html", "new.html", "keep.ase"},
         .status = 1,
         .errors = {"Error: file keep.cpp already exists", "No Changes will be done to keep.cpp"}},
        {.title = "PageInAMissingFolder",
         .args = {"--html", "nowhere/box.html", "box.ase"},
         .status = 1,
         .errors = {"Error: couldn't create nowhere/box.html: No such file or directory",
                    "No Changes will be done to nowhere/box.html"}},
        {.title = "MissingInputMakesNoPage",
         .args = {"--html", "missing.html", "missing.ase"},
         .status = 1,
         .errors = {"Error: couldn't open missing.ase: No such file or directory"}},
        {.title = "AnObjectThatIsNotThereMakesNoPage",
         .args = {"--object", "Blue Cone", "--html", "scene.html", "scene.ase"},
         .status = 1,
         .errors = {"Error: scene.ase: no object named 'Blue Cone' (objects: #1 'Red "
                    "Pyramid', #2 'Two Tone Panel', #3 'Painted Triangle')"}},

        // Usage errors: one line, and nothing is made.
        {.title = "PageNamedAsTheCode",
         .args = {"-o", "box.out", "--html", "box.out", "box.ase"},
         .status = 2,
         .errors = {usageError("-o 'box.out' and --html 'box.out' name one file: give each "
                               "output a name of its own")}},
        {.title = "PageNamedAsThePicture",
         .args = {"--preview", "./view", "--html", "view", "box.ase"},
         .status = 2,
         .errors = {usageError("--preview './view' and --html 'view' name one file: give each "
                               "output a name of its own")}},
        {.title = "PageNamedAsTheInput",
         .args = {"--html", "box.ase", "box.ase"},
         .status = 2,
         .errors = {usageError(
             "--html 'box.ase' names the input 'box.ase': an output never replaces an input")}},
        {.title = "EmptyPageName",
         .args = {"--html=", "box.ase"},
         .status = 2,
         .errors = {usageError("option '--html' needs a file name")}},
        {.title = "PageNameMissing",
         .args = {"box.ase", "--html"},
         .status = 2,
         .errors = {usageError("option '--html' needs a value")}},
    };
}

std::string codeOf(const fs::path& folder, const Code& code) {
    return tessarin::test::expectedCode(folder / code.model, code.kind, code.wrap);
}

void expectContents(const std::string& text, const fs::path& folder,
                    const std::variant<Page, Code>& contents, const std::string& what) {
    if (const Page* page = std::get_if<Page>(&contents)) {
        expectPage(text, *page, what);
    } else {
        EXPECT_EQ(text, codeOf(folder, std::get<Code>(contents))) << what;
    }
}

void expectPageCommand(const PageCase& row) {
    SCOPED_TRACE(row.title);
    const TempDir folder;
    for (const FixtureFile& file : kFixture) {
        writeFile(folder / file.name, fixtureContents(file));
    }
    std::vector<std::string> expectedListing = listing(folder.path());
    for (const Made& file : row.made) {
        if (std::find(row.replaced.begin(), row.replaced.end(), file.file) == row.replaced.end()) {
            expectedListing.push_back(file.file);
        }
    }
    std::sort(expectedListing.begin(), expectedListing.end());

    const ProcessResult result = runProgram(TESSARIN_BINARY, row.args, "", folder.path());

    EXPECT_EQ(result.exitCode, row.status);
    std::string errors;
    for (const std::string& line : row.errors) {
        errors += line + "\n";
    }
    EXPECT_EQ(result.standardError, errors);
    if (const Page* page = std::get_if<Page>(&row.printed)) {
        expectPage(result.standardOutput, *page, "standard output");
    } else if (const Code* code = std::get_if<Code>(&row.printed)) {
        EXPECT_EQ(result.standardOutput, codeOf(folder.path(), *code));
    } else {
        EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_EQ(listing(folder.path()), expectedListing);
    for (const Made& file : row.made) {
        expectContents(readFile(folder / file.file), folder.path(), file.contents, file.file);
    }
    for (const FixtureFile& file : kFixture) {
        if (std::find(row.replaced.begin(), row.replaced.end(), file.name) == row.replaced.end()) {
            EXPECT_EQ(readFile(folder / file.name), fixtureContents(file)) << file.name;
        }
    }
}

TEST(PageCommand, OutputsMessagesStatusAndFolderMatchForEveryCommand) {
    for (const PageCase& row : pageCases()) {
        expectPageCommand(row);
    }
}

// The page's text of a scene, made from the example scene with its object names replaced.
std::string pageOfScene(const std::vector<std::string>& names) {
    std::string scene = readFile(kExamples / "scene.ase");
    const std::vector<std::string> old = {"\"Red Pyramid\"", "\"Two Tone Panel\"",
                                          "\"Painted Triangle\""};
    for (std::size_t i = 0; i < old.size(); ++i) {
        const std::size_t at = scene.find(old[i]);
        EXPECT_NE(at, std::string::npos);
        scene.replace(at, old[i].size(), "\"" + names[i] + "\"");
    }
    const TempDir folder;
    writeFile(folder / "scene.ase", scene);
    const ProcessResult result =
        runProgram(TESSARIN_BINARY, {"--all", "--html", "-", "scene.ase"}, "", folder.path());
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return result.standardOutput;
}

std::vector<std::string> listedNames(const std::string& page) {
    std::vector<std::string> names;
    const std::string start = "<span class=\"name\">";
    for (std::size_t at = page.find(start); at != std::string::npos;
         at = page.find(start, at + 1)) {
        const std::size_t from = at + start.size();
        names.push_back(page.substr(from, page.find("</span>", from) - from));
    }
    return names;
}

// The objects' names are the file's, as HTML text: what HTML gives a meaning to as references,
// control characters and bytes that are not UTF-8 as '?', UTF-8 as it is, and an object
// without a name by its number.
TEST(PageCommand, ObjectNamesAreTheFilesAsHtmlText) {
    const std::string page =
        pageOfScene({"<b>&'x'</b>", "\xE6\x97\xA5\xE6\x9C\xAC \x01\xFF\xC2\x85", ""});
    EXPECT_EQ(listedNames(page), (std::vector<std::string>{"&lt;b&gt;&amp;&#39;x&#39;&lt;/b&gt;",
                                                           "\xE6\x97\xA5\xE6\x9C\xAC ???", "#3"}));
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// The title and the heading name the input's file without its folder, as HTML text.
TEST(PageCommand, TitleNamesTheFileWithoutItsFolder) {
    const TempDir folder;
    fs::create_directory(folder / "models");
    writeFile(folder / "models" / "a&b.ase", readFile(kExamples / "cube.ase"));
    const ProcessResult result =
        runProgram(TESSARIN_BINARY, {"--html", "-", "models/a&b.ase"}, "", folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    expectPage(result.standardOutput, {"a&amp;b.ase", "1", "8", "12"}, "page");
    EXPECT_EQ(between(result.standardOutput, "<h1>", "</h1>"), "a&amp;b.ase");
    EXPECT_EQ(listedNames(result.standardOutput), std::vector<std::string>{"a&amp;b.ase"});
}

// Nothing of the page comes from elsewhere: no script, style, font, picture or data is named
// by an address, so it works from file:// with no network.
TEST(PageCommand, ThePageRefersToNothingOutsideItself) {
    const std::string page = pageOfScene({"Red Pyramid", "Two Tone Panel", "Painted Triangle"});
    for (const std::string refers : {"src=", "href=", "<link", "@import", "url(", "http:", "https:",
                                     "fetch(", "XMLHttpRequest", "import(", "<iframe", "<img"}) {
        EXPECT_EQ(page.find(refers), std::string::npos) << refers;
    }
    // The data is base64 in elements of its own, the viewer inline.
    EXPECT_NE(page.find("<script type=\"application/octet-stream\" class=\"tessarin-data\">"),
              std::string::npos);
    EXPECT_NE(page.find("<script type=\"application/json\" id=\"tessarin-scene\">"),
              std::string::npos);
}

// The page's lines end with LF alone whatever --lf says of the code's, and --lf still reaches
// the code beside it.
TEST(PageCommand, PageLinesEndWithLineFeedsWhateverTheCodesDo) {
    for (const bool lineFeeds : {false, true}) {
        SCOPED_TRACE(lineFeeds ? "--lf" : "CR LF");
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
        std::vector<std::string> arguments = {"-o", "box.cpp", "--html", "box.html", "box.ase"};
        if (lineFeeds) {
            arguments.emplace_back("--lf");
        }
        const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        expectPage(readFile(folder / "box.html"), kBoxPage, "page");
        EXPECT_EQ(readFile(folder / "box.cpp").find('\r') == std::string::npos, lineFeeds);
    }
}

// --animation gives the page its time slider and the sampled poses, alone or beside the code
// (which then needs --wrap) and the picture (which stays the rest pose); the page without it
// has neither.
TEST(PageCommand, AnimationGivesThePageItsTimeSlider) {
    const TempDir folder;
    writeFile(folder / "cube.ase", readFile(TESSARIN_ROTATING_CUBE));
    const std::vector<std::vector<std::string>> commands = {
        {"--all", "--animation", "--html", "alone.html", "cube.ase"},
        {"--all", "--animation", "--wrap", "w", "-o", "w.cpp", "--html", "coded.html", "cube.ase"},
        {"--all", "--animation", "--preview", "p.png", "--html", "pictured.html", "cube.ase"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[command.size() - 2]);
        const ProcessResult result = runProgram(TESSARIN_BINARY, command, "", folder.path());
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::string page = readFile(folder / command[command.size() - 2]);
        EXPECT_NE(page.find("<input type=\"range\" id=\"time\""), std::string::npos);
        EXPECT_EQ(between(page, "\"animation\":{\"start\":", "}"),
                  "0,\"end\":10,\"rate\":30,\"samples\":301,\"frameStep\":1");
        EXPECT_NE(page.find("\"poseCount\":301}"), std::string::npos) << "the cube turns";
    }
    EXPECT_NE(readFile(folder / "w.cpp").find("w_draw_at(double seconds"), std::string::npos);
    const ProcessResult still =
        runProgram(TESSARIN_BINARY, {"--all", "--html", "-", "cube.ase"}, "", folder.path());
    ASSERT_EQ(still.exitCode, 0) << still.standardError;
    EXPECT_EQ(still.standardOutput.find("id=\"time\""), std::string::npos);
    EXPECT_NE(still.standardOutput.find("\"animation\":null"), std::string::npos);
}

// The page of a large mesh is at most 1.5 times the gl33 unit of its bytes, in either kind.
TEST(PageCommand, PageIsSmallerThanTheBytesUnitOfTheSameMesh) {
    const TempDir folder;
    const ProcessResult made =
        runProgram(GENERATE_ASE_BINARY, {"40000", (folder / "torus.ase").string()}, "");
    ASSERT_EQ(made.exitCode, 0) << made.standardError;
    for (const std::string kind : {"2", "3"}) {
        SCOPED_TRACE("kind " + kind);
        const ProcessResult page = runProgram(
            TESSARIN_BINARY, {"-k", kind, "--html", "-", "torus.ase"}, "", folder.path());
        const ProcessResult unit = runProgram(TESSARIN_BINARY,
                                              {"-k", kind, "--target", "gl33", "--encoding",
                                               "bytes", "--wrap", "m", "-o", "-", "torus.ase"},
                                              "", folder.path());
        ASSERT_EQ(page.exitCode, 0) << page.standardError;
        ASSERT_EQ(unit.exitCode, 0) << unit.standardError;
        expectPage(page.standardOutput, {"torus.ase", "1", "20000", "40000"}, "page");
        EXPECT_LE(static_cast<double>(page.standardOutput.size()),
                  1.5 * static_cast<double>(unit.standardOutput.size()));
    }
}

// --- faults: each is reported, counts as a failure and leaves no file behind ----------------

// Under a file size limit the code fits and the page does not: the page is reported and
// removed, and the code with it.
TEST(PageCommandFaults, PageBeyondTheFileSizeLimitIsRemovedWithItsCode) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    ProcessOptions options;
    options.args = {TESSARIN_BINARY, "-o", "box.cpp", "--html", "box.html", "box.ase"};
    options.workingDirectory = folder.path();
    options.fileSizeLimit = 4096; // the code takes under 1 KiB, the page's viewer alone more
    const ProcessResult result = runProcess(options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "Error: couldn't write box.html: File too large\n");
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"box.ase"});
}

// Standard output that takes nothing (a full device): the page is lost, which is a failure, and
// the code file asked for beside it is not kept.
TEST(PageCommandFaults, PageToAFullStandardOutputIsAFailure) {
    for (const bool withCode : {false, true}) {
        SCOPED_TRACE(withCode ? "with code" : "page only");
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
        ProcessOptions options;
        options.args = {"/bin/sh",       "-c",     R"(exec "$0" "$@" >/dev/full)",
                        TESSARIN_BINARY, "--html", "-",
                        "box.ase"};
        if (withCode) {
            options.args.insert(options.args.end(), {"-o", "box.cpp"});
        }
        options.workingDirectory = folder.path();
        const ProcessResult result = runProcess(options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError,
                  "Error: couldn't write standard output: No space left on device\n");
        EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"box.ase"});
    }
}

} // namespace
} // namespace tessarin::test
