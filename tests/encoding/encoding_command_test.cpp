// --encoding through the real binary: what is refused, that text is the output of before byte
// for byte, that bytes units keep to the limits of every major compiler, and the warning about
// big immediate-mode code.
#include "tests/encoding/literal_reader.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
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

// One piece of an array: the contents of each of its literals, and whether it opens and closes
// a parenthesis.
struct Piece {
    std::vector<std::string> literals;
    bool opens = false;
    bool closes = false;
};

// One array of pieces in a unit.
struct PieceArray {
    std::string name;
    std::vector<Piece> pieces;
};

// The arrays of pieces of a unit: "const char* const NAME[] = {", then one literal a line, "("
// before the first of a piece and ")" after its last, a piece ending at a line ending in ",",
// the array at "};".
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
            Piece& piece = open->pieces.back();
            const bool endsPiece = line.ends_with(",");
            std::string literal = endsPiece ? line.substr(0, line.size() - 1) : line;
            if (literal.starts_with("\t(")) {
                piece.opens = true;
                literal.erase(1, 1);
            }
            if (literal.ends_with(")")) {
                piece.closes = true;
                literal.pop_back();
            }
            EXPECT_TRUE(literal.size() >= 3 && literal.starts_with("\t\"") &&
                        literal.ends_with("\""))
                << literal.substr(0, 80);
            piece.literals.push_back(literal.substr(2, literal.size() - 3));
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
                const Piece& piece = array.pieces[p];
                // A piece of several literals stands in parentheses, one literal stands bare.
                EXPECT_EQ(piece.opens, piece.literals.size() > 1) << "piece " << p;
                EXPECT_EQ(piece.closes, piece.opens) << "piece " << p;
                std::size_t pieceBytes = 0;
                for (const std::string& literal : piece.literals) {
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

// The float bits of vertex v's coordinates as the arrays hold them: every byte one that a literal
// escapes (0x80 to 0xC0, four characters), or every byte a capital letter (one character); no
// two vertices alike.
std::array<std::uint32_t, 3> coordinateBits(int vertex, bool escaped) {
    const auto v = static_cast<std::uint32_t>(vertex);
    if (escaped) {
        return {0xC0808080U | (v & 0x3FU), 0xC0808080U | ((v >> 6) & 0x3FU),
                0xC0808080U | ((v >> 12) & 0x3FU)};
    }
    return {0x41414141U + v % 26, 0x41414141U + v / 26 % 26, 0x41414141U + v / 676 % 26};
}

std::string shortestText(std::uint32_t bits) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, std::bit_cast<float>(bits));
    EXPECT_EQ(error, std::errc());
    return {text, end};
}

// Separate triangles over distinct vertices, positions alone: escapedFaces with escaped bytes
// (a piece of 16000 bytes of floats takes six literals), then plainFaces of capital letters (a
// piece takes two literals, a last one of less than 11997 bytes one). The file's (x, y, z) is
// (x, z, -y) in the arrays.
std::string piecesModel(int escapedFaces, int plainFaces) {
    const int faces = escapedFaces + plainFaces;
    std::ostringstream out;
    out << "*GEOMOBJECT {\n*NODE_NAME \"pieces\"\n*MESH {\n*MESH_NUMVERTEX " << 3 * faces
        << "\n*MESH_NUMFACES " << faces << "\n*MESH_VERTEX_LIST {\n";
    for (int v = 0; v < 3 * faces; ++v) {
        const std::array<std::uint32_t, 3> bits = coordinateBits(v, v < 3 * escapedFaces);
        out << "*MESH_VERTEX " << v << " " << shortestText(bits[0]) << " "
            << shortestText(bits[2] ^ 0x80000000U) << " " << shortestText(bits[1]) << "\n";
    }
    out << "}\n*MESH_FACE_LIST {\n";
    for (int f = 0; f < faces; ++f) {
        out << "*MESH_FACE " << f << ":    A: " << 3 * f << " B: " << 3 * f + 1
            << " C: " << 3 * f + 2 << " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t"
            << "*MESH_MTLID 0\n";
    }
    out << "}\n}\n}\n";
    return out.str();
}

