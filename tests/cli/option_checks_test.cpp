// Command-line checks and options a script relies on: an input without a mesh is refused
// unless --allow-empty, a file cut inside a list is warned about, and --lf ends the code's
// lines with LF alone. The real binary, in a
// folder of its own.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// The example models are only read from here. Each test writes a copy into its own temporary
// folder, mostly under a name such as box.ase, so the outputs land in that folder and the expected
// messages can name the copy whatever model it holds.
const fs::path kExamples = TESSARIN_EXAMPLES;

// The folder becomes the program's working directory, so tests pass bare file names, and the
// messages they compare hold bare names too. The input text comes last here, while runProgram
// takes it before the folder. With no arguments at all the binary starts its dialogue, which reads
// its answers from standardInput.
ProcessResult runTessarin(const std::vector<std::string>& arguments, const fs::path& folder,
                          const std::string& standardInput = {}) {
    return runProgram(TESSARIN_BINARY, arguments, standardInput, folder);
}

// Inputs that give no face to draw.
const struct {
    const char* title;
    // Written out as none.ase. The last entry declares a mesh with one vertex and MESH_NUMFACES 0,
    // so the refusal has to depend on there being faces, not on a mesh block being present.
    std::string text;
} kMeshless[] = {
    {"empty file", ""},
    {"words that are no model", "hello world\n"},
    {"header alone", "*3DSMAX_ASCIIEXPORT\t200\r\n*COMMENT \"made by hand\"\r\n"},
    {"vertices without faces", "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 0\n"
                               "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 1.0 2.0 3.0\n}\n}\n}\n"},
};

// Runs each meshless input with each request, 4 times 6 runs, every one in a fresh folder so that
// no run can see another's output.
TEST(MeshlessInput, IsRefusedOnTheCommandLineAndWritesNothing) {
    const struct {
        const char* title;
        // Placed before the input name on the command line. An empty list is the plain call, whose
        // output goes to none.cpp beside the input.
        std::vector<std::string> options;
    } requests[] = {
        {"beside the input", {}},
        {"indexed, wrapped", {"-k", "3", "--wrap", "drawIt"}},
        {"standard output", {"-o", "-"}},
        {"named output", {"-o", "named.cpp"}},
        {"preview alone", {"--preview", "picture.png"}},
        {"preview and code", {"--preview", "picture.png", "-o", "named.cpp"}},
    };
    for (const auto& input : kMeshless) {
        for (const auto& request : requests) {
            SCOPED_TRACE(std::string(input.title) + ", " + request.title);
            const TempDir folder;
            writeFile(folder / "none.ase", input.text);
            std::vector<std::string> arguments = request.options;
            arguments.emplace_back("none.ase");
            const ProcessResult result = runTessarin(arguments, folder.path());
            EXPECT_EQ(result.exitCode, 1);
            // Compared as a whole, not searched: a request for both a picture and code must still
            // report the missing mesh just once.
            EXPECT_EQ(result.standardError, "Error: none.ase holds no mesh\n");
            EXPECT_EQ(result.standardOutput, "");
            // These three names cover every file the requests above could make: the default
            // output, the -o name and the picture. A request with another output name needs its
            // own check here.
            EXPECT_FALSE(fs::exists(folder / "none.cpp"));
            EXPECT_FALSE(fs::exists(folder / "named.cpp"));
            EXPECT_FALSE(fs::exists(folder / "picture.png"));
        }
    }
}

// The meshless file comes first on purpose: box.cpp can only appear if the program goes on after a
// refusal. The exit code still has to be 1, so a script sees that one of the inputs failed.
TEST(MeshlessInput, OtherFilesOfTheSameCallAreStillConverted) {
    const TempDir folder;
    writeFile(folder / "none.ase", "");
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    const ProcessResult result = runTessarin({"none.ase", "box.ase"}, folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "Error: none.ase holds no mesh\n");
    EXPECT_TRUE(fs::is_regular_file(folder / "box.cpp"));
    EXPECT_FALSE(fs::exists(folder / "none.cpp"));
}

