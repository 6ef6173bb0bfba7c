// The preview from the command line: the real binary draws a model into a PNG, alone or beside
// a conversion, under the tool's rules for files, messages and exit status.
#include "preview/png_writer.h"
#include "preview/preview_renderer.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/cli/expected_code.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = TESSARIN_EXAMPLES;
const std::string kPreviousContents = "made by hand, not by the program\n";

constexpr OutputKind kDisplayList = OutputKind::DisplayList;
constexpr OutputKind kVertexArray = OutputKind::VertexArray;
constexpr OutputKind kIndexed = OutputKind::IndexedVertexArray;

// The folder every case starts from: models, a file that is no model, and a code file and a
// picture that are already there.
struct FixtureFile {
    std::string name;
    fs::path source; // empty: kPreviousContents
};

const std::vector<FixtureFile> kFixture = {
    {"box.ase", kExamples / "cube.ase"},
    {"ball.ase", kExamples / "sphere.ase"},
    {"flat.ase", kExamples / "flat_first_face.ase"},
    {"two.ase", kExamples / "two_objects.ase"},
    {"keep.ase", kExamples / "cube.ase"},
    {"keep.cpp", {}},
    {"keep.png", {}},
    {"notes.txt", kExamples / "cube.ase"},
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

std::string linesOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// What --preview prints about the cube before it draws it.
const std::string kCubeFacts =
    "Note: box.ase has no normals; the code sends none, so OpenGL lights every corner with "
    "one current normal and the picture is flat, as the code draws it\n"
    "Bounding box of box.ase after the axis turn: x -1 to 1, y 0 to 2, z -1 to 1\n";

// The lines a preview prints about its model (a note on missing normals, the bounding box) are
// checked by PreviewFacts; the table checks every other line exactly.
std::string withoutPreviewFacts(const std::string& errors) {
    std::string kept;
    std::size_t start = 0;
    while (start < errors.size()) {
        const std::size_t end = errors.find('\n', start);
        const std::size_t next = end == std::string::npos ? errors.size() : end + 1;
        const std::string_view line(errors.data() + start, next - start);
        if (!line.starts_with("Note: ") && !line.starts_with("Bounding box of ")) {
            kept += line;
        }
        start = next;
    }
    return kept;
}

std::string usageError(const std::string& problem) {
    return "tessarin: " + problem + " (see 'tessarin --help')";
}

Mesh readModel(const fs::path& model) {
    const std::string bytes = readFile(model);
    TextSource source{std::string_view(bytes)};
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

PreviewOptions viewsOfSide(int side) {
    PreviewOptions options;
    options.viewWidth = side;
    options.viewHeight = side;
    return options;
}

// A picture the program must make: the model read in-process and drawn by the renderer.
struct Picture {
    std::string model; // a fixture name
    OutputKind kind = kVertexArray;
    int side = 512;
};

Image expectedImage(const fs::path& folder, const Picture& picture) {
    return renderPreview(readModel(folder / picture.model), picture.kind,
                         viewsOfSide(picture.side));
}

std::string expectedText(const fs::path& folder, const Picture& picture) {
    const std::vector<std::uint8_t> png = encodePng(expectedImage(folder, picture));
    return {png.begin(), png.end()};
}

// Code the program must write.
struct Code {
    std::string model; // a fixture name
    OutputKind kind = kVertexArray;
    std::string wrap = {};
};

std::string expectedText(const fs::path& folder, const Code& code) {
    return expectedCode(folder / code.model, code.kind, code.wrap);
}

std::string expectedText(const fs::path&, std::monostate) {
    return "";
}

struct Made {
    std::string file;
    std::variant<Picture, Code> contents;
};

struct PreviewCase {
    std::string title;
    std::vector<std::string> args;
    int status = 0;
    std::vector<std::string> errors = {};                     // standard error, line by line
    std::vector<Made> made = {};                              // what the run adds to the folder
    std::variant<std::monostate, Picture, Code> printed = {}; // standard output
};

std::vector<PreviewCase> sizeRefusals() {
    std::vector<PreviewCase> cases;
    for (const std::string size : {"0", "4097", "-3", "+5", " 5", "12px", "1e2", "0x10", ""}) {
        cases.push_back(
            {.title = "PreviewSizeRefused '" + size + "'",
             .args = {"--preview", "box.png", "--preview-size=" + size, "box.ase"},
             .status = 2,
             .errors = {usageError("--preview-size needs a number of pixels from 1 to 4096, not '" +
                                   size + "'")}});
    }
    return cases;
}

std::vector<PreviewCase> previewCases() {
    const std::string twoObjects = "Warning: two.ase holds 2 objects; only the last one is "
                                   "converted (--list names them, --all converts every one)";
    std::vector<PreviewCase> cases = {
        // Pictures, with code when -o or --wrap asks for it.
        {.title = "PreviewAloneMakesOnlyThePicture",
         .args = {"--preview", "box.png", "box.ase"},
         .made = {{"box.png", Picture{"box.ase"}}}},
        {.title = "KindChoosesTheNormalsOfThePicture",
         .args = {"-k", "1", "--preview=flat.png", "--preview-size", "40", "flat.ase"},
         .made = {{"flat.png", Picture{"flat.ase", kDisplayList, 40}}}},
        {.title = "SmallestPicture",
         .args = {"--preview", "tiny.png", "--preview-size", "1", "box.ase"},
         .made = {{"tiny.png", Picture{"box.ase", kVertexArray, 1}}}},
        {.title = "NamedOutputAddsTheCode",
         .args = {"-o", "ball.cpp", "--preview", "ball.png", "-k", "3", "--preview-size=48",
                  "ball.ase"},
         .made = {{"ball.cpp", Code{"ball.ase", kIndexed}},
                  {"ball.png", Picture{"ball.ase", kIndexed, 48}}}},
        {.title = "WrapAddsTheCodeBesideTheInput",
         .args = {"--wrap", "drawBox", "--preview", "box.png", "--preview-size", "32", "box.ase"},
         .made = {{"box.cpp", Code{"box.ase", kVertexArray, "drawBox"}},
                  {"box.png", Picture{"box.ase", kVertexArray, 32}}}},
        {.title = "CodeToStandardOutputPictureToFile",
         .args = {"-o", "-", "--preview", "box.png", "--preview-size", "32", "box.ase"},
         .made = {{"box.png", Picture{"box.ase", kVertexArray, 32}}},
         .printed = Code{"box.ase"}},
        {.title = "PictureToStandardOutput",
         .args = {"--preview", "-", "--preview-size", "24", "-k", "1", "flat.ase"},
         .printed = Picture{"flat.ase", kDisplayList, 24}},
        {.title = "PictureToStandardOutputCodeToFile",
         .args = {"--preview", "-", "-o", "box.cpp", "--preview-size", "24", "box.ase"},
         .made = {{"box.cpp", Code{"box.ase"}}},
         .printed = Picture{"box.ase", kVertexArray, 24}},
        {.title = "LastObjectIsDrawnAndWarnedAbout",
         .args = {"--preview", "two.png", "--preview-size", "32", "two.ase"},
         .errors = {twoObjects},
         .made = {{"two.png", Picture{"two.ase", kVertexArray, 32}}}},

        // Failures: nothing is overwritten, and when one of the two files cannot be made,
        // neither is kept.
        {.title = "ExistingPictureIsKept",
         .args = {"--preview", "keep.png", "box.ase"},
         .status = 1,
         .errors = {"Error: file keep.png already exists", "No Changes will be done to keep.png"}},
        {.title = "ExistingPictureKeepsTheCodeFromBeingWritten",
         .args = {"-o", "box.cpp", "--preview", "keep.png", "box.ase"},
         .status = 1,
         .errors = {"Error: file keep.png already exists", "No Changes will be done to keep.png"}},
        {.title = "ExistingCodeKeepsThePictureFromBeingMade",
         .args = {"--wrap", "drawIt", "--preview", "keep_new.png", "keep.ase"},
         .status = 1,
         .errors = {"Error: file keep.cpp already exists", "No Changes will be done to keep.cpp"}},
        {.title = "PictureNamedAsTheCodeLeavesNeither",
         .args = {"-o", "box.out", "--preview", "box.out", "box.ase"},
         .status = 2,
         .errors = {usageError("-o 'box.out' and --preview 'box.out' name one file: give each "
                               "output a name of its own")}},
        {.title = "PictureNamedAsTheInput",
         .args = {"--preview", "box.ase", "box.ase"},
         .status = 2,
         .errors = {usageError("--preview 'box.ase' names the input 'box.ase': an output never "
                               "replaces an input")}},
        {.title = "PictureInAMissingFolder",
         .args = {"--preview", "nowhere/box.png", "box.ase"},
         .status = 1,
         .errors = {"Error: couldn't create nowhere/box.png: No such file or directory",
                    "No Changes will be done to nowhere/box.png"}},
        {.title = "MissingInputMakesNoPicture",
         .args = {"--preview", "missing.png", "missing.ase"},
         .status = 1,
         .errors = {"Error: couldn't open missing.ase: No such file or directory"}},
        {.title = "WrongExtensionMakesNoPicture",
         .args = {"--preview", "notes.png", "notes.txt"},
         .status = 1,
         .errors = {"Error: The file notes.txt MUST have the ASE extension"}},

        // Usage errors: one line, and nothing is made.
        {.title = "SeveralInputs",
         .args = {"--preview", "p.png", "box.ase", "ball.ase"},
         .status = 2,
         .errors = {usageError("--preview draws the mesh of one input, but 2 were given")}},
        {.title = "EmptyPictureName",
         .args = {"--preview=", "box.ase"},
         .status = 2,
         .errors = {usageError("option '--preview' needs a file name")}},
        {.title = "PictureNameMissing",
         .args = {"box.ase", "--preview"},
         .status = 2,
         .errors = {usageError("option '--preview' needs a value")}},
        {.title = "PreviewSizeWithoutPreview",
         .args = {"--preview-size", "64", "box.ase"},
         .status = 2,
         .errors = {usageError(
             "--preview-size sizes the picture of --preview, which is not given")}},
        {.title = "BothOnStandardOutput",
         .args = {"-o", "-", "--preview", "-", "box.ase"},
         .status = 2,
         .errors = {usageError("-o - and --preview - cannot both write to standard output")}},
    };
    const std::vector<PreviewCase> refusals = sizeRefusals();
    cases.insert(cases.end(), refusals.begin(), refusals.end());
    return cases;
}

// Long outputs: on a difference, say where it starts rather than print both.
void expectSameBytes(const std::string& actual, const std::string& expected,
                     const std::string& what) {
    if (actual == expected) {
        return;
    }
    const auto [differs, unused] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    ADD_FAILURE() << what << " differs at byte " << (differs - actual.begin()) << " of "
                  << actual.size() << " (expected " << expected.size() << ")";
}

void expectPreviewCommand(const PreviewCase& row) {
    SCOPED_TRACE(row.title);
    const TempDir folder;
    for (const FixtureFile& file : kFixture) {
        writeFile(folder / file.name, fixtureContents(file));
    }
    std::vector<std::string> expectedListing = listing(folder.path());
    for (const Made& file : row.made) {
        expectedListing.push_back(file.file);
    }
    std::sort(expectedListing.begin(), expectedListing.end());

    const ProcessResult result = runProgram(TESSARIN_BINARY, row.args, "", folder.path());

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, row.status);
    EXPECT_EQ(withoutPreviewFacts(result.standardError), linesOf(row.errors));
    const std::string printed = std::visit(
        [&folder](const auto& what) { return expectedText(folder.path(), what); }, row.printed);
    expectSameBytes(result.standardOutput, printed, "standard output");
    EXPECT_EQ(listing(folder.path()), expectedListing);
    for (const Made& file : row.made) {
        const std::string expected =
            std::visit([&folder](const auto& what) { return expectedText(folder.path(), what); },
                       file.contents);
        expectSameBytes(readFile(folder / file.file), expected, file.file);
    }
    for (const FixtureFile& file : kFixture) {
        EXPECT_EQ(readFile(folder / file.name), fixtureContents(file)) << file.name;
    }
}

TEST(PreviewCommand, OutputsMessagesStatusAndFolderMatchForEveryCommand) {
    for (const PreviewCase& row : previewCases()) {
        expectPreviewCommand(row);
    }
}

// The kind row above can only catch a kind that is not passed on if the kinds differ in the
// picture: this model's first face has no smoothing group, so kind 1 shades it flat.
TEST(PreviewCommand, KindRowDrawsAPictureOnlyItsKindMakes) {
    const Mesh mesh = readModel(kExamples / "flat_first_face.ase");
    EXPECT_NE(renderPreview(mesh, kDisplayList, viewsOfSide(40)).rgba,
              renderPreview(mesh, kVertexArray, viewsOfSide(40)).rgba);
}

// The split indexed code gives every corner its own normal, as the vertex arrays do: its picture
// is theirs, not the plain indexed kind's (which differs on this model's shared corners).
TEST(PreviewCommand, SplitIndexedKindIsDrawnLikeTheVertexArrays) {
    const TempDir folder;
    fs::copy_file(kExamples / "sphere.ase", folder / "ball.ase");
    const auto picture = [&](const std::string& name, std::vector<std::string> kindArgs) {
        std::vector<std::string> args = {"--preview", name, "--preview-size", "40"};
        args.insert(args.end(), kindArgs.begin(), kindArgs.end());
        args.emplace_back("ball.ase");
        const ProcessResult result = runProgram(TESSARIN_BINARY, args, "", folder.path());
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        return readFile(folder / name);
    };
    const std::string split = picture("split.png", {"-k", "indexed", "--split"});
    EXPECT_EQ(split, picture("arrays.png", {"-k", "vertex-array"}));
    EXPECT_NE(split, picture("indexed.png", {"-k", "indexed"}));
}

// --- the written file, read by an independent decoder ---------------------------------------

// The pixels of a PNG file as Python's zlib and a few lines of chunk parsing read them, after
// checking every chunk's CRC-32, the header, the Adler-32 and the size.
struct Decoded {
    bool ok = false;
    std::string report;
    std::vector<std::uint8_t> rgba;
};

Decoded decodeIndependently(const fs::path& png, int width, int height) {
    const TempDir scratch;
    const fs::path raw = scratch / "pixels.raw";
    const ProcessResult result =
        runProgram(TESSARIN_PYTHON,
                   {TESSARIN_PNG_CHECK, png.string(), std::to_string(width), std::to_string(height),
                    "--pixels", raw.string()},
                   "");
    Decoded decoded;
    decoded.report = result.standardOutput + result.standardError;
    decoded.ok = result.exitCode == 0 && result.standardOutput == "ok\n" && fs::exists(raw);
    if (decoded.ok) {
        const std::string bytes = readFile(raw);
        decoded.rgba.assign(bytes.begin(), bytes.end());
    }
    return decoded;
}

bool isBackground(const std::uint8_t* pixel) {
    const BackgroundColour background;
    return pixel[0] == background.red && pixel[1] == background.green &&
           pixel[2] == background.blue;
}

struct Coverage {
    int covered = 0;
    int tinted = 0; // covered in the strongly red back-face colour
};

Coverage coverageOf(const std::vector<std::uint8_t>& rgba) {
    Coverage coverage;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint8_t* pixel = rgba.data() + i;
        if (isBackground(pixel)) {
            continue;
        }
        ++coverage.covered;
        coverage.tinted += pixel[0] > pixel[1] + 40 ? 1 : 0;
    }
    return coverage;
}

