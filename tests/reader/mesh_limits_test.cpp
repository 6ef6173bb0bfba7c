// The limits of the mesh model on hostile input: counts, indices, repetition, truncation.
#include "reader/mesh_reader.h"
#include "tests/reader/reader_test_support.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tessarin::test {
namespace {

std::size_t sizeOf(const auto& array) {
    return array ? array->size() : 0;
}

// What must hold after reading any input whatever: counts are never negative, no array is
// larger than the input could fill, and the arrays together stay a small multiple of it.
void expectBounded(const Mesh& mesh, std::size_t inputBytes) {
    const std::size_t most = inputBytes / 10 + 1;
    for (const std::int32_t count :
         {mesh.numVertices, mesh.numFaces, mesh.numTexVertices, mesh.numTexFaces}) {
        EXPECT_GE(count, 0);
        EXPECT_LE(static_cast<std::size_t>(count), most);
    }
    EXPECT_LE(sizeOf(mesh.vertices), most);
    EXPECT_LE(sizeOf(mesh.faces), most);
    EXPECT_EQ(mesh.faceNormals.has_value(), mesh.cornerNormals.has_value());
    EXPECT_EQ(sizeOf(mesh.faceNormals), sizeOf(mesh.cornerNormals));
    EXPECT_LE(arrayBytes(mesh), 3 * inputBytes + 64);
}

const std::string kNormalBlock = "*MESH_FACENORMAL 0 0 0 1 *MESH_VERTEXNORMAL 0 1 0 0 "
                                 "*MESH_VERTEXNORMAL 1 0 1 0 *MESH_VERTEXNORMAL 2 0 0 1 ";

TEST(MeshLimits, NegativeCountsGiveNoEntries) {
    ReadReport report;
    const Mesh mesh = readText(
        "*MESH_NUMVERTEX -5 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 }\n"
        "*MESH_NUMFACES -1 *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 0 C: 0 *MESH_SMOOTHING 1 "
        "*MESH_MTLID 0 } *MESH_NORMALS { " +
            kNormalBlock +
            "}\n"
            "*MESH_NUMTVERTEX -2147483648 *MESH_TVERTLIST { *MESH_TVERT 0 1 2 3 }\n"
            "*MESH_NUMTVFACES -99999999999 *MESH_TFACELIST { *MESH_TFACE 0 1 2 3 }",
        TextSource::kDefaultChunkSize, &report);
    EXPECT_EQ(describe(mesh), "V0 F0 TV0 TF0 v[] f[] sg[] fn[] cn[] tv[] tf[]");
    EXPECT_EQ(report.clampedCounts, 4);
}

TEST(MeshLimits, HugeCountsInATinyFileAreBoundedByTheInputLeft) {
    const struct {
        const char* count;
        const char* list;
        std::size_t (*arraySize)(const Mesh&);
        std::int32_t Mesh::*field;
    } sections[] = {
        {"*MESH_NUMVERTEX", "*MESH_VERTEX_LIST", [](const Mesh& m) { return sizeOf(m.vertices); },
         &Mesh::numVertices},
        {"*MESH_NUMFACES", "*MESH_FACE_LIST", [](const Mesh& m) { return sizeOf(m.faces); },
         &Mesh::numFaces},
        {"*MESH_NUMFACES", "*MESH_NORMALS", [](const Mesh& m) { return sizeOf(m.faceNormals); },
         &Mesh::numFaces},
        {"*MESH_NUMTVERTEX", "*MESH_TVERTLIST", [](const Mesh& m) { return sizeOf(m.texVertices); },
         &Mesh::numTexVertices},
        {"*MESH_NUMTVFACES", "*MESH_TFACELIST", [](const Mesh& m) { return sizeOf(m.texFaces); },
         &Mesh::numTexFaces},
    };
    for (const auto& section : sections) {
        for (const char* count : {"2147483647", "99999999999", "100000000", "400"}) {
            SCOPED_TRACE(std::string(section.list) + " " + count);
            const std::string text = std::string(section.count) + " " + count + " " + section.list +
                                     " {" + std::string(200, ' ') + "}";
            ReadReport report;
            const Mesh mesh = readText(text, TextSource::kDefaultChunkSize, &report);
            expectBounded(mesh, text.size());
            EXPECT_EQ(report.clampedCounts, 1);
            EXPECT_GT(mesh.*section.field, 0);
            EXPECT_EQ(section.arraySize(mesh), static_cast<std::size_t>(mesh.*section.field));
        }
    }
}

// A list that holds the entries its count announces, however tersely written, keeps its count:
// the bound only ever cuts counts that the rest of the input cannot fill.
TEST(MeshLimits, ListsThatHoldWhatTheirCountsSayAreNeverCut) {
    const std::string text =
        "*MESH_NUMVERTEX 3 *MESH_VERTEX_LIST { v 0 1 1 1 v 1 2 2 2 v 2 3 3 3 }\n"
        "*MESH_NUMTVERTEX 2 *MESH_TVERTLIST { t 0 1 1 1 t 1 2 2 2 }\n"
        "*MESH_NUMTVFACES 2 *MESH_TFACELIST { t 0 1 1 1 t 1 2 2 2 }\n"
        "*MESH_NUMFACES 2 *MESH_NORMALS { n 0 1 1 1 n 0 1 1 1 n 0 1 1 1 n 0 1 1 1 "
        "n 1 2 2 2 n 0 2 2 2 n 0 2 2 2 n 0 2 2 2"; // the last word runs into the end
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
        ReadReport report;
        const Mesh mesh = readText(utf16 ? toUtf16(text, false) : text, 5, &report);
        EXPECT_EQ(report.clampedCounts, 0);
        EXPECT_EQ(describe(mesh),
                  "V3 F2 TV2 TF2 v[(1 1 -1)(2 2 -2)(3 3 -3)] f- sg- fn[(1 1 -1)(2 2 -2)] "
                  "cn[{(1 1 -1)(1 1 -1)(1 1 -1)}{(2 2 -2)(2 2 -2)(2 2 -2)}] "
                  "tv[(1 1 1)(2 2 2)] tf[(1 1 1)(2 2 2)]");
    }
    // The tersest face lines: every word that is not compared is one byte.
    const std::string faces = "*MESH_NUMFACES 2 *MESH_FACE_LIST { f 0 a 1 b 2 c 3 "
                              "*MESH_SMOOTHING *MESH_MTLID 0 f 1 a 4 b 5 c 6 *MESH_SMOOTHING 7 "
                              "*MESH_MTLID 0";
    ReadReport report;
    EXPECT_EQ(describe(readText(faces, 64, &report)),
              "V0 F2 TV0 TF0 v- f[(1 2 3 s-1)(4 5 6 s7)] sg[()(7)] fn- cn- tv- tf-");
    EXPECT_EQ(report.clampedCounts, 0);
}