TEST(MeshlessInput, AllowEmptyConvertsItAsTheDialogueDoes) {
    for (const auto& input : kMeshless) {
        SCOPED_TRACE(input.title);
        const TempDir folder;
        writeFile(folder / "none.ase", input.text);
        // The two input lines answer the dialogue: the file name, then the choice 2. Its output is
        // the reference that the --allow-empty run must match byte for byte.
        const ProcessResult dialogue = runTessarin({}, folder.path(), "none.ase\n2\n");
        EXPECT_EQ(dialogue.exitCode, 0);
        ASSERT_TRUE(fs::is_regular_file(folder / "none.cpp")) << "the dialogue is unchanged";
        const std::string fromDialogue = readFile(folder / "none.cpp");
        // The second run writes to the same name, and without --force an existing output is
        // refused, so the dialogue's file has to go first.
        fs::remove(folder / "none.cpp");

        const ProcessResult allowed = runTessarin({"--allow-empty", "none.ase"}, folder.path());
        EXPECT_EQ(allowed.exitCode, 0);
        EXPECT_EQ(allowed.standardError, "");
        ASSERT_TRUE(fs::is_regular_file(folder / "none.cpp"));
        EXPECT_EQ(readFile(folder / "none.cpp"), fromDialogue);
    }
}

// The cube's text up to and including the line of face number last.
std::string cubeCutAfterFace(int last) {
    // Faces are numbered from 0, so the cut is found by looking for the line of face last + 1. For
    // last = 7 that is face 8, and faces 0 to 7 stay, 8 entries. The cube has 12 faces, so last
    // must be at most 10; beyond that there is no following face to find.
    const std::string cube = readFile(kExamples / "cube.ase");
    const std::string line = "*MESH_FACE   " + std::to_string(last + 1) + ":";
    const std::string shorter = "*MESH_FACE    " + std::to_string(last + 1) + ":";
    // The number is padded in the file, so the face is looked for with four spaces before it and,
    // failing that, with three.
    std::size_t at = cube.find(shorter);
    if (at == std::string::npos) {
        at = cube.find(line);
    }
    // Goes back to the line break before the found face and keeps that break. The text then ends
    // after a complete entry, which makes the number of whole entries exactly last + 1.
    return cube.substr(0, cube.rfind('\n', at) + 1);
}

TEST(CutInput, WarnsNamingTheListAndBothNumbers) {
    const struct {
        // Counted from 0, while the warning counts entries: 7 gives "8 of its 12", 0 gives "1 of
        // its 12". The wording stays "entries are" for a single one as well.
        int lastWholeFace;
        const char* warning;
    } cases[] = {
        {7, "Warning: cut.ase ends inside *MESH_FACE_LIST: 8 of its 12 entries are whole\n"},
        {0, "Warning: cut.ase ends inside *MESH_FACE_LIST: 1 of its 12 entries are whole\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.warning);
        const TempDir folder;
        writeFile(folder / "cut.ase", cubeCutAfterFace(row.lastWholeFace));
        const ProcessResult result = runTessarin({"-o", "-", "cut.ase"}, folder.path());
        EXPECT_EQ(result.exitCode, 0) << "a cut file still converts";
        // With -o - the code goes to standard output, so standard error must hold the warning and
        // nothing else.
        EXPECT_EQ(result.standardError, row.warning);

        const ProcessResult dialogue = runTessarin({}, folder.path(), "cut.ase\n1\n");
        EXPECT_EQ(dialogue.standardOutput.find("Warning"), std::string::npos)
            << "the dialogue's words are unchanged";
    }
}

// The counterpart of the cut cases: the same cube, uncut, must leave standard error empty, so the
// warning cannot come from the model itself.
TEST(CutInput, AWholeFileGivesNoWarning) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    const ProcessResult result = runTessarin({"-o", "-", "box.ase"}, folder.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, "");
}