TEST(PreviewCommand, PictureOpensInAnIndependentDecoderWithTheRenderedPixels) {
    const TempDir folder;
    writeFile(folder / "ball.ase", readFile(kExamples / "sphere.ase"));
    const ProcessResult result = runProgram(
        TESSARIN_BINARY, {"--preview", "ball.png", "--preview-size", "40", "-k", "3", "ball.ase"},
        "", folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.standardError;

    const Decoded decoded = decodeIndependently(folder / "ball.png", 80, 40);
    ASSERT_TRUE(decoded.ok) << decoded.report;
    EXPECT_EQ(decoded.rgba, expectedImage(folder.path(), {"ball.ase", kIndexed, 40}).rgba);
    EXPECT_GT(coverageOf(decoded.rgba).covered, 2 * 20 * 20) << "both views show the ball";
}

TEST(PreviewCommand, BoxOfAFlatModelHasNoNegativeZero) {
    const TempDir folder;
    writeFile(folder / "flat.ase", "*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n"
                                   "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n"
                                   "*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 0 1\n}\n"
                                   "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n}\n}\n");
    const ProcessResult result =
        runProgram(TESSARIN_BINARY, {"--preview", "flat.png", "flat.ase"}, "", folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_NE(result.standardError.find(
                  "Bounding box of flat.ase after the axis turn: x 0 to 1, y 0 to 1, z 0 to 0\n"),
              std::string::npos)
        << result.standardError;
}

std::string negated(const std::string& number) {
    return number.starts_with('-') ? number.substr(1) : "-" + number;
}

// The model with every face and vertex normal turned inward, its winding kept.
std::string withInwardNormals(const std::string& model) {
    std::istringstream lines(model);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, index, x, y, z;
        words >> keyword >> index >> x >> y >> z;
        if (keyword == "*MESH_FACENORMAL" || keyword == "*MESH_VERTEXNORMAL") {
            line = keyword + " " + index + " " + negated(x) + " " + negated(y) + " " + negated(z);
        }
        result += line + "\n";
    }
    return result;
}

TEST(PreviewCommand, InwardNormalsShowTheBackFaceTintInTheWrittenFile) {
    const TempDir folder;
    const std::string sphere = readFile(kExamples / "sphere.ase");
    writeFile(folder / "outward.ase", sphere);
    writeFile(folder / "inward.ase", withInwardNormals(sphere));
    ASSERT_NE(readFile(folder / "inward.ase"), sphere);
    for (const std::string name : {"outward", "inward"}) {
        SCOPED_TRACE(name);
        const ProcessResult result = runProgram(
            TESSARIN_BINARY, {"--preview", name + ".png", "--preview-size", "48", name + ".ase"},
            "", folder.path());
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const Decoded decoded = decodeIndependently(folder / (name + ".png"), 96, 48);
        ASSERT_TRUE(decoded.ok) << decoded.report;
        const Coverage coverage = coverageOf(decoded.rgba);
        EXPECT_GT(coverage.covered, 2 * 24 * 24);
        if (name == "outward") {
            EXPECT_EQ(coverage.tinted, 0);
        } else {
            EXPECT_EQ(coverage.tinted, coverage.covered);
        }
    }
}

// The pixels of each hue in a picture: red, green or blue well above the other two channels, and
// the wireframe scene's (0.1, 0.6, 0.9), blue above green above red.
struct Hues {
    int red = 0;
    int green = 0;
    int blue = 0;
    int skyBlue = 0;
};

Hues huesOf(const std::vector<std::uint8_t>& rgba) {
    Hues hues;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int r = rgba[i];
        const int g = rgba[i + 1];
        const int b = rgba[i + 2];
        if (isBackground(rgba.data() + i)) {
            continue;
        }
        hues.red += r > g + 40 && r > b + 40 ? 1 : 0;
        hues.green += g > r + 40 && g > b + 40 ? 1 : 0;
        hues.blue += b > r + 40 && b > g + 40 && g < b / 2 ? 1 : 0;
        hues.skyBlue += b > g + 10 && g > r * 3 && r > 0 ? 1 : 0;
    }
    return hues;
}

