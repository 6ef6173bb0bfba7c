// The keyword dispatch and the section readers, on small ASE texts against the mesh they give.
#include "reader/mesh_reader.h"
#include "reader/number_parse.h"
#include "tests/reader/reader_test_support.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace tessarin::test {
namespace {

// One row of a table-driven test: a whole input text and the description its mesh must give. The
// strings are owned because many rows are joined at run time from shared pieces such as kFace0 and
// kPadding.
struct MeshCase {
    const char* name;
    std::string text;
    // A dash after an array's name means the array is absent, while empty brackets mean it is
    // present with no entries. The conversion turns x y z into x z -y, so a vertex line of 1 2 3
    // appears as (1 3 -2), and a y of 0 appears as -0.
    std::string mesh; // as describe() writes it, after the axis conversion
};

// Absent arrays, for building expectations.
constexpr const char* kNoArrays = " v- f- sg- fn- cn- tv- tf-";

// Stops just before *MESH_SMOOTHING so that each row can append its own ending: a group, a group
// followed by a cut, or nothing after the keyword.
const std::string kFace0 = "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0";

// Words after a count at the end of a text, so that the count is not bounded by the little
// input left after it.
const std::string kPadding = "*COMMENT \"" + std::string(200, '.') + "\"";

// Each row is a complete input, so no state passes from one to the next. The smoothing rows keep
// three cases apart: 1,2 gives the face its first group, s1, and lists both; no word between the
// two keywords gives s-1 and an empty list; a written 0 gives s0 and also an empty list.
TEST(MeshReader, ReadsSectionsIntoTheMesh) {
    // An array takes its length from the count known when its list begins, so the order of
    // keywords within a row matters. In the row with the section before its count, the list sees 0
    // and stays empty, its entry is passed over as ordinary words, and the later count changes
    // only V. In the node name row the first *NODE_NAME swallows *MESH_NUMVERTEX, so its 5 is a
    // stray word and V stays 0.
    const MeshCase cases[] = {
        {"no keywords leave the initial state", "*3DSMAX_ASCIIEXPORT 200 { } 1 2 3",
         std::string("V0 F0 TV0 TF0") + kNoArrays},
        {"vertex lines of 5 words, converted to Y-up",
         "*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST {\n"
         "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 -4.5 0 6e1\n}",
         "V2 F0 TV0 TF0 v[(1 3 -2)(-4.5 60 -0)] f- sg- fn- cn- tv- tf-"},
        {"vertices land at the indices their lines give",
         "*MESH_NUMVERTEX 3 *MESH_VERTEX_LIST { *MESH_VERTEX 2 2 0 0 *MESH_VERTEX 0 7 0 0 "
         "*MESH_VERTEX 1 1 0 0 }",
         "V3 F0 TV0 TF0 v[(7 0 -0)(1 0 -0)(2 0 -0)] f- sg- fn- cn- tv- tf-"},
        {"face lines: a group, none, and a list: the face keeps its first, the groups all",
         "*MESH_NUMFACES 3 *MESH_FACE_LIST {\n" + kFace0 +
             " *MESH_SMOOTHING 2 *MESH_MTLID 1\n"
             "*MESH_FACE 1: A: 3 B: 4 C: 5 AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING *MESH_MTLID 0\n"
             "*MESH_FACE 2: A: 6 B: 7 C: 8 AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1,2 *MESH_MTLID 3\n"
             "}",
         "V0 F3 TV0 TF0 v- f[(0 1 2 s2)(3 4 5 s-1)(6 7 8 s1)] sg[(2)()(1,2)] fn- cn- tv- tf-"},
        {"faces fill in line order whatever number they carry",
         "*MESH_NUMFACES 2 *MESH_FACE_LIST { *MESH_FACE 9: A: 1 B: 2 C: 3 *MESH_SMOOTHING 4 "
         "*MESH_MTLID 0 *MESH_FACE 0: A: 4 B: 5 C: 6 X Y Z *MESH_SMOOTHING 0 *MESH_MTLID 0 }",
         "V0 F2 TV0 TF0 v- f[(1 2 3 s4)(4 5 6 s0)] sg[(4)()] fn- cn- tv- tf-"},
        {"normals: face normal by index, corner normals in block order",
         "*MESH_NUMFACES 2 *MESH_NORMALS {\n"
         "*MESH_FACENORMAL 1 0 0 1\n"
         "*MESH_VERTEXNORMAL 5 1 0 0 *MESH_VERTEXNORMAL 3 0 1 0 *MESH_VERTEXNORMAL 4 0 0 1\n"
         "*MESH_FACENORMAL 0 0 1 0\n"
         "*MESH_VERTEXNORMAL 0 1 2 3 *MESH_VERTEXNORMAL 0 4 5 6 *MESH_VERTEXNORMAL 0 7 8 9\n}",
         "V0 F2 TV0 TF0 v- f- sg- fn[(0 0 -1)(0 1 -0)] "
         "cn[{(1 0 -0)(0 0 -1)(0 1 -0)}{(1 3 -2)(4 6 -5)(7 9 -8)}] tv- tf-"},
        {"texture vertices keep u v w; texture faces by index",
         "*MESH_NUMTVERTEX 2 *MESH_TVERTLIST { *MESH_TVERT 1 0.5 0.25 1 *MESH_TVERT 0 1 2 3 }\n"
         "*MESH_NUMTVFACES 2 *MESH_TFACELIST { *MESH_TFACE 1 3 4 5 *MESH_TFACE 0 0 1 2 }",
         "V0 F0 TV2 TF2 v- f- sg- fn- cn- tv[(1 2 3)(0.5 0.25 1)] tf[(0 1 2)(3 4 5)]"},
        {"a section before its count is present and empty",
         "*MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 } *MESH_NUMVERTEX 1 " + kPadding,
         "V1 F0 TV0 TF0 v[] f- sg- fn- cn- tv- tf-"},
        {"a count of 0 gives present empty arrays",
         "*MESH_NUMFACES 0 *MESH_FACE_LIST { } *MESH_NORMALS { }",
         "V0 F0 TV0 TF0 v- f[] sg[] fn[] cn[] tv- tf-"},
        {"the last section and count win",
         "*MESH_NUMVERTEX 1 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 1 1 }\n"
         "*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST { *MESH_VERTEX 0 2 2 2 *MESH_VERTEX 1 3 3 3 }",
         "V2 F0 TV0 TF0 v[(2 2 -2)(3 3 -3)] f- sg- fn- cn- tv- tf-"},
        {"keywords match exactly and case-sensitively",
         "*mesh_numvertex 4 *MESH_NUMVERTEXX 5 *MESH_NUMVERTE 6 MESH_NUMVERTEX 7 "
         "*MESH_VERTEX 0 1 2 3 *MESH_FACE 0: A: 1",
         std::string("V0 F0 TV0 TF0") + kNoArrays},
        {"the node name's first word is consumed, even a keyword",
         "*NODE_NAME *MESH_NUMVERTEX 5 *NODE_NAME \"a b\" *MESH_NUMFACES 2 " + kPadding,
         "V0 F2 TV0 TF0" + std::string(kNoArrays)},
        {"a count with no number reads 0", "*MESH_NUMFACES 3 *MESH_NUMFACES x 1",
         std::string("V0 F0 TV0 TF0") + kNoArrays},
        {"CR LF and tabs as a modelling tool writes them",
         "\t*MESH_NUMVERTEX 1\r\n\t*MESH_VERTEX_LIST {\r\n\t\t*MESH_VERTEX    0\t1.0000\t"
         "2.0000\t3.0000\r\n\t}\r\n",
         "V1 F0 TV0 TF0 v[(1 3 -2)] f- sg- fn- cn- tv- tf-"},
        {"d and D exponents",
         "*MESH_NUMVERTEX 1 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1d1 2D-1 -3E0 }",
         "V1 F0 TV0 TF0 v[(10 -3 -0.2)] f- sg- fn- cn- tv- tf-"},
    };
    for (const MeshCase& c : cases) {
        // A chunk of one byte splits every longer word between reads, so a result that depended on
        // where a chunk ends would differ between the two passes.
        for (const std::size_t chunk : {std::size_t{1}, TextSource::kDefaultChunkSize}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(describe(readText(c.text, chunk)), c.mesh);
        }
    }
}

// At the end of the input inside a section, every missing word reads as 0: the entry in
// progress gets zeros for what is missing, entries still due would each write zeros into entry 0
// of an index-addressed array, and the entries never reached stay zero.
TEST(MeshReader, AnInputEndingInsideASectionReadsZerosForWhatIsMissing) {
    // These texts must not get kPadding, because its words would be read in place of the missing
    // ones. In the first row, four vertices are due and two are begun; the other two read index 0
    // and zeros, which wipes the 9 9 9 stored in entry 0. In the second row both entries are
    // begun, so entry 0 survives. Faces fill in line order, so the first face keeps its values.
    // Normals show both behaviours: the block still due clears face normal 0, but its corner
    // normals go to the third place and leave the first block's alone.
    const MeshCase cases[] = {
        {"vertex list cut inside an entry, more due",
         "*MESH_NUMVERTEX 4 *MESH_VERTEX_LIST { *MESH_VERTEX 0 9 9 9 *MESH_VERTEX 2 5",
         "V4 F0 TV0 TF0 v[(0 0 -0)(0 0 -0)(5 0 -0)(0 0 -0)] f- sg- fn- cn- tv- tf-"},
        {"vertex list cut in the last entry keeps entry 0",
         "*MESH_NUMVERTEX 2 *MESH_VERTEX_LIST { *MESH_VERTEX 0 9 9 9 *MESH_VERTEX 1 5 6",
         "V2 F0 TV0 TF0 v[(9 9 -9)(5 0 -6)] f- sg- fn- cn- tv- tf-"},
        {"the last word of the file still counts",
         "*MESH_NUMVERTEX 1 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3",
         "V1 F0 TV0 TF0 v[(1 3 -2)] f- sg- fn- cn- tv- tf-"},
        {"face list cut in the smoothing search",
         "*MESH_NUMFACES 3 *MESH_FACE_LIST { " + kFace0 +
             " *MESH_SMOOTHING 4 *MESH_MTLID 0 *MESH_FACE 1: A: 5 B: 6",
         "V0 F3 TV0 TF0 v- f[(0 1 2 s4)(5 6 0 s0)(0 0 0 s0)] sg[(4)()()] fn- cn- tv- tf-"},
        {"face list cut after the smoothing word",
         "*MESH_NUMFACES 1 *MESH_FACE_LIST { " + kFace0 + " *MESH_SMOOTHING",
         "V0 F1 TV0 TF0 v- f[(0 1 2 s0)] sg[()] fn- cn- tv- tf-"},
        {"face list cut in the material word keeps the group",
         "*MESH_NUMFACES 1 *MESH_FACE_LIST { " + kFace0 + " *MESH_SMOOTHING 3 *MESH_MTLID",
         "V0 F1 TV0 TF0 v- f[(0 1 2 s3)] sg[(3)] fn- cn- tv- tf-"},
        {"normals cut inside a block, more due",
         "*MESH_NUMFACES 3 *MESH_NORMALS { *MESH_FACENORMAL 0 1 1 1 *MESH_VERTEXNORMAL 0 1 1 1 "
         "*MESH_VERTEXNORMAL 0 1 1 1 *MESH_VERTEXNORMAL 0 1 1 1 *MESH_FACENORMAL 2 1 1 1 "
         "*MESH_VERTEXNORMAL 0 2",
         "V0 F3 TV0 TF0 v- f- sg- fn[(0 0 -0)(0 0 -0)(1 1 -1)] "
         "cn[{(1 1 -1)(1 1 -1)(1 1 -1)}{(2 0 -0)(0 0 -0)(0 0 -0)}{(0 0 -0)(0 0 -0)(0 0 -0)}] "
         "tv- tf-"},
        {"texture faces cut, more due",
         "*MESH_NUMTVFACES 3 *MESH_TFACELIST { *MESH_TFACE 0 1 2 3 *MESH_TFACE 1 4 5",
         "V0 F0 TV0 TF3 v- f- sg- fn- cn- tv- tf[(0 0 0)(4 5 0)(0 0 0)]"},
        {"a count at the very end reads 0", "*MESH_NUMVERTEX 5 *MESH_NUMVERTEX",
         std::string("V0 F0 TV0 TF0") + kNoArrays},
    };
    // No text here ends in a blank, so the last word is closed by the end of the input alone and
    // must still be delivered, whatever the chunk size.
    for (const MeshCase& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, TextSource::kDefaultChunkSize}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(describe(readText(c.text, chunk)), c.mesh);
        }
    }
}

