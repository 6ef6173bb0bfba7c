// Hostile scenes through the real binary and the core: --list and --all end normally with
// warnings only, stay within memory bounded by the input, make units that compile, and every
// object alone still reads as its classic text alone.
#include "fuzz/conversion_harness.h"
#include "tests/hostile/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

std::string triangle(const std::string& name, const std::string& extra) {
    return "*GEOMOBJECT {\n*NODE_NAME \"" + name +
           "\"\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 2\n*MESH_VERTEX_LIST {\n"
           "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n}\n"
           "*MESH_FACE_LIST {\n"
           "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
           "*MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 1\n"
           "}\n" +
           extra + "}\n}\n";
}

const std::string kMaterials = "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n"
                               "*MATERIAL_NAME \"Only\"\n*NUMSUBMTLS 2\n"
                               "*SUBMATERIAL 0 {\n*MATERIAL_DIFFUSE 1 0 0\n}\n}\n}\n";

std::string deepMaterials() {
    std::string text = "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n";
    for (int i = 0; i < 2000; ++i) {
        text += "*NUMSUBMTLS 1\n*SUBMATERIAL 0 {\n";
    }
    return text;
}

// CR LF lines of an object larger than the reader's block, whose face count is beyond what the
// rest of the text can hold: its clamp must be the one of the text cut out alone.
std::string largeCrLfObject() {
    std::string text = "*MATERIAL_LIST {\r\n}\r\n*GEOMOBJECT {\r\n*NODE_NAME \"Big\"\r\n"
                       "*MESH {\r\n*MESH_NUMVERTEX 4000\r\n*MESH_VERTEX_LIST {\r\n";
    for (int i = 0; i < 4000; ++i) {
        text += "*MESH_VERTEX " + std::to_string(i) + " 1.5 2.5 3.5\r\n";
    }
    text += "}\r\n*MESH_NUMFACES 999999\r\n*MESH_FACE_LIST {\r\n";
    for (int i = 0; i < 2000; ++i) {
        text += "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\r\n";
    }
    return text + "}\r\n}\r\n}\r\n" + text.substr(text.find("*GEOMOBJECT"));
}

// Names that collide with what a unit or its headers declare, with the standard library's and
// the compilers' macros (linux and unix in the gnu++ modes), keywords and the support code's
// namespace.
const char* const kHostileNames[] = {
    "std",
    "NULL",
    "SIZE_MAX",
    "INT8_MAX",
    "CHAR_BIT",
    "EOF",
    "linux",
    "unix",
    "i386",
    "errno",
    "stdout",
    "assert",
    "int",
    "1 2 3",
    "",
    "object_count",
    "object_names",
    "material_record",
    "tessarin_pieces_1",
    "main",
    "GL_TRUE",
    "glBegin",
    "vertices",
    "index_type",
    "copy_vertices",
    "drawHostile",
    "drawHostile_release",
    "__x",
    "_Y",
};

// Names that would break a comment that holds them: trigraphs (one that splices the next line),
// a backslash at the end, a comment's end, controls; and UTF-8, which stays.
const char* const kCommentBreakingNames[] = {
    R"(a??/)", R"(b??=c??()", "x\\", "*/ x /*", "e\x1b[2Jf\r", "W\xc3\xbcrfel",
};

std::string objectsNamed(std::span<const char* const> names) {
    std::string text = kMaterials;
    for (const char* name : names) {
        text += triangle(name, "*MATERIAL_REF 0\n");
    }
    return text;
}