// Every entry of the folder, so a left-over hidden file is seen.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order. Sorting lets two listings be compared directly,
    // and means that a literal list in a test must be in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

// A marker that differs from the generated code, so reading it back tells a kept file from a
// replaced one.
const std::string kOldCode = "// the old code\r\n";

TEST(ForceOption, ReplacesAnExistingOutputWithTheCompleteNewOne) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    // The reference for all the cases below. None of them passes -k or another option that changes
    // the code, so each must write exactly this text; a case with such an option would need a
    // reference of its own.
    const std::string fresh = runTessarin({"-o", "-", "box.ase"}, folder.path()).standardOutput;
    ASSERT_FALSE(fresh.empty());
    const struct {
        const char* title;
        std::vector<std::string> arguments;
        const char* output;
    } cases[] = {
        {"beside the input", {"--force", "box.ase"}, "box.cpp"},
        {"named output", {"--force", "-o", "named.cpp", "box.ase"}, "named.cpp"},
        {"with a picture",
         {"--force", "--preview", "box.png", "-o", "box.cpp", "box.ase"},
         "box.cpp"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        writeFile(folder / row.output, kOldCode);
        // Written for every case, so that the picture is already in the listing taken next.
        // Otherwise the case with --preview would add a name and the comparison of listings would
        // fail for the wrong reason.
        writeFile(folder / "box.png", "old picture");
        const std::vector<std::string> before = entriesOf(folder.path());
        const ProcessResult result = runTessarin(row.arguments, folder.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.standardError.find("Error"), std::string::npos) << result.standardError;
        EXPECT_TRUE(readFile(folder / row.output) == fresh) << "not the new code";
        EXPECT_EQ(entriesOf(folder.path()), before) << "nothing left beside it";
        fs::remove(folder / row.output);
    }
    writeFile(folder / "box.png", "old picture");
    ASSERT_EQ(runTessarin({"--force", "--preview", "box.png", "box.ase"}, folder.path()).exitCode,
              0);
    // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends before the P,
    // which is no hex digit.
    EXPECT_TRUE(readFile(folder / "box.png").starts_with("\x89PNG")) << "the picture is new";
}

// Both failures must leave the old box.cpp byte for byte and no extra file beside it. One strikes
// while the code is being written, the other before there is any code to write.
TEST(ForceOption, KeepsTheOldFileWhenTheNewOneCannotBeCompleted) {
    const struct {
        const char* title;
        std::string input;
        // In bytes, or nullopt for no limit. The sphere's code must be longer than the 4096 used
        // here, or the write would succeed and the case would test nothing.
        std::optional<long> fileSizeLimit;
        std::string error;
    } cases[] = {
        {"a size limit cuts the write", readFile(kExamples / "sphere.ase"), 4096,
         "Error: couldn't write box.cpp: File too large\n"},
        {"an input without a mesh", "", std::nullopt, "Error: box.ase holds no mesh\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        const TempDir folder;
        writeFile(folder / "box.ase", row.input);
        writeFile(folder / "box.cpp", kOldCode);
        // The process is set up by hand because the file size limit is a field of ProcessOptions.
        // Here the program itself is the first entry of args, whereas runProgram takes it as a
        // separate parameter.
        ProcessOptions options;
        options.args = {TESSARIN_BINARY, "--force", "box.ase"};
        options.workingDirectory = folder.path();
        options.fileSizeLimit = row.fileSizeLimit;
        const ProcessResult result = runProcess(options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError, row.error);
        EXPECT_EQ(readFile(folder / "box.cpp"), kOldCode);
        EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"box.ase", "box.cpp"}));
    }
}