// The picture is drawn in the colours the code draws: the example scene's materials (the red
// pyramid, the panel's green and blue halves) and vertex colours, the wireframe colour of an
// object without a material; without the materials only the vertex colours stay.
TEST(PreviewCommand, ThePictureShowsTheColoursTheCodeDraws) {
    const TempDir folder;
    writeFile(folder / "scene.ase", readFile(kExamples / "scene.ase"));
    writeFile(folder / "wire.ase", readFile(TESSARIN_WIREFRAME_SCENE));
    const auto picture = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(),
                         {"--preview", "p.png", "--preview-size", "96", "--force"});
        const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        const Decoded decoded = decodeIndependently(folder / "p.png", 192, 96);
        EXPECT_TRUE(decoded.ok) << decoded.report;
        return huesOf(decoded.rgba);
    };
    const Hues all = picture({"--all", "scene.ase"});
    EXPECT_GT(all.red, 400) << "the pyramid's red and the painted triangle's";
    EXPECT_GT(all.green, 100);
    EXPECT_GT(all.blue, 100);
    const Hues bare = picture({"--all", "--no-materials", "scene.ase"});
    EXPECT_LT(bare.red, all.red / 2) << "the pyramid is not red without its material";
    EXPECT_GT(bare.green, 0) << "the painted triangle keeps its vertex colours";
    // The classic mesh (the last object) has no colours: the code sets none.
    const Hues classic = picture({"scene.ase"});
    EXPECT_EQ(classic.red + classic.green + classic.blue, 0);
    const Hues wire = picture({"--all", "wire.ase"});
    EXPECT_GT(wire.skyBlue, 400) << "the object without a material in its wireframe colour";
    EXPECT_GT(wire.red, 400) << "the one with a material in its material's";
}