// The 8-bit reading serves as the reference, so this test shows that the encodings agree, not that
// the mesh itself is right; the tables above check values.
TEST(MeshReader, TheSameFileIn8BitAndUtf16ReadsIntoTheSameMesh) {
    for (const char* name : {"torus_crlf.ase", "unusual_values.ase", "cube.ase"}) {
        SCOPED_TRACE(name);
        const std::string bytes = exampleText(name);
        const std::string mesh = describe(readText(bytes));
        // Three is not a multiple of the two bytes in a UTF-16 unit, so chunk edges do not line up
        // with unit edges. The next line reads the other setting of the flag with the default
        // chunk.
        EXPECT_EQ(describe(readText(latin1ToUtf16(bytes, false), 3)), mesh);
        EXPECT_EQ(describe(readText(latin1ToUtf16(bytes, true))), mesh);
    }
}

TEST(MeshReader, ReportsObjectsWithoutChangingTheMesh) {
    ReadReport report;
    // The report comes after the chunk size in the parameters, so the default has to be spelled
    // out to reach it.
    const Mesh mesh =
        readText(exampleText("two_objects.ase"), TextSource::kDefaultChunkSize, &report);
    EXPECT_EQ(report.objects, 2);
    EXPECT_EQ(report.clampedCounts, 0);
    EXPECT_EQ(report.skippedEntries, 0);
    EXPECT_FALSE(report.readFailed);
    // The second reading passes no report, so equal descriptions show that collecting one leaves
    // the mesh as it was.
    EXPECT_EQ(describe(mesh), describe(readText(exampleText("two_objects.ase"))));
}

