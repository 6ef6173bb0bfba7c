// Hostile scenes through the real binary and the core: --list and --all end normally with
// warnings only, stay within memory bounded by the input, make units that compile, and every
// object alone still reads as its classic text alone.
#include "fuzz/conversion_harness.h"
#include "tests/hostile/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_P(HostileScene, ListAndAllEndNormallyWithWarningsOnly) {
    const SceneCase& scene = GetParam();
    const TempDir folder;
    std::ofstream(folder.path() / "in.ase", std::ios::binary) << scene.bytes;
    const ProcessResult list = runProgram(TESSARIN_BINARY, {"--list", "in.ase"}, "", folder.path());
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.standardError, "");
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
            EXPECT_TRUE(line.starts_with(noObject ? "Error: " : "Warning: ")) << line;
        }
        ConversionRun run;
        run.process = all;
        run.peakResidentKiB = std::stol(peakLines.back());
        expectBoundedMemory(run, scene.bytes.size());
        if (noObject) {
            continue;
        }
        const ProcessResult compile =
            runProgram(TESSARIN_CXX,
                       {"-std=c++11", "-Wall", "-Wextra", "-Werror", "-c", "-o", "in.o", "in.cpp"},
                       "", folder.path());
        EXPECT_EQ(compile.exitCode, 0) << compile.standardError.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileScene, testing::ValuesIn(sceneCases()),
                         [](const testing::TestParamInfo<SceneCase>& param) {
                             return param.param.name;
                         });

// The fuzz seeds and the examples hold the scene property too.
TEST(HostileScene, SeedsAndExamplesKeepTheClassicReading) {
    for (const fs::path& folder : {fs::path(TESSARIN_EXAMPLES), fs::path(TESSARIN_FUZZ_CORPUS)}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            for (const OutputKind kind : kAllOutputKinds) {
                EXPECT_EQ(findSceneFault(bytes, planFor(bytes, kind), chunkSizeFor(bytes)), "")
                    << entry.path();
            }
        }
    }
}

} // namespace
} // namespace tessarin::test