// --- faults: each is reported, counts as a failure and leaves no file behind ----------------

// Under a file size limit the code fits and the picture does not: the picture is reported and
// removed, and the code with it.
TEST(PreviewCommandFaults, PictureBeyondTheFileSizeLimitIsRemovedWithItsCode) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    ProcessOptions options;
    options.args = {TESSARIN_BINARY,  "-o", "box.cpp", "--preview", "box.png",
                    "--preview-size", "64", "box.ase"};
    options.workingDirectory = folder.path();
    options.fileSizeLimit = 16384; // the code takes under 1 KiB, the picture 32 KiB
    const ProcessResult result = runProcess(options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, kCubeFacts + "Error: couldn't write box.png: File too large\n");
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"box.ase"});
}

// Standard output that takes nothing (a full device): the picture is lost, which is a failure,
// and the code file asked for beside it is not kept.
TEST(PreviewCommandFaults, PictureToAFullStandardOutputIsAFailure) {
    for (const bool withCode : {false, true}) {
        SCOPED_TRACE(withCode ? "with code" : "picture only");
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
        ProcessOptions options;
        options.args = {"/bin/sh",       "-c",        R"(exec "$0" "$@" >/dev/full)",
                        TESSARIN_BINARY, "--preview", "-",
                        "box.ase"};
        if (withCode) {
            options.args.insert(options.args.end(), {"-o", "box.cpp"});
        }
        options.workingDirectory = folder.path();
        const ProcessResult result = runProcess(options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError,
                  kCubeFacts + "Error: couldn't write standard output: No space left on device\n");
        EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"box.ase"});
    }
}

// Reading /proc/self/mem at its start fails with an I/O error: the input opens but cannot be
// read, so the picture created for it is removed.
TEST(PreviewCommandFaults, UnreadableInputLeavesNoPicture) {
    const TempDir folder;
    fs::create_symlink("/proc/self/mem", folder / "bad.ase");
    const ProcessResult result =
        runProgram(TESSARIN_BINARY, {"--preview", "bad.png", "bad.ase"}, "", folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "Error: couldn't read bad.ase: Input/output error\n");
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"bad.ase"});
}

} // namespace
} // namespace tessarin::test