TEST(MeshLimits, AnEntryWhoseIndexIsOutsideItsArrayIsSkipped) {
    ReadReport report;
    const Mesh mesh = readText(
        "*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST { *MESH_VERTEX 5 9 9 9 *MESH_VERTEX -1 9 9 9 }\n"
        "*MESH_NUMFACES 1 *MESH_FACE_LIST { *MESH_FACE 0: A: 99 B: -3 C: 2147483647 "
        "*MESH_SMOOTHING 1 *MESH_MTLID 0 }\n"
        "*MESH_NORMALS { *MESH_FACENORMAL 7 9 9 9 *MESH_VERTEXNORMAL 0 1 2 3 "
        "*MESH_VERTEXNORMAL 0 1 2 3 *MESH_VERTEXNORMAL 0 1 2 3 }\n"
        "*MESH_NUMTVERTEX 1 *MESH_TVERTLIST { *MESH_TVERT 1 9 9 9 }\n"
        "*MESH_NUMTVFACES 1 *MESH_TFACELIST { *MESH_TFACE -2 9 9 9 }",
        TextSource::kDefaultChunkSize, &report);
    EXPECT_EQ(describe(mesh),
              "V2 F1 TV1 TF1 v[(0 0 -0)(0 0 -0)] f[(99 -3 2147483647 s1)] sg[(1)] fn[(0 0 -0)] "
              "cn[{(1 3 -2)(1 3 -2)(1 3 -2)}] tv[(0 0 0)] tf[(0 0 0)]");
    EXPECT_EQ(report.skippedEntries, 5);
}