TEST(ForceOption, ReplacesALinkItselfAndLeavesAFolderAlone) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    writeFile(folder / "target.txt", kOldCode);
    // The link's target is relative, so it resolves within the test folder, to target.txt. Writing
    // through the link would change that file; the checks below demand that the link gives way to
    // a regular file instead.
    fs::create_symlink("target.txt", folder / "box.cpp");
    ASSERT_EQ(runTessarin({"--force", "box.ase"}, folder.path()).exitCode, 0);
    EXPECT_FALSE(fs::is_symlink(folder / "box.cpp"));
    EXPECT_TRUE(fs::is_regular_file(folder / "box.cpp"));
    EXPECT_EQ(readFile(folder / "target.txt"), kOldCode) << "what the link named is untouched";

    // The second half reuses the name for a folder, which --force must not replace. target.txt is
    // still there from the first half and therefore appears in the final listing.
    fs::remove(folder / "box.cpp");
    fs::create_directory(folder / "box.cpp");
    const ProcessResult refused = runTessarin({"--force", "box.ase"}, folder.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.standardError, "Error: couldn't create box.cpp: Is a directory\n"
                                     "No Changes will be done to box.cpp\n");
    EXPECT_TRUE(fs::is_directory(folder / "box.cpp"));
    EXPECT_EQ(entriesOf(folder.path()),
              (std::vector<std::string>{"box.ase", "box.cpp", "target.txt"}));
}

// The default that --force departs from: the same existing file now ends in exit code 1, and its
// content stays.
TEST(ForceOption, WithoutItAnExistingFileIsStillKept) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    writeFile(folder / "box.cpp", kOldCode);
    const ProcessResult result = runTessarin({"box.ase"}, folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError,
              "Error: file box.cpp already exists\nNo Changes will be done to box.cpp\n");
    EXPECT_EQ(readFile(folder / "box.cpp"), kOldCode);
}

TEST(PreviewFacts, TellOfMissingNormalsAndTheBoundingBox) {
    const std::string cubeBox =
        "Bounding box of box.ase after the axis turn: x -1 to 1, y 0 to 2, z -1 to 1\n";
    const std::string cubeNote =
        "Note: box.ase has no normals; the code sends none, so OpenGL lights every corner with "
        "one current normal and the picture is flat, as the code draws it\n";
    const struct {
        const char* title;
        std::string model;
        std::vector<std::string> options;
        // The complete text expected on standard error, the note before the box. Empty stands for
        // a model that has normals: then there must be no note, and only the beginning of the box
        // line is checked, not its numbers.
        std::string facts;
    } cases[] = {
        {"no normals, picture alone", "cube.ase", {}, cubeNote + cubeBox},
        {"no normals, indexed with code",
         "cube.ase",
         {"-k", "3", "-o", "box.cpp"},
         cubeNote + cubeBox},
        {"no normals, split", "cube.ase", {"-k", "3", "--split"}, cubeNote + cubeBox},
        {"normals", "flat_first_face.ase", {"-k", "1"}, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        const TempDir folder;
        writeFile(folder / "box.ase", readFile(kExamples / row.model));
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(),
                         {"--preview", "box.png", "--preview-size", "8", "box.ase"});
        const ProcessResult result = runTessarin(arguments, folder.path());
        EXPECT_EQ(result.exitCode, 0);
        if (row.facts.empty()) {
            EXPECT_EQ(result.standardError.find("Note:"), std::string::npos);
            EXPECT_TRUE(result.standardError.starts_with("Bounding box of box.ase after the axis "
                                                         "turn: x "))
                << result.standardError;
        } else {
            EXPECT_EQ(result.standardError, row.facts);
        }
    }
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    EXPECT_EQ(runTessarin({"-o", "-", "box.ase"}, folder.path()).standardError, "")
        << "code alone tells nothing of the picture";
}