// Objects that draw no face: vertices without a face list, an empty face list, a face count of
// 0 beside a face, no mesh at all.
std::string objectsWithoutFaces() {
    const std::string vertices = "*MESH_NUMVERTEX 3\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n"
                                 "*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n}\n";
    const std::string normals = "*MESH_NORMALS {\n*MESH_FACENORMAL 0 0 0 1\n}\n";
    const std::string face = "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1\n";
    return "*GEOMOBJECT {\n*NODE_NAME \"NoList\"\n*MESH {\n" + vertices +
           "*MESH_NUMFACES 0\n}\n}\n" + "*GEOMOBJECT {\n*NODE_NAME \"EmptyList\"\n*MESH {\n" +
           vertices + "*MESH_NUMFACES 0\n*MESH_FACE_LIST {\n}\n" + normals + "}\n}\n" +
           "*GEOMOBJECT {\n*NODE_NAME \"CountZero\"\n*MESH {\n" + vertices +
           "*MESH_NUMFACES 0\n*MESH_FACE_LIST {\n" + face + "}\n}\n}\n" +
           "*GEOMOBJECT {\n*NODE_NAME \"NoMesh\"\n}\n" + triangle("Drawn", "");
}

std::string hostileNames() {
    return objectsNamed(kHostileNames) + objectsNamed(kCommentBreakingNames) +
           objectsWithoutFaces();
}

// Names and material names holding terminal controls: an escape sequence that clears the
// screen, one that retitles the window, C1 controls in UTF-8 and as single bytes.
std::string controlsInNames() {
    return "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MATERIAL_NAME "
           "\"m\x1b[2J\"\n}\n}\n" +
           triangle("\x1b]0;owned\x07", "*MATERIAL_REF 0\n") +
           triangle("c1\xc2\x9b"
                    "31m",
                    "") +
           triangle("raw\x9b"
                    "31m\x1b",
                    "") +
           triangle("bell\x07\x7f", "");
}

struct SceneCase {
    std::string name;
    std::string bytes;
};

std::vector<SceneCase> sceneCases() {
    const std::string plain = triangle("A", "");
    std::string unclosed = plain.substr(0, plain.size() - 4);
    return {
        {"MissingClosingBraces", kMaterials + unclosed + unclosed + plain},
        {"MissingBraceAtTheEnd", kMaterials + plain + unclosed},
        {"MaterialRefOutOfRange",
         kMaterials + triangle("A", "*MATERIAL_REF 7\n") + triangle("B", "*MATERIAL_REF -1\n")},
        {"MaterialIdsOutOfRange",
         kMaterials + triangle("A", "*MATERIAL_REF 0\n*MESH_MTLID 2147483647\n*MESH_MTLID -5\n")},
        {"FewerColourFacesThanFaces",
         triangle("A", "*MESH_NUMCVERTEX 1\n*MESH_CVERTLIST {\n*MESH_VERTCOL 0 1 0 0\n}\n"
                       "*MESH_NUMCVFACES 1\n*MESH_CFACELIST {\n*MESH_CFACE 0 0 3 -1\n}\n")},
        {"ColourCountsBeyondTheFile",
         triangle("A", "*MESH_NUMCVERTEX 2000000000\n*MESH_CVERTLIST {\n}\n"
                       "*MESH_NUMCFACES 2000000000\n*MESH_CFACELIST {\n}\n")},
        {"DuplicateAndEmptyNames", plain + plain + triangle("", "") + triangle("1 2 3", "")},
        {"QuotesAndBracesInNames",
         triangle("x } {", "") + "*GEOMOBJECT { *NODE_NAME \"no end\n}\n" + plain},
        {"DeeplyNestedSubMaterials", deepMaterials() + plain},
        {"ObjectsInsideOtherBlocks", "*GROUP \"g\" {\n" + plain + plain + "}\n"},
        {"OnlyKeywords", "*GEOMOBJECT *GEOMOBJECT { { { *GEOMOBJECT } } }"},
        {"LargeCrLfObjectWithClampedCount", largeCrLfObject()},
        {"NamesThatBreakComments", objectsNamed(kCommentBreakingNames)},
        {"ObjectsWithoutFaces", objectsWithoutFaces()},
        {"ControlsInNames", controlsInNames()},
        {"MaterialRefsBeyond32Bits", kMaterials + triangle("A", "*MATERIAL_REF 4294967295\n") +
                                         triangle("B", "*MATERIAL_REF 99999999999999999999999\n")},
    };
}

void PrintTo(const SceneCase& scene, std::ostream* out) {
    *out << scene.name;
}

