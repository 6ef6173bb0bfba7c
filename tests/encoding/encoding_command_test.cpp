// --encoding through the real binary: what is refused, that text is the output of before byte
// for byte, that bytes units keep to the limits of every major compiler, and the warning about
// big immediate-mode code.
#include "tests/encoding/literal_reader.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const std::string kSphere = std::string(TESSARIN_EXAMPLES) + "/sphere.ase";
const std::string kScene = std::string(TESSARIN_EXAMPLES) + "/scene.ase";

// A strip of faces over varied positions with normals, faces + 2 vertices.
std::string stripOfFaces(int faces) {
    std::ostringstream out;
    out << "*GEOMOBJECT {\n*NODE_NAME \"strip\"\n*MESH {\n*MESH_NUMVERTEX " << faces + 2
        << "\n*MESH_NUMFACES " << faces << "\n*MESH_VERTEX_LIST {\n";
    for (int i = 0; i < faces + 2; ++i) {
        out << "*MESH_VERTEX " << i << " " << i * 0.37 << " " << std::sin(i * 0.1) << " "
            << (i % 2) * 1e-3 - 7.25 << "\n";
    }
    out << "}\n*MESH_FACE_LIST {\n";
    for (int i = 0; i < faces; ++i) {
        out << "*MESH_FACE " << i << ":    A: " << i << " B: " << i + 1 << " C: " << i + 2
            << " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
    }
    out << "}\n*MESH_NORMALS {\n";
    for (int i = 0; i < faces; ++i) {
        out << "*MESH_FACENORMAL " << i << " 0 0 1\n";
        for (int k = 0; k < 3; ++k) {
            out << "*MESH_VERTEXNORMAL " << i + k << " " << std::cos(i * 0.01) << " -0.0 "
                << std::sin(i * 0.01) << "\n";
        }
    }
    out << "}\n}\n}\n";
    return out.str();
}

struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
    const char* problem;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.what;
}

class EncodingRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EncodingRefusal, IsAUsageErrorThatCreatesNothing) {
    const TempDir dir;
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"-o", (dir / "out.cpp").string(), kScene});
    const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", dir.path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.standardError.find(GetParam().problem), std::string::npos)
        << result.standardError;
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodingRefusal,
    ::testing::Values(
        Refusal{"bytes of a fragment", {"--encoding", "bytes", "-k", "3"}, "needs --wrap NAME"},
        Refusal{"bytes of kind 1", {"--encoding=bytes", "-k1", "--wrap", "d"}, "no arrays"},
        Refusal{"bytes of a kind 1 scene",
                {"--all", "-k", "display-list", "--encoding", "bytes", "--wrap", "d"},
                "no arrays"},
        Refusal{"unknown encoding", {"--encoding", "base64", "--wrap", "d"}, "unknown encoding"},
        Refusal{"empty encoding", {"--encoding=", "--wrap", "d"}, "unknown encoding"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// --encoding text is the default, byte for byte, in every target, kind and form of unit.
TEST(EncodingText, IsTheOutputWithoutTheOption) {
    const std::vector<std::vector<std::string>> requests = {
        {"-k", "1", "--wrap", "d"},
        {"-k", "2", "--wrap", "d"},
        {"-k", "3", "--split", "--float", "--flip-v", "--wrap", "d"},
        {"-k", "3", "--all", "--wrap", "d"},
        {"-k", "2"},
        {"--target", "gl33", "-k", "3", "--wrap", "d", "--header", "HEADER"},
        {"--target", "gles3", "-k", "2", "--all", "--wrap", "d"},
        {"--target", "data", "-k", "3", "--wrap", "d"},
    };
    for (const std::vector<std::string>& request : requests) {
        std::string files[2][2];
        for (int withOption = 0; withOption < 2; ++withOption) {
            // The same names in both runs, as the unit includes its header by name.
            const TempDir dir;
            std::vector<std::string> arguments = request;
            std::replace(arguments.begin(), arguments.end(), std::string("HEADER"),
                         (dir / "unit.h").string());
            if (withOption != 0) {
                arguments.insert(arguments.begin(), {"--encoding", "text"});
            }
            arguments.insert(arguments.end(), {"-o", (dir / "unit.cpp").string(), kScene});
            const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", dir.path());
            ASSERT_EQ(result.exitCode, 0) << result.standardError;
            files[withOption][0] = readFile(dir / "unit.cpp");
            if (fs::exists(dir / "unit.h")) {
                files[withOption][1] = readFile(dir / "unit.h");
            }
        }
        EXPECT_FALSE(files[0][0].empty());
        EXPECT_TRUE(files[0][0] == files[1][0]) << request.front() << " " << request[1];
        EXPECT_TRUE(files[0][1] == files[1][1]) << request.front() << " " << request[1];
    }
}

// One array of pieces in a unit: its string literals, each piece's in turn.
struct PieceArray {
    std::string name;
    std::vector<std::vector<std::string>> pieces; // the contents of each literal
};

// The arrays of pieces of a unit: "const char* const NAME[] = {", then one literal a line, a
// piece ending at a line ending in ",", the array at "};".
std::vector<PieceArray> pieceArraysOf(const std::string& unit) {
    std::vector<PieceArray> arrays;
    std::istringstream lines(unit);
    std::string line;
    PieceArray* open = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t marker = line.find("const char* const ");
        if (open == nullptr && marker != std::string::npos && line.ends_with("[] = {") &&
            line.find("shader") == std::string::npos) {
            arrays.push_back({line.substr(marker), {{}}});
            open = &arrays.back();
        } else if (open != nullptr && line == "};") {
            open = nullptr;
        } else if (open != nullptr) {
            const bool endsPiece = line.ends_with(",");
            const std::string literal = endsPiece ? line.substr(0, line.size() - 1) : line;
            EXPECT_TRUE(literal.size() >= 3 && literal.starts_with("\t\"") &&
                        literal.ends_with("\""))
                << literal.substr(0, 80);
            open->pieces.back().push_back(literal.substr(2, literal.size() - 3));
            if (endsPiece) {
                open->pieces.emplace_back();
            }
        }
    }
    return arrays;
}

// MSVC refuses a string literal of more than 16380 characters before adjacent ones are joined,
// and a joined one of more than 65535 bytes; the units' literals stay well below both, their
// pieces are of one size but the last, and each array's bytes are the storage's size.
TEST(EncodingBytes, KeepsEveryLiteralWithinWhatEveryCompilerTakes) {
    const TempDir dir;
    writeFile(dir / "strip.ase", stripOfFaces(20001));
    const std::vector<std::vector<std::string>> requests = {
        {"-k", "2"}, {"-k", "3", "--float"}, {"--target", "gl33", "-k", "3"}};
    for (const std::vector<std::string>& request : requests) {
        SCOPED_TRACE(request.back());
        std::vector<std::string> arguments = request;
        fs::remove(dir / "strip.cpp");
        arguments.insert(arguments.end(),
                         {"--encoding", "bytes", "--wrap", "d", (dir / "strip.ase").string()});
        ASSERT_EQ(runProgram(TESSARIN_BINARY, arguments, "", dir.path()).exitCode, 0);
        const std::string unit = readFile(dir / "strip.cpp");
        const std::vector<PieceArray> arrays = pieceArraysOf(unit);
        ASSERT_GE(arrays.size(), 2U);
        std::size_t largest = 0;
        for (const PieceArray& array : arrays) {
            SCOPED_TRACE(array.name);
            std::size_t total = 0;
            for (std::size_t p = 0; p < array.pieces.size(); ++p) {
                std::size_t pieceBytes = 0;
                for (const std::string& literal : array.pieces[p]) {
                    EXPECT_LE(literal.size(), 16380U);
                    const std::optional<std::string> bytes = decodeLiteral(literal);
                    ASSERT_TRUE(bytes) << literal.substr(0, 80);
                    EXPECT_LE(bytes->size(), 16380U);
                    pieceBytes += bytes->size();
                }
                // The joined literal holds its terminating zero too.
                EXPECT_LE(pieceBytes + 1, 65535U);
                if (p + 1 < array.pieces.size()) {
                    EXPECT_EQ(pieceBytes, 16000U);
                }
                total += pieceBytes;
            }
            largest = std::max(largest, total);
        }
        // Several pieces at least: 60003 corners of doubles, or 20003 vertices of 6 floats.
        EXPECT_GT(largest, 3 * 16000U);
    }
}

// The bytes units' arrays are as long as the text units': the storage a fixed-function unit
// copies into, for one.
TEST(EncodingBytes, SizesTheStorageAsTheTextSizesItsArrays) {
    const TempDir dir;
    const std::string unit = dir / "s.cpp";
    ASSERT_EQ(runProgram(TESSARIN_BINARY,
                         {"-k", "3", "--encoding", "bytes", "--wrap", "d", "-o", unit, kSphere}, "",
                         dir.path())
                  .exitCode,
              0);
    const std::string text = readFile(unit);
    // sphere.ase: 448 faces over 226 vertices, with normals and texture coordinates.
    for (const char* storage : {"static GLubyte Farray[1344];", "static double Varray[678];",
                                "static double VNarray[678];", "static double TCarray[452];"}) {
        EXPECT_NE(text.find(storage), std::string::npos) << storage;
    }
}

// Immediate-mode code of more than 20,000 faces compiles very slowly; the command line says so,
// and makes the code all the same.
TEST(KindOne, WarnsAboveTwentyThousandFaces) {
    const TempDir dir;
    writeFile(dir / "big.ase", stripOfFaces(20001));
    writeFile(dir / "edge.ase", stripOfFaces(20000));
    const std::string warning = "20001 faces: immediate-mode code (-k 1) of that size compiles "
                                "very slowly; -k 2 or 3 with --wrap NAME and --encoding bytes";
    for (const std::vector<std::string>& request :
         std::vector<std::vector<std::string>>{{"-k", "1"}, {"-k", "1", "--all", "--wrap", "d"}}) {
        fs::remove(dir / "big.cpp");
        std::vector<std::string> arguments = request;
        arguments.push_back((dir / "big.ase").string());
        const ProcessResult big = runProgram(TESSARIN_BINARY, arguments, "", dir.path());
        EXPECT_EQ(big.exitCode, 0);
        EXPECT_NE(big.standardError.find(warning), std::string::npos) << big.standardError;
        EXPECT_GT(fs::file_size(dir / "big.cpp"), 1000000U);
    }
    const ProcessResult edge =
        runProgram(TESSARIN_BINARY, {"-k", "1", (dir / "edge.ase").string()}, "", dir.path());
    EXPECT_EQ(edge.exitCode, 0);
    EXPECT_EQ(edge.standardError, "");
    const ProcessResult arrays = runProgram(
        TESSARIN_BINARY, {"-k", "2", "-o", "-", (dir / "big.ase").string()}, "", dir.path());
    EXPECT_EQ(arrays.exitCode, 0);
    EXPECT_EQ(arrays.standardError, "");
}

} // namespace
} // namespace tessarin::test