// The cube with every position of its vertex list moved and scaled in the file's own axes (Z
// up): the same numbers the placed mesh must be drawn with.
std::string cubeMovedBy(float dz, float scale) {
    std::istringstream lines(readFile(kExamples / "cube.ase"));
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        // The space after the keyword matters: it keeps *MESH_VERTEX_LIST lines from matching, so
        // just the entries are rewritten and all other lines pass through.
        if (line.find("*MESH_VERTEX ") != std::string::npos) {
            std::istringstream words(line);
            std::string keyword;
            int index = 0;
            float x = 0;
            float y = 0;
            float z = 0;
            words >> keyword >> index >> x >> y >> z;
            std::array<char, 160> text{};
            // The shift comes before the scaling, the same order as the (p + offset) * scale that
            // the program documents. With dz = -1 and scale = 2, a z of 0 becomes -2 and a z of 2
            // becomes 2, while an x of 1 becomes 2.
            std::snprintf(text.data(), text.size(), "\t\t\t*MESH_VERTEX %d\t%.4f\t%.4f\t%.4f",
                          index, static_cast<double>(x * scale), static_cast<double>(y * scale),
                          static_cast<double>((z + dz) * scale));
            line = text.data();
        }
        result += line + "\n";
    }
    return result;
}

// Compares the placed cube with a cube whose file already holds the moved numbers, so the two
// outputs must be identical text. The plain --fit case is held to the centred cube as well, which
// means that --fit centres even without --center.
TEST(PlacementOptions, CentreAndFitMoveTheMeshInEveryKind) {
    const struct {
        const char* title;
        std::vector<std::string> options;
        // The factor the options must lead to: the cube's side is 2, so fitting it to 4 doubles
        // it, and centring alone leaves it at 1.
        float scale;
    } cases[] = {
        {"centre", {"--center"}, 1.0F},
        {"fit", {"--fit", "4"}, 2.0F},
        {"fit with centre", {"--center", "--fit=4"}, 2.0F},
    };
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    for (const auto& row : cases) {
        // The cube fills z 0 to 2 in the file (y after the turn): centred, it fills -1 to 1.
        writeFile(folder / "moved.ase", cubeMovedBy(-1.0F, row.scale));
        for (const std::string kind : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(row.title) + ", kind " + kind);
            std::vector<std::string> placed = row.options;
            placed.insert(placed.end(), {"-k", kind, "-o", "-", "box.ase"});
            const ProcessResult result = runTessarin(placed, folder.path());
            const ProcessResult expected =
                runTessarin({"-k", kind, "-o", "-", "moved.ase"}, folder.path());
            ASSERT_EQ(result.exitCode, 0) << result.standardError;
            EXPECT_TRUE(result.standardOutput == expected.standardOutput)
                << "not drawn at the moved positions";
        }
        std::vector<std::string> preview = row.options;
        preview.insert(preview.end(), {"--preview", "box.png", "--preview-size", "8", "box.ase"});
        // Each case starts without a picture. In the first one there is none yet, and fs::remove
        // then just returns false.
        fs::remove(folder / "box.png");
        const ProcessResult pictured = runTessarin(preview, folder.path());
        // Half the side of the placed cube: 1 for the unscaled side of 2, 2 once it is doubled to
        // 4. The text is searched rather than compared whole because the note about missing
        // normals comes before the box.
        const std::string side = row.scale == 1.0F ? "1" : "2";
        EXPECT_NE(pictured.standardError.find("x -" + side + " to " + side + ", y -" + side +
                                              " to " + side + ", z -" + side + " to " + side),
                  std::string::npos)
            << "the preview shows the placed mesh: " << pictured.standardError;
    }
}