// Calls handleToken directly, without the loop that normally feeds it, to pin down its return
// value: true means carry on, false means the input is over.
TEST(MeshReader, HandleTokenEndsOnlyAtTheEndOfTheInput) {
    // The source is empty, so a handler that asks for a further word finds none.
    TextSource source(std::string_view(""), 64);
    Mesh mesh;
    MeshReader reader(source, mesh);
    // Where char is signed, byte 255 equals -1, the usual value of EOF, so a word made of it must
    // not be mistaken for the end.
    EXPECT_TRUE(reader.handleToken(std::string_view("\xFF")));
    // An empty word is still a word; only nullopt, tested last, stands for the end.
    EXPECT_TRUE(reader.handleToken(std::string_view("")));
    EXPECT_TRUE(reader.handleToken(std::string_view("}")));
    EXPECT_TRUE(reader.handleToken(std::string_view("*MESH_NUMFACES"))); // its number is missing
    EXPECT_EQ(mesh.numFaces, 0);
    EXPECT_FALSE(reader.handleToken(std::nullopt));
}

// Numbers of every length the fast conversions take or hand on, as the real reader meets them
// in a file: after a tab or before a CR LF, with a sign or without, at a block's end or not.
TEST(MeshReader, NumbersOfEveryLengthReadExactlyFromTheText) {
    // The words run from 1 to 12 characters and mix signs, bare points, leading zeros and an
    // exponent.
    const std::string words[] = {"12345678",  "-1234567", "+99999999", "0.1234567",    "-.5", "5.",
                                 "1234567.8", "-0.00001", "1e5",       "123456789012", "0"};
    // Texture vertices are used because their axes are not converted, so x, y and z can all be
    // compared with the same number. The 11 must equal the number of words: if a word is added
    // without raising it, the size check below fails.
    std::string text = "*MESH_NUMTVERTEX 11\r\n*MESH_TVERTLIST {\r\n";
    for (std::size_t i = 0; i < std::size(words); ++i) {
        const std::string& word = words[i];
        // The same word appears three times per line with different neighbours: between a tab and
        // a space, between a space and a tab, and between a tab and CR LF.
        for (const std::string& piece :
             {std::string("\t*MESH_TVERT "), std::to_string(i), std::string("\t"), word,
              std::string(" "), word, std::string("\t"), word, std::string("\r\n")}) {
            text += piece;
        }
    }
    text += "}\r\n" + kPadding;
    // Different chunk sizes move the block edges, so a number may lie whole inside a block or be
    // split by its edge.
    for (const std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const Mesh mesh = readText(text, chunk);
        // These two checks are ASSERT rather than EXPECT because the loop below dereferences the
        // optional and indexes up to the number of words.
        ASSERT_TRUE(mesh.texVertices.has_value());
        ASSERT_EQ(mesh.texVertices->size(), std::size(words));
        for (std::size_t i = 0; i < std::size(words); ++i) {
            SCOPED_TRACE(words[i]);
            // The plain parser gives the reference, narrowed to float once, and the comparison is
            // exact, with no tolerance. A float cannot hold 99999999, for example, so both sides
            // must round it to 100000000.
            const auto expected = static_cast<float>(parseRealAsDoublePlain(words[i]));
            EXPECT_EQ((*mesh.texVertices)[i].x, expected);
            EXPECT_EQ((*mesh.texVertices)[i].y, expected);
            EXPECT_EQ((*mesh.texVertices)[i].z, expected);
        }
    }
}