class HostileScene : public testing::TestWithParam<SceneCase> {};

TEST_P(HostileScene, EveryObjectAloneIsItsClassicText) {
    for (const OutputKind kind : kAllOutputKinds) {
        Plan request = classicPlan(kind);
        EXPECT_EQ(findSceneFault(GetParam().bytes, request, TextSource::kDefaultChunkSize), "");
        request.emit.writer.wrapName = "drawHostile";
        request.emit.writer.floatNumbers = true;
        EXPECT_EQ(findSceneFault(GetParam().bytes, request, 7), "");
    }
    // The buffer targets, whose scene is also joined with --merge.
    for (const Target target : {Target::Gl33, Target::Gles3, Target::Data}) {
        Plan request = classicPlan(OutputKind::IndexedVertexArray);
        request.emit.writer.target = target;
        request.emit.writer.wrapName = "drawHostile";
        EXPECT_EQ(findSceneFault(GetParam().bytes, request, TextSource::kDefaultChunkSize), "");
    }
}

// The viewer page of every hostile scene is sound, in every kind, of the plan's selection and of
// every object.
TEST_P(HostileScene, PagesAreSound) {
    for (const OutputKind kind : kAllOutputKinds) {
        EXPECT_EQ(findPageFault(GetParam().bytes, classicPlan(kind), TextSource::kDefaultChunkSize),
                  "");
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Text meant for a terminal holds no C0 control but its line ends, and no DEL.
void expectNoControls(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_FALSE((byte < 0x20 && c != '\n') || byte == 0x7F)
            << "control byte " << static_cast<int>(byte) << " in " << text.substr(0, 400);
    }
}

ProcessResult compiled(const fs::path& folder, const std::string& standard,
                       const std::string& source) {
    return runProgram(
        TESSARIN_CXX,
        {"-std=" + standard, "-pedantic", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", source},
        "", folder);
}

TEST_P(HostileScene, ListAndAllEndNormallyWithWarningsOnly) {
    const SceneCase& scene = GetParam();
    const TempDir folder;
    std::ofstream(folder.path() / "in.ase", std::ios::binary) << scene.bytes;
    const ProcessResult list = runProgram(TESSARIN_BINARY, {"--list", "in.ase"}, "", folder.path());
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.standardError, "");
    expectNoControls(list.standardOutput);
    // The error lists the objects by name.
    const ProcessResult missing = runProgram(
        TESSARIN_BINARY, {"--object", "no such object", "-o", "-", "in.ase"}, "", folder.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(linesOf(missing.standardError).size(), 1U) << missing.standardError;
    EXPECT_TRUE(missing.standardError.starts_with("Error: in.ase: ")) << missing.standardError;
    expectNoControls(missing.standardError);
    for (const std::string kind : {"1", "2", "3"}) {
        SCOPED_TRACE("kind " + kind);
        fs::remove(folder.path() / "in.cpp");
        // Measured from a small process of its own: a child's peak counts the parent it starts as.
        const ProcessResult all =
            runProgram("/usr/bin/time",
                       {"-o", "peak.txt", "-f", "%M", TESSARIN_BINARY, "-k", kind, "--all",
                        "--allow-empty", "--wrap", "drawHostile", "in.ase"},
                       "", folder.path());
        const bool noObject = linesOf(list.standardOutput).empty();
        EXPECT_EQ(all.exitCode, noObject ? 1 : 0) << all.standardError;
        std::ifstream peak(folder.path() / "peak.txt");
        std::vector<std::string> peakLines;
        for (std::string line; std::getline(peak, line);) {
            peakLines.push_back(line);
        }
        ASSERT_FALSE(peakLines.empty());
        for (const std::string& line : linesOf(all.standardError)) {
            if (line.starts_with("Command exited with non-zero status")) {
                continue; // GNU time's note
            }
            // Besides the warnings, the one note of what the normals pass did.
            EXPECT_TRUE(line.starts_with(noObject ? "Error: " : "Warning: ") ||
                        (!noObject && line.starts_with("Note: in.ase: normals ")))
                << line;
        }
        expectNoControls(all.standardError);
        ConversionRun run;
        run.process = all;
        run.peakResidentKiB = std::stol(peakLines.back());
        expectBoundedMemory(run, scene.bytes.size());
        if (noObject) {
            continue;
        }
        const ProcessResult compile = compiled(folder.path(), "c++11", "in.cpp");
        EXPECT_EQ(compile.exitCode, 0) << compile.standardError.substr(0, 2000);
    }
}

// The fragment of every object, pasted into a function as its user does, compiles with the
// trigraphs of C++11 on and without arrays of no elements.
TEST_P(HostileScene, FragmentOfAllCompiles) {
    const TempDir folder;
    std::ofstream(folder.path() / "in.ase", std::ios::binary) << GetParam().bytes;
    writeFile(folder / "unit.cpp", "#include <GL/gl.h>\nvoid draw() {\n#include \"in.cpp\"\n}\n");
    for (const std::string kind : {"1", "2", "3"}) {
        SCOPED_TRACE("kind " + kind);
        fs::remove(folder.path() / "in.cpp");
        const ProcessResult all =
            runProgram(TESSARIN_BINARY, {"-k", kind, "--all", "in.ase"}, "", folder.path());
        if (all.exitCode != 0) {
            EXPECT_FALSE(fs::exists(folder / "in.cpp")) << all.standardError;
            continue; // a file without objects
        }
        // Kind 3 declares both normal arrays and leaves the choice to its user.
        const ProcessResult compile =
            runProgram(TESSARIN_CXX,
                       {"-std=c++11", "-pedantic", "-Wall", "-Wextra", "-Wno-unused-variable",
                        "-Werror", "-fsyntax-only", "unit.cpp"},
                       "", folder.path());
        EXPECT_EQ(compile.exitCode, 0) << compile.standardError.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileScene, testing::ValuesIn(sceneCases()),
                         [](const testing::TestParamInfo<SceneCase>& param) {
                             return param.param.name;
                         });

// Every object name gives a unit that compiles, in every target and encoding, under the strict
// and the GNU language modes (whose predefined macros include linux and unix), with and without
// a header: one scene of every hostile name, one unit a target and encoding.
TEST(HostileNames, UnitsCompileInEveryTargetEncodingAndLanguageMode) {
    const TempDir folder;
    writeFile(folder / "in.ase", hostileNames());
    writeFile(folder / "with_header.cpp", "#include \"unit.cpp\"\n");
    for (const std::string target : {"legacy", "gl33", "gles3", "data"}) {
        const std::vector<std::string> standards =
            target == "legacy" ? std::vector<std::string>{"c++11", "c++17", "gnu++17"}
                               : std::vector<std::string>{"c++17", "gnu++17"};
        for (const std::string encoding : {"text", "bytes"}) {
            for (const bool header : {false, true}) {
                SCOPED_TRACE(target + ", " + encoding + (header ? ", with a header" : ""));
                fs::remove(folder / "unit.cpp");
                fs::remove(folder / "unit.h");
                std::vector<std::string> arguments = {"-k",          "3",      "--target", target,
                                                      "--encoding",  encoding, "--all",    "--wrap",
                                                      "drawHostile", "-o",     "unit.cpp"};
                if (header) {
                    arguments.insert(arguments.end(), {"--header", "unit.h"});
                }
                arguments.emplace_back("in.ase");
                const ProcessResult conversion =
                    runProgram(TESSARIN_BINARY, arguments, "", folder.path());
                ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
                for (const std::string& standard : standards) {
                    const ProcessResult compile = compiled(folder.path(), standard, "unit.cpp");
                    EXPECT_EQ(compile.exitCode, 0)
                        << standard << ": " << compile.standardError.substr(0, 2000);
                }
            }
        }
    }
}

// --list and the warnings show the names with their controls as '?' and the material numbers
// as the file gives them.
TEST(SceneMessages, ShowNamesWithoutControlsAndNumbersAsTheFileGivesThem) {
    const TempDir folder;
    writeFile(folder / "controls.ase", controlsInNames());
    writeFile(folder / "refs.ase", kMaterials + triangle("A", "*MATERIAL_REF 4294967295\n") +
                                       triangle("B", "*MATERIAL_REF 99999999999999999999999\n"));
    const std::string counts = ": 2 faces, 3 vertices, 0 texture vertices, normals no, colours no";
    const ProcessResult list =
        runProgram(TESSARIN_BINARY, {"--list", "controls.ase", "refs.ase"}, "", folder.path());
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.standardOutput,
              "controls.ase #1 '?]0;owned?' (identifier object_0_owned)" + counts +
                  ", material 'm?[2J'\n" + "controls.ase #2 'c1?31m' (identifier c1_31m)" + counts +
                  ", material none\n" + "controls.ase #3 'raw?31m?' (identifier raw_31m)" + counts +
                  ", material none\n" + "controls.ase #4 'bell\?\?' (identifier bell)" + counts +
                  ", material none\n" + "refs.ase #1 'A' (identifier A)" + counts +
                  ", material #4294967295, not in the material list\n" +
                  "refs.ase #2 'B' (identifier B)" + counts +
                  ", material number out of range, not in the material list\n");
    const ProcessResult all = runProgram(
        TESSARIN_BINARY, {"--all", "--normals", "file", "-o", "-", "refs.ase"}, "", folder.path());
    EXPECT_EQ(all.standardError,
              "Warning: refs.ase object 'A' refers to material #4294967295, which the material "
              "list does not hold\n"
              "Warning: refs.ase object 'B' refers to material number out of range, which the "
              "material list does not hold\n");
    const ProcessResult missing = runProgram(
        TESSARIN_BINARY, {"--object", "bell\x07", "-o", "-", "controls.ase"}, "", folder.path());
    EXPECT_EQ(missing.standardError,
              "Error: controls.ase: no object named 'bell?' (objects: #1 '?]0;owned?', #2 "
              "'c1?31m', #3 'raw?31m?', #4 'bell\?\?')\n");
}

// An object without faces writes no arrays into a fragment, only a note, and is named in a
// warning.
TEST(SceneMessages, ObjectWithoutFacesIsANoteAndAWarning) {
    const TempDir folder;
    writeFile(folder / "in.ase", objectsWithoutFaces());
    const ProcessResult all =
        runProgram(TESSARIN_BINARY, {"-k", "3", "--all", "-o", "-", "in.ase"}, "", folder.path());
    EXPECT_EQ(all.exitCode, 0);
    for (const std::string name : {"NoList", "EmptyList", "CountZero", "NoMesh"}) {
        EXPECT_NE(
            all.standardError.find("Warning: in.ase object '" + name + "' holds no face to draw\n"),
            std::string::npos)
            << name << ": " << all.standardError;
        EXPECT_NE(all.standardOutput.find("\t// object " + name +
                                          "\r\n\t{\r\n\t// This object holds no face to draw."
                                          "\r\n\r\n\t}\r\n"),
                  std::string::npos)
            << name;
    }
    EXPECT_EQ(all.standardError.find("'Drawn'"), std::string::npos);
    EXPECT_EQ(all.standardOutput.find("[] = {\r\n\t};"), std::string::npos) << all.standardOutput;
}

// The fuzz seeds and the examples hold the scene property too, and their pages are sound.
TEST(HostileScene, SeedsAndExamplesKeepTheClassicReading) {
    for (const fs::path& folder : {fs::path(TESSARIN_EXAMPLES), fs::path(TESSARIN_FUZZ_CORPUS)}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            for (const OutputKind kind : kAllOutputKinds) {
                EXPECT_EQ(findSceneFault(bytes, planFor(bytes, kind), chunkSizeFor(bytes)), "")
                    << entry.path();
                EXPECT_EQ(findPageFault(bytes, planFor(bytes, kind), chunkSizeFor(bytes)), "")
                    << entry.path();
            }
        }
    }
}

} // namespace
} // namespace tessarin::test