TEST(PlacementOptions, AWrappedUnitEndsWithTheBoxAndThePlacement) {
    const TempDir folder;
    writeFile(folder / "box.ase", readFile(kExamples / "cube.ase"));
    const ProcessResult result =
        runTessarin({"--fit", "4", "--wrap", "drawBox", "-o", "-", "box.ase"}, folder.path());
    ASSERT_EQ(result.exitCode, 0);
    // The box is the one after placement, while the offset applies before scaling. In y the cube
    // runs from 0 to 2, so (0 - 1) * 2 = -2 and (2 - 1) * 2 = 2. The definitions need the word
    // extern, since a const at namespace scope otherwise has internal linkage and other files
    // could not link to it.
    EXPECT_TRUE(result.standardOutput.ends_with(
        "}\r\n\r\n"
        "// Where the mesh lies: the box it fills, and how --center and --fit moved it\r\n"
        "// (a position p after the axis turn is drawn at (p + offset) * scale).\r\n"
        "// Declare them where they are used:\r\n"
        "// extern const float drawBox_boundsMin[3], drawBox_boundsMax[3], drawBox_offset[3], "
        "drawBox_scale;\r\n"
        "extern const float drawBox_boundsMin[3] = {-2.f,-2.f,-2.f};\r\n"
        "extern const float drawBox_boundsMax[3] = {2.f,2.f,2.f};\r\n"
        "extern const float drawBox_offset[3] = {0.f,-1.f,0.f};\r\n"
        "extern const float drawBox_scale = 2.f;\r\n"))
        << result.standardOutput.substr(result.standardOutput.size() - 600);
    const ProcessResult plain =
        runTessarin({"--wrap", "drawBox", "-o", "-", "box.ase"}, folder.path());
    EXPECT_EQ(plain.standardOutput.find("drawBox_scale"), std::string::npos)
        << "without --center or --fit the unit is as before";
}

TEST(PlacementOptions, FitNeedsASizeAboveZero) {
    // Besides zero, negatives and plain words, the list holds texts that a lenient number parser
    // would accept: inf, nan, and 2x with its trailing letter. The --fit= form ties even the empty
    // text and -1 to the option.
    for (const std::string size : {"0", "-1", "abc", "inf", "nan", "", "2x"}) {
        SCOPED_TRACE(size);
        // The folder stays empty: box.ase does not exist, yet the expected message is about --fit
        // alone and the exit code is 2, so the option is judged before the input is opened.
        const TempDir folder;
        const ProcessResult result = runTessarin({"--fit=" + size, "box.ase"}, folder.path());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.standardError,
                  "tessarin: --fit needs the side of the cube to fit, a number above 0, not '" +
                      size + "' (see 'tessarin --help')\n");
    }
}

// Every "\r\n" of the default output as "\n"; any other byte as it is.
std::string withLineFeeds(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", but "a\rb" keeps
        // its CR. The length check comes first so that a CR at the very end is not compared with a
        // character past the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

TEST(LineFeedOption, GivesTheDefaultCodeWithLfLineEnds) {
    // Each variant needs at least an option and its value, because the trace below reads
    // variant[1] as the kind.
    const std::vector<std::string> variants[] = {
        {"-k", "1"},
        {"-k", "2"},
        {"-k", "3"},
        {"-k", "3", "--split", "--float", "--wrap", "drawBall"},
        {"-k", "1", "--wrap", "drawBall"},
    };
    const TempDir folder;
    writeFile(folder / "ball.ase", readFile(kExamples / "sphere.ase"));
    for (const auto& variant : variants) {
        std::vector<std::string> crlf = variant;
        crlf.insert(crlf.end(), {"-o", "-", "ball.ase"});
        std::vector<std::string> lf = crlf;
        lf.insert(lf.begin(), "--lf");
        const ProcessResult classic = runTessarin(crlf, folder.path());
        const ProcessResult plain = runTessarin(lf, folder.path());
        SCOPED_TRACE(variant[1] + (variant.size() > 2 ? " " + variant.back() : ""));
        ASSERT_EQ(classic.exitCode, 0);
        ASSERT_EQ(plain.exitCode, 0);
        // Without this the test could pass on a default output that has no CRLF at all, where --lf
        // would have nothing to change.
        ASSERT_NE(classic.standardOutput.find("\r\n"), std::string::npos);
        EXPECT_EQ(plain.standardOutput.find('\r'), std::string::npos);
        EXPECT_TRUE(plain.standardOutput == withLineFeeds(classic.standardOutput))
            << "the text differs beyond its line ends";
    }
}

} // namespace
} // namespace tessarin::test