TEST(MeshLimits, ACountChangedAfterItsListNeverStretchesTheArray) {
    const std::string padding(2000, ' ');
    const Mesh mesh = readText(
        "*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 *MESH_VERTEX 1 4 5 6 }\n"
        "*MESH_NUMFACES 1 *MESH_NORMALS { " +
        kNormalBlock +
        "}\n"
        "*MESH_NUMVERTEX 50 *MESH_NUMFACES 30 *MESH_NUMTVFACES 7" +
        padding);
    EXPECT_EQ(mesh.numVertices, 50);
    EXPECT_EQ(mesh.numFaces, 30);
    EXPECT_EQ(mesh.numTexFaces, 7);
    EXPECT_FALSE(mesh.texFaces.has_value());
    // Each array keeps its length and is converted exactly once.
    EXPECT_EQ(describe(mesh), "V50 F30 TV0 TF7 v[(1 3 -2)(4 6 -5)] f- sg- fn[(0 1 -0)] "
                              "cn[{(1 0 -0)(0 0 -1)(0 1 -0)}] tv- tf-");
}

// The writers read positions through the faces, past the count too: none may stay unturned.
TEST(MeshLimits, ACountLoweredAfterItsListStillTurnsEveryEntry) {
    const Mesh mesh = readText(
        "*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 *MESH_VERTEX 1 4 5 6 }\n"
        "*MESH_NUMVERTEX 1 *COMMENT \"" +
        std::string(20, '.') + "\"");
    EXPECT_EQ(describe(mesh), "V1 F0 TV0 TF0 v[(1 3 -2)(4 6 -5)] f- sg- fn- cn- tv- tf-");
}

TEST(MeshLimits, TextureFacesFewerThanFacesKeepTheirOwnLength) {
    const Mesh mesh = readText("*MESH_NUMFACES 3 *MESH_FACE_LIST { "
                               "*MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_SMOOTHING 1 *MESH_MTLID 0 "
                               "*MESH_FACE 1: A: 0 B: 1 C: 2 *MESH_SMOOTHING 1 *MESH_MTLID 0 "
                               "*MESH_FACE 2: A: 0 B: 1 C: 2 *MESH_SMOOTHING 1 *MESH_MTLID 0 }\n"
                               "*MESH_NUMTVFACES 1 *MESH_TFACELIST { *MESH_TFACE 0 1 2 3 }");
    EXPECT_EQ(sizeOf(mesh.faces), 3U);
    EXPECT_EQ(sizeOf(mesh.texFaces), 1U);
}

TEST(MeshLimits, AFaceLineWithoutTheSmoothingWordSearchesToTheEnd) {
    const Mesh mesh = readText(
        "*MESH_NUMFACES 2 *MESH_FACE_LIST { *MESH_FACE 0: A: 1 B: 2 C: 3 AB: 1 BC: 1 CA: 0 "
        "*MESH_MTLID 0 } *MESH_NUMVERTEX 5 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 }\n"
        "*MESH_NUMTVERTEX 1 " +
        std::string(100, '\t'));
    EXPECT_EQ(describe(mesh), "V0 F2 TV0 TF0 v- f[(1 2 3 s0)(0 0 0 s0)] sg[()()] fn- cn- tv- tf-");
}

TEST(MeshLimits, LinesOfNulBytesReadAsZeros) {
    const std::string nuls(40, '\0');
    const Mesh mesh = readText("*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST {\n" + nuls + " " + nuls +
                               "\n" + nuls + "\t" + nuls + " 7\n" + nuls + " 1 2 3 4 5\n}");
    EXPECT_EQ(describe(mesh), "V2 F0 TV0 TF0 v[(0 7 -0)(2 4 -3)] f- sg- fn- cn- tv- tf-");
}