// What clang's -Wstring-concatenation takes for a missing comma in an array of bare literals:
// more than two elements, and after the first one joined from exactly two literals only single
// literals (elements of three literals or more are passed over).
bool readsAsAMissingComma(const PieceArray& array) {
    const std::vector<Piece>& pieces = array.pieces;
    const auto hasLiterals = [](std::size_t count) {
        return [count](const Piece& piece) { return piece.literals.size() == count; };
    };
    const auto joinedOfTwo = std::find_if(pieces.begin(), pieces.end(), hasLiterals(2));
    return pieces.size() > 2 && joinedOfTwo != pieces.end() &&
           std::all_of(std::next(joinedOfTwo), pieces.end(), hasLiterals(1));
}

struct ClangUnit {
    const char* what;
    std::vector<std::string> arguments; // HEADER stands for the header's path
    int escapedFaces;
    int plainFaces;
    const char* standard; // the oldest the target's units are written for
};

void PrintTo(const ClangUnit& unit, std::ostream* out) {
    *out << unit.what;
}

class EncodingBytesUnderClang : public ::testing::TestWithParam<ClangUnit> {};

// A user's clang -Wall -Wextra -Werror takes every bytes unit, those whose pieces of two
// literals clang would read as a missing comma were they bare among them: the last piece of two
// literals after pieces of more (1000 escaped faces), or a piece of two literals before a last
// one of one literal (445 escaped faces and 600 plain ones), in every target.
TEST_P(EncodingBytesUnderClang, CompilesWithEveryWarningAnError) {
    if (std::string_view(TESSARIN_CLANGXX).empty()) {
        GTEST_SKIP() << "no clang++ found";
    }
    const ClangUnit& unit = GetParam();
    const TempDir dir;
    writeFile(dir / "pieces.ase", piecesModel(unit.escapedFaces, unit.plainFaces));
    std::vector<std::string> arguments = unit.arguments;
    std::replace(arguments.begin(), arguments.end(), std::string("HEADER"),
                 (dir / "pieces.h").string());
    arguments.insert(arguments.end(),
                     {"--encoding", "bytes", "--wrap", "d", "-o", (dir / "pieces.cpp").string(),
                      (dir / "pieces.ase").string()});
    const ProcessResult made = runProgram(TESSARIN_BINARY, arguments, "", dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.standardError;
    const std::vector<PieceArray> arrays = pieceArraysOf(readFile(dir / "pieces.cpp"));
    EXPECT_TRUE(std::any_of(arrays.begin(), arrays.end(), readsAsAMissingComma))
        << "the model no longer makes the case the test is about";
    const ProcessResult compiled =
        runProgram(TESSARIN_CLANGXX,
                   {std::string("-std=c++") + unit.standard, "-Wall", "-Wextra", "-Werror",
                    "-pedantic", "-fsyntax-only", "-x", "c++", "pieces.cpp"},
                   "", dir.path());
    EXPECT_EQ(compiled.exitCode, 0) << compiled.standardError.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodingBytesUnderClang,
    ::testing::Values(ClangUnit{"legacy kind 2 doubles", {"-k", "2"}, 1000, 0, "11"},
                      ClangUnit{"legacy kind 3 floats with a header",
                                {"-k", "3", "--float", "--header", "HEADER"},
                                445,
                                600,
                                "11"},
                      ClangUnit{"gl33 kind 2", {"--target", "gl33", "-k", "2"}, 1000, 0, "17"},
                      ClangUnit{"gl33 kind 3 with a header",
                                {"--target", "gl33", "-k", "3", "--header", "HEADER"},
                                445,
                                600,
                                "17"},
                      ClangUnit{"gles3 kind 2", {"--target", "gles3", "-k", "2"}, 445, 600, "17"},
                      ClangUnit{"gles3 kind 3", {"--target", "gles3", "-k", "3"}, 1000, 0, "17"},
                      ClangUnit{"data kind 2", {"--target", "data", "-k", "2"}, 445, 600, "17"},
                      ClangUnit{"data kind 3 with a header",
                                {"--target", "data", "-k", "3", "--header", "HEADER"},
                                1000,
                                0,
                                "17"}),
    [](const ::testing::TestParamInfo<ClangUnit>& param) {
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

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