// Keywords are told apart by their length before they are compared: a word of a keyword's
// length that differs from it in any one place must still be ignored.
TEST(MeshReader, AWordOfAKeywordsLengthThatDiffersAnywhereIsIgnored) {
    // Four of these keywords, among them *MESH_NUMVERTEX and *MESH_FACE_LIST, are 15 characters
    // long, so length alone cannot settle which one a word is.
    const std::string keywords[] = {"*NODE_NAME",        "*MESH_NUMVERTEX", "*MESH_NUMFACES",
                                    "*MESH_VERTEX_LIST", "*MESH_FACE_LIST", "*MESH_NORMALS",
                                    "*MESH_TVERTLIST",   "*MESH_TFACELIST", "*MESH_NUMTVFACES",
                                    "*MESH_NUMTVERTEX",  "*GEOMOBJECT"};
    std::string text;
    for (const std::string& keyword : keywords) {
        for (std::size_t place = 0; place < keyword.size(); ++place) {
            std::string nearMiss = keyword;
            // The switch to Y matters where the keyword already has an X, as at the end of
            // *MESH_NUMVERTEX; putting X there would leave the real keyword in the text.
            nearMiss[place] = nearMiss[place] == 'X' ? 'Y' : 'X';
            // The words after each near miss make a wrong match visible: a count keyword would
            // read 3, and a list keyword would turn its array from absent to present.
            text += nearMiss + " 3 { 1 2 3 4 5 }\n";
        }
    }
    ReadReport report;
    EXPECT_EQ(describe(readText(text + kPadding, TextSource::kDefaultChunkSize, &report)),
              std::string("V0 F0 TV0 TF0") + kNoArrays);
    // Objects are not part of the mesh description, so a near miss of *GEOMOBJECT that was counted
    // would show up only here.
    EXPECT_EQ(report.objects, 0);
}

} // namespace
} // namespace tessarin::test