// The worst case of memory per input byte. Every list but the last one read must be complete,
// and a complete list takes at least as many bytes of input as 1/1.2 of its array (10 bytes for
// a vertex of 12, 40 for a normals block of 48). The last list can end early, and its count may
// have been read at the very start: so at most 1.2 times the input for the complete lists plus
// 1.2 times for the last one. This file reaches it: a texture-face count read first, a vertex
// list filling the input, then the texture-face list cut short by the end.
TEST(MeshLimits, MemoryStaysASmallMultipleOfTheInput) {
    constexpr int kVertices = 100'000;
    std::string text = "*MESH_NUMTVFACES 2147483647 *MESH_NUMVERTEX 100000 *MESH_VERTEX_LIST {";
    for (int i = 0; i < kVertices; ++i) {
        text += " v 0 1 1 1";
    }
    text += " *MESH_TFACELIST {";
    ReadReport report;
    const Mesh mesh = readText(text, TextSource::kDefaultChunkSize, &report);
    expectBounded(mesh, text.size());
    EXPECT_EQ(sizeOf(mesh.vertices), static_cast<std::size_t>(kVertices));
    const double ratio = static_cast<double>(arrayBytes(mesh)) / static_cast<double>(text.size());
    EXPECT_GT(ratio, 2.0); // the construction reaches the bound, so this is the true worst case
    EXPECT_LT(ratio, 2.5);
    RecordProperty("array_bytes_per_input_byte", std::to_string(ratio));

    const std::string wide = toUtf16(text, true);
    const Mesh wideMesh = readText(wide);
    const double wideRatio =
        static_cast<double>(arrayBytes(wideMesh)) / static_cast<double>(wide.size());
    EXPECT_LT(wideRatio, 2.5);
    RecordProperty("array_bytes_per_utf16_input_byte", std::to_string(wideRatio));
}

TEST(MeshLimits, EveryTruncationOfAFileReadsWithinBounds) {
    const std::string cube = exampleText("cube.ase");
    for (std::size_t length = 0; length <= cube.size(); ++length) {
        SCOPED_TRACE(length);
        const Mesh mesh = readText(std::string_view(cube).substr(0, length), 7);
        expectBounded(mesh, length);
    }
    const std::string torus = exampleText("torus_crlf.ase");
    for (std::size_t length = 0; length <= torus.size(); length += 997) {
        SCOPED_TRACE(length);
        expectBounded(readText(std::string_view(torus).substr(0, length)), length);
    }
}

// Random texts over the words that matter (keywords, numbers of every size, blanks, NULs,
// bytes 26 and 255) read without fault and within bounds.
TEST(MeshLimits, RandomWordSoupReadsWithinBounds) {
    const std::vector<std::string> vocabulary = {"*MESH_NUMVERTEX",
                                                 "*MESH_NUMFACES",
                                                 "*MESH_NUMTVERTEX",
                                                 "*MESH_NUMTVFACES",
                                                 "*MESH_VERTEX_LIST",
                                                 "*MESH_FACE_LIST",
                                                 "*MESH_NORMALS",
                                                 "*MESH_TVERTLIST",
                                                 "*MESH_TFACELIST",
                                                 "*NODE_NAME",
                                                 "*MESH_SMOOTHING",
                                                 "*MESH_MTLID",
                                                 "{",
                                                 "}",
                                                 "0",
                                                 "1",
                                                 "2",
                                                 "-1",
                                                 "3",
                                                 "2147483647",
                                                 "-2147483648",
                                                 "99999999999",
                                                 "1e39",
                                                 "-0",
                                                 "1,2",
                                                 "0:",
                                                 std::string(1, '\0'),
                                                 "\r",
                                                 "\xFF",
                                                 "x"};
    const std::string blanks[] = {" ", "\t", "\n", "\r\n"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int words = static_cast<int>(random() % 120);
        for (int i = 0; i < words; ++i) {
            text += vocabulary[random() % vocabulary.size()];
            text += blanks[random() % 4];
        }
        if (random() % 50 == 0) {
            text += '\x1A';
        }
        SCOPED_TRACE(text);
        expectBounded(readText(text, 1 + random() % 9), text.size());
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace tessarin::test
