// The long lists read in slices on several threads against the word-by-word reader: the same
// mesh and the same report on plain texts, on every kind of text that is not plain, through
// every block size, thread count and slice size.
#include "reader/list_slices.h"
#include "reader/mesh_reader.h"
#include "tests/reader/reader_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {
namespace {

// A strip of faces with every list: face i has corners i, i + 1, i + 2, smoothing groups on
// every other face (one, two or three of them, 33 among them), texture faces and normal blocks;
// numbers of many forms.
std::string stripText(int faces, std::string_view lineEnd = "\n") {
    // The last face, faces - 1, names corner faces + 1, so the strip needs two vertices more than
    // it has faces.
    const int vertices = faces + 2;
    // These first lines end in a plain LF whatever lineEnd is; all lines from the mesh block on,
    // and so all the lists, take lineEnd.
    std::string text = "*3DSMAX_ASCIIEXPORT\t200\n*GEOMOBJECT {\n\t*NODE_NAME \"Strip\"\n";
    const auto line = [&](const std::string& content) {
        text += content;
        text += lineEnd;
    };
    // snprintf cuts off what does not fit, so a longer line format must still stay below 256
    // characters or its entry would lose its end without notice.
    char buffer[256];
    // Used in turn by the even faces through (i / 2) % 6: face 4 gets "5", face 6 gets "32,1,4"
    // and face 12 starts over with "1". Several cases below search for these words, so changing
    // the order changes which line they alter.
    const char* const groupWords[] = {"1", "2,3", "5", "32,1,4", "0", "33,7"};
    line("\t*MESH {");
    line("\t\t*MESH_NUMVERTEX " + std::to_string(vertices));
    line("\t\t*MESH_NUMFACES " + std::to_string(faces));
    line("\t\t*MESH_VERTEX_LIST {");
    for (int i = 0; i < vertices; ++i) {
        // Three notations on one line: vertex 1 has -4.6300, 0.5 and -1.250e+01. The index is
        // padded to four places, and the search strings in sliceCases() depend on that padding.
        std::snprintf(buffer, sizeof buffer, "\t\t\t*MESH_VERTEX %4d\t%.4f\t%.6g\t%.3e", i,
                      i * 0.37 - 5.0, 1.0 / (i + 1), -i * 12.5);
        line(buffer);
    }
    line("\t\t}");
    line("\t\t*MESH_FACE_LIST {");
    for (int i = 0; i < faces; ++i) {
        // Even and odd faces differ in spacing, corner order and smoothing, so neighbouring lines
        // never have the same layout. The material id is i % 3 on even faces and 0 on odd ones,
        // which the FaceListIds test computes again.
        if (i % 2 == 0) {
            std::snprintf(buffer, sizeof buffer,
                          "\t\t\t*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    "
                          "0\t *MESH_SMOOTHING %s \t*MESH_MTLID %d",
                          i, i, i + 1, i + 2,
                          groupWords[static_cast<std::size_t>(i / 2) % std::size(groupWords)],
                          i % 3);
        } else {
            // Here *MESH_SMOOTHING has no value and the next keyword follows at once, so a reader
            // must not take *MESH_MTLID for a group. The index is not padded on these lines,
            // unlike on even faces.
            std::snprintf(buffer, sizeof buffer,
                          "\t\t\t*MESH_FACE %d: A: %d B: %d C: %d AB: 0 BC: 1 CA: 1 "
                          "*MESH_SMOOTHING *MESH_MTLID 0",
                          i, i + 2, i + 1, i);
        }
        line(buffer);
    }
    line("\t\t}");
    line("\t\t*MESH_NUMTVERTEX " + std::to_string(vertices));
    line("\t\t*MESH_TVERTLIST {");
    for (int i = 0; i < vertices; ++i) {
        std::snprintf(buffer, sizeof buffer, "\t\t\t*MESH_TVERT %d\t%.4f\t%.4f\t0.0000", i, i / 7.0,
                      1.0 - i / 9.0);
        line(buffer);
    }
    line("\t\t}");
    line("\t\t*MESH_NUMTVFACES " + std::to_string(faces));
    line("\t\t*MESH_TFACELIST {");
    for (int i = 0; i < faces; ++i) {
        std::snprintf(buffer, sizeof buffer, "\t\t\t*MESH_TFACE %d\t%d\t%d\t%d", i, i + 2, i,
                      i + 1);
        line(buffer);
    }
    line("\t\t}");
    line("\t\t*MESH_NORMALS {");
    // Each block is one face normal followed by its three corner normals. For face 0 the product i
    // * -0.01 is negative zero and prints as -0.0000, so the text also holds a signed zero.
    for (int i = 0; i < faces; ++i) {
        std::snprintf(buffer, sizeof buffer, "\t\t\t*MESH_FACENORMAL %d\t0.0000\t%.4f\t1.0000", i,
                      i * -0.01);
        line(buffer);
        for (int corner = 0; corner < 3; ++corner) {
            std::snprintf(buffer, sizeof buffer,
                          "\t\t\t\t*MESH_VERTEXNORMAL %d\t%.4f\t0.5000\t%.4f", i + corner,
                          corner * 0.25, i * 0.001);
            line(buffer);
        }
    }
    line("\t\t}");
    line("\t}");
    line("}");
    return text;
}

// Changes the first match only, so a pattern has to be specific enough to hit the intended entry
// first. If it is not found, the check fails and the text comes back unaltered. EXPECT is used
// because ASSERT cannot return from a function that has a return value.
std::string replacedOnce(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct SliceCase {
    std::string name;
    std::string text;
    // True: every list is plain, and each must be read in slices.
    bool plain = false;
};

// Builds the table of texts. Apart from the plain ones, a case usually disturbs a single place in
// an otherwise plain strip, so a failing name points at the kind of irregularity that was
// mishandled.
std::vector<SliceCase> sliceCases() {
    // 40 faces and therefore 42 vertices; the replacements of counts below spell out both numbers
    // and must follow if this size changes.
    const std::string strip = stripText(40);
    // Four blanks stand before the 7: one from the format and three from padding to four places.
    // The tab after it ends the index.
    const std::string vertex7 = "*MESH_VERTEX    7\t";
    // Offsets added to a find() count characters from the start of the match: for the normals, 19
    // for the words "*MESH_FACENORMAL 30" and 3 more, so the text stops inside the first number.
    // The NUL case passes its length of 16 explicitly, since a string built from the bare literal
    // would end at the NUL.
    std::vector<SliceCase> cases = {
        {"PlainLineFeeds", strip, true},
        {"PlainCrLf", stripText(40, "\r\n"), true},
        {"TrailingBlanks", stripText(30, " \t \n"), true},
        {"DuplicateVertexIndex", replacedOnce(strip, vertex7, "*MESH_VERTEX    3\t")},
        {"VertexIndexOutside", replacedOnce(strip, vertex7, "*MESH_VERTEX    99\t")},
        {"NegativeVertexIndex", replacedOnce(strip, vertex7, "*MESH_VERTEX   -7\t")},
        {"CountBeyondTheInput",
         replacedOnce(strip, "*MESH_NUMVERTEX 42", "*MESH_NUMVERTEX 900000")},
        {"CountBelowTheList", replacedOnce(strip, "*MESH_NUMFACES 40", "*MESH_NUMFACES 33")},
        {"CountAboveTheList", replacedOnce(strip, "*MESH_NUMVERTEX 42", "*MESH_NUMVERTEX 47")},
        {"NegativeCount", replacedOnce(strip, "*MESH_NUMFACES 40", "*MESH_NUMFACES -4")},
        {"CutInsideTheFaces", strip.substr(0, strip.find("*MESH_FACE   17:") + 31)},
        {"CutInsideTheNormals", strip.substr(0, strip.find("*MESH_FACENORMAL 30") + 22)},
        {"CutAfterTheLastLine",
         strip.substr(0, strip.find("\t\t}", strip.find("*MESH_TFACE 39")) - 1)},
        {"SmoothingOnALaterLine",
         replacedOnce(strip, "CA:    0\t *MESH_SMOOTHING 5", "CA:    0\t *MESH_SMOOTHNG 5")},
        {"SmoothingNeverFound", strip.substr(0, strip.find("*MESH_SMOOTHING 5")) + "\n\t\t}\n"},
        {"SmoothingListWithASpace",
         replacedOnce(strip, "*MESH_SMOOTHING 32,1,4", "*MESH_SMOOTHING 32, 1,4")},
        {"BlankLineInAList", replacedOnce(strip, "\t\t\t*MESH_TVERT 5", "\n\t\t\t*MESH_TVERT 5")},
        {"TwoEntriesOnALine", replacedOnce(strip, "\n\t\t\t*MESH_TFACE 6", " *MESH_TFACE 6")},
        {"ExtraWord", replacedOnce(strip, "*MESH_TVERT 9\t", "*MESH_TVERT 9\t7\t")},
        {"WordsAfterTheBrace", replacedOnce(strip, "*MESH_VERTEX_LIST {", "*MESH_VERTEX_LIST { x")},
        {"NulInAList",
         replacedOnce(strip, "*MESH_VERTEX   11", std::string("*MESH_VER\0TEX 11", 16))},
        {"ByteTwentySixInAList", replacedOnce(strip, "*MESH_TFACE 20", "*MESH_TFACE 2\x1a")},
        {"LoneCrInAList", replacedOnce(strip, "*MESH_FACE   12:", "*MESH_FACE\r  12:")},
        {"CrLfAndLoneCr",
         replacedOnce(stripText(20, "\r\n"), "*MESH_TVERT 3\t", "*MESH_TVERT\r3\t")},
        {"ByteTwoFiftyFive", replacedOnce(strip, "*MESH_VERTEX   12", "*MESH_VERTEX\xff 12")},
        {"LongLine",
         replacedOnce(strip, "*MESH_VERTEX   13", std::string(70000, ' ') + "*MESH_VERTEX 13")},
        {"TwoObjects", strip + stripText(25)},
        {"CountAfterItsList", strip + "*MESH_NUMVERTEX 5\n"},
        // Arrays made ahead of their lists with the count of faces, which then changes.
        {"FaceCountSmallerBeforeTheFaces",
         replacedOnce(strip, "\t\t*MESH_FACE_LIST", "\t\t*MESH_NUMFACES 37\n\t\t*MESH_FACE_LIST")},
        {"FaceCountLargerBeforeTheFaces",
         replacedOnce(strip, "\t\t*MESH_FACE_LIST", "\t\t*MESH_NUMFACES 44\n\t\t*MESH_FACE_LIST")},
        {"FaceCountSmallerBeforeTheNormals",
         replacedOnce(strip, "\t\t*MESH_NORMALS", "\t\t*MESH_NUMFACES 39\n\t\t*MESH_NORMALS")},
        {"FewerTextureFacesThanFaces",
         replacedOnce(strip, "*MESH_NUMTVFACES 40", "*MESH_NUMTVFACES 36")},
        {"NoNormals", strip.substr(0, strip.find("\t\t*MESH_NORMALS")) + "\t}\n}\n"},
        {"NoLineEndAtAll", strip.substr(0, strip.rfind("\t}"))},
    };
    return cases;
}

// Mesh and report are kept as text so that a failed comparison prints both sides. The number of
// lists taken in slices stands apart because it is meant to differ between the two ways of
// reading.
struct ReadOutcome {
    std::string mesh;
    std::string report;
    int listsInSlices = 0;
};

// Writes the counters in a fixed order and then each cut list, so equal strings mean equal
// counters and the same cuts in the same order. A vertex list ending after 2 of 3 entries adds "
// cut *MESH_VERTEX_LIST 3 2".
std::string describeReport(const ReadReport& report) {
    std::string text = std::to_string(report.objects) + " " + std::to_string(report.clampedCounts) +
                       " " + std::to_string(report.skippedEntries) + " " +
                       std::to_string(report.unallocatedArrays) + " " +
                       std::to_string(report.indicesOutOfRange) + " " +
                       std::to_string(report.indicesPastVertexCount) + " " +
                       std::to_string(report.mismatchedLists) + " " +
                       std::to_string(static_cast<int>(report.readFailed));
    for (const CutList& cut : report.cutLists) {
        text += " cut " + std::string(cut.keyword) + " " + std::to_string(cut.announced) + " " +
                std::to_string(cut.present);
    }
    return text;
}

// The one path both sides of a comparison take, so that only the block size and the jobs can make
// them differ. Default jobs, passed as {}, give the word-by-word reading used as the reference.
ReadOutcome readWith(std::string_view text, std::size_t chunkSize, const ListJobs& jobs) {
    TextSource source(text, chunkSize);
    Mesh mesh;
    MeshReader reader(source, mesh);
    // Has to come before readMesh(), which does all the reading; the report and the slice count
    // are only complete after it.
    reader.readListsInSlices(jobs);
    reader.readMesh();
    return {describe(mesh), describeReport(reader.report()), reader.listsReadInSlices()};
}

class ListSlices : public testing::TestWithParam<SliceCase> {};

// The reference is read once per text and then compared with 48 readings: four block sizes, three
// thread counts and four slice sizes.
TEST_P(ListSlices, GiveTheMeshAndReportOfTheWordByWordReader) {
    const SliceCase& sliceCase = GetParam();
    const ReadOutcome expected = readWith(sliceCase.text, TextSource::kDefaultChunkSize, {});
    // Guards the reference: if it were read in slices as well, the comparison below would check
    // the slices against themselves.
    ASSERT_EQ(expected.listsInSlices, 0);
    // Blocks of 1 and 7 bytes end inside words and numbers, so text must be joined across blocks
    // before a list can be divided.
    for (const std::size_t chunkSize :
         {std::size_t{1}, std::size_t{7}, std::size_t{1000}, TextSource::kDefaultChunkSize}) {
        for (const int threads : {2, 3, 8}) {
            // Slices of 1 and 7 bytes are shorter than any list line, so many slice borders fall
            // inside one line and each entry must still be read exactly once. 4096 bytes hold many
            // lines.
            for (const std::size_t sliceBytes : {1U, 7U, 61U, 4096U}) {
                SCOPED_TRACE("chunk " + std::to_string(chunkSize) + ", " + std::to_string(threads) +
                             " threads, slices of " + std::to_string(sliceBytes));
                const ReadOutcome outcome =
                    readWith(sliceCase.text, chunkSize, ListJobs{threads, sliceBytes, 1});
                // Stops at the first difference, as the remaining combinations would mostly print
                // the same long texts again.
                ASSERT_EQ(outcome.mesh, expected.mesh);
                ASSERT_EQ(outcome.report, expected.report);
                // Equal results alone would also come from a reader that never used slices, so
                // plain texts must show all five lists taken: vertices, faces, texture vertices,
                // texture faces and normals. Other texts leave the number open.
                if (sliceCase.plain) {
                    EXPECT_EQ(outcome.listsInSlices, 5);
                }
            }
        }
    }
}

// Names each test after its row, as in
// Table/ListSlices.GiveTheMeshAndReportOfTheWordByWordReader/PlainCrLf, so a single text can be
// run with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ListSlices, testing::ValuesIn(sliceCases()),
                         [](const testing::TestParamInfo<SliceCase>& param) {
                             return param.param.name;
                         });

// The material ids a face list read in slices keeps, for the scene reader: those of its lines
// where every line holds one "*MESH_MTLID" followed by its value and no quote, with where the
// lines lie; none where a line is otherwise or the list is read word by word.
TEST(FaceListIds, KeptWhereEveryFaceLineHoldsOneIdAndNoQuote) {
    const std::string strip = stripText(40);
    struct Case {
        const char* name;
        std::string text;
        bool kept;
    };
    // Each rejected text spoils one line: face 1 gets a second id, face 2 an id without a number
    // or a misspelt keyword, face 0 a quote. One such line is enough to drop the ids of the whole
    // list. In the last case, face 4 lacks its smoothing keyword and the list is not read in
    // slices.
    const std::vector<Case> cases = {
        {"Plain", strip, true},
        {"PlainCrLf", stripText(40, "\r\n"), true},
        {"TwoIdsOnALine", replacedOnce(strip, "AB: 0 BC: 1", "*MESH_MTLID 0 BC: 1"), false},
        {"IdWordAsTheValue", replacedOnce(strip, "*MESH_MTLID 2", "*MESH_MTLID *MESH_MTLID"),
         false},
        {"OtherWordForTheId", replacedOnce(strip, "*MESH_MTLID 2", "*MESH_MTLIX 2"), false},
        {"QuoteInALine", replacedOnce(strip, "AB:    1", "AB:   \"1"), false},
        {"ReadWordByWord",
         replacedOnce(strip, "CA:    0\t *MESH_SMOOTHING 5", "CA:    0\t *MESH_SMOOTHNG 5"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The strip is longer than one block of 1000 bytes, so the positions checked below must
        // count from the start of the text and not from the start of a block.
        TextSource source(c.text, 1000);
        Mesh mesh;
        MeshReader reader(source, mesh);
        reader.readListsInSlices(ListJobs{3, 61, 1});
        FaceListIds ids;
        ids.known = !c.kept; // set by the reading either way
        // The reader writes through this pointer during readMesh(), so it must be set before that
        // call and ids must outlive it.
        reader.keepFaceListIds(&ids);
        reader.readMesh();
        ASSERT_EQ(ids.known, c.kept);
        // Where the ids are not known, the test makes no claim about the values or positions.
        if (!c.kept) {
            continue;
        }
        ASSERT_EQ(ids.values.size(), 40U);
        for (std::size_t i = 0; i < ids.values.size(); ++i) {
            // Follows stripText(): face 4 has id 4 % 3 = 1, and face 5, being odd, has 0.
            EXPECT_EQ(ids.values[i], i % 2 == 0 ? static_cast<std::int32_t>(i % 3) : 0) << i;
        }
        // begin lies directly behind the brace that opens the face list.
        EXPECT_EQ(c.text.substr(ids.begin - 1, 1), "{");
        // Looks backwards from the end for the last face line. The blank after the keyword keeps
        // *MESH_FACE_LIST and *MESH_FACENORMAL from matching.
        const std::size_t lastLine = c.text.rfind("*MESH_FACE ", ids.end);
        EXPECT_EQ(c.text.substr(lastLine, ids.end - lastLine).substr(0, 14), "*MESH_FACE 39:");
        // end lies directly behind the last id, before the line end, so the 13 characters in front
        // of it are the keyword, a blank and the digit 0. That holds for LF and CR LF alike.
        EXPECT_EQ(c.text.substr(ids.end - 13, 13), "*MESH_MTLID 0");
    }
}

// The examples and files read from their descriptors (the path the program takes): the slices
// give the same mesh, and where the example's lists are plain, they are taken in slices.
TEST(ListSlicesOnFiles, ReadEveryExampleAsTheWordByWordReaderDoes) {
    // Each example is read from memory with three slice sizes and then once more from an open
    // file, all against the same reference.
    for (const std::string& name : exampleNames()) {
        SCOPED_TRACE(name);
        const std::string text = exampleText(name);
        const ReadOutcome expected = readWith(text, TextSource::kDefaultChunkSize, {});
        for (const std::size_t sliceBytes : {1U, 97U, 0U}) {
            const ReadOutcome outcome =
                readWith(text, TextSource::kDefaultChunkSize, ListJobs{3, sliceBytes, 1});
            EXPECT_EQ(outcome.mesh, expected.mesh);
            EXPECT_EQ(outcome.report, expected.report);
        }
        std::FILE* file = std::fopen(examplePath(name).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // The source reads from the descriptor itself, so nothing may be read through the FILE
        // beforehand, and the file must stay open until readMesh() has returned.
        TextSource source(fileno(file), 4096);
        Mesh mesh;
        MeshReader reader(source, mesh);
        reader.readListsInSlices(ListJobs{4, 512, 1});
        reader.readMesh();
        std::fclose(file);
        EXPECT_EQ(describe(mesh), expected.mesh);
        EXPECT_EQ(describeReport(reader.report()), expected.report);
        // Only these two are required to use slices; for the other examples equal results are
        // enough.
        if (name == "sphere.ase" || name == "torus_crlf.ase") {
            EXPECT_GT(reader.listsReadInSlices(), 0);
        }
    }
}

// The seeds of the fuzz target, each read whole and cut short at many places, through small
// slices: the same mesh and report as word by word.
TEST(ListSlicesOnFiles, ReadTheFuzzCorpusAsTheWordByWordReaderDoes) {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(TESSARIN_FUZZ_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::FILE* file = std::fopen(entry.path().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::string text;
        char buffer[4096];
        // Appends by length and not as a C string, since a seed may contain NUL bytes. A read of 0
        // bytes ends the loop.
        for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, got);
        }
        std::fclose(file);
        // Shortens the text by about an eighth each time: 1000, 875, 765, 669 and so on. The
        // division rounds down, so a length of 1 becomes 0 and the loop ends; an empty seed is not
        // read at all.
        for (std::size_t cut = text.size(); cut > 0; cut = cut * 7 / 8) {
            const std::string_view part = std::string_view(text).substr(0, cut);
            // The same blocks: a UTF-16 count clamped near its bound depends on them.
            const ReadOutcome expected = readWith(part, 3, {});
            const ReadOutcome outcome = readWith(part, 3, ListJobs{3, 5, 1});
            ASSERT_EQ(outcome.mesh, expected.mesh) << cut;
            ASSERT_EQ(outcome.report, expected.report) << cut;
        }
    }
}

// A UTF-16 file is decoded before it is read: its lists are read word by word.
TEST(ListSlicesOnFiles, LeaveUtf16TextToTheWordByWordReader) {
    const std::string text = toUtf16(stripText(12), false);
    const ReadOutcome expected = readWith(text, TextSource::kDefaultChunkSize, {});
    // Blocks of 5 bytes are odd in length and so split two-byte units between blocks, which the
    // decoding has to put together again.
    const ReadOutcome outcome = readWith(text, 5, ListJobs{3, 7, 1});
    EXPECT_EQ(outcome.mesh, expected.mesh);
    // Slices were asked for, yet none may be used here; the mesh alone would not show which way
    // the lists were read.
    EXPECT_EQ(outcome.listsInSlices, 0);
}

} // namespace
} // namespace tessarin::test
