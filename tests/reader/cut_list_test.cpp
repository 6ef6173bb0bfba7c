// A list the input ends inside of is reported with its keyword, its count and the whole entries
// read before the end; a list read to its count is not, and the other counts are not changed.
#include "tests/reader/reader_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarin::test {
namespace {

// Three of every entry, in the order the sections usually come.
std::string header() {
    return "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 3\n";
}
std::string vertexList(int entries) {
    std::string text = "*MESH_VERTEX_LIST {\n";
    for (int i = 0; i < entries; ++i) {
        text += "*MESH_VERTEX " + std::to_string(i) + " 1.0 2.0 3.0\n";
    }
    return text;
}
std::string faceList(int entries) {
    std::string text = "}\n*MESH_FACE_LIST {\n";
    for (int i = 0; i < entries; ++i) {
        text += "*MESH_FACE " + std::to_string(i) +
                ": A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    }
    return text;
}
std::string texVertexList(int entries) {
    std::string text = "}\n*MESH_NUMTVERTEX 3\n*MESH_TVERTLIST {\n";
    for (int i = 0; i < entries; ++i) {
        text += "*MESH_TVERT " + std::to_string(i) + " 0.5 0.5 0.0\n";
    }
    return text;
}
std::string texFaceList(int entries) {
    std::string text = "}\n*MESH_NUMTVFACES 3\n*MESH_TFACELIST {\n";
    for (int i = 0; i < entries; ++i) {
        text += "*MESH_TFACE " + std::to_string(i) + " 0 1 2\n";
    }
    return text;
}
std::string normalList(int entries) {
    std::string text = "}\n*MESH_NORMALS {\n";
    for (int i = 0; i < entries; ++i) {
        text += "*MESH_FACENORMAL " + std::to_string(i) + " 0.0 0.0 1.0\n";
        for (int corner = 0; corner < 3; ++corner) {
            text += "*MESH_VERTEXNORMAL " + std::to_string(corner) + " 0.0 0.0 1.0\n";
        }
    }
    return text;
}
std::string whole() {
    return header() + vertexList(3) + faceList(3) + texVertexList(3) + texFaceList(3) +
           normalList(3) + "}\n}\n}\n";
}

TEST(CutList, IsReportedWithItsKeywordCountAndWholeEntries) {
    const struct {
        const char* keyword;
        std::string text;   // ends inside the list
        std::int64_t whole; // entries complete before the end
    } cases[] = {
        {"*MESH_VERTEX_LIST", header() + vertexList(1), 1},
        {"*MESH_VERTEX_LIST", header() + vertexList(2) + "*MESH_VERTEX 2 1.0", 2},
        {"*MESH_FACE_LIST", header() + vertexList(3) + faceList(2), 2},
        {"*MESH_FACE_LIST", header() + vertexList(3) + faceList(0) + "*MESH_FACE 0: A: 0 B:", 0},
        {"*MESH_FACE_LIST",
         header() + vertexList(3) + faceList(1) + "*MESH_FACE 1: A: 0 B: 1 C: 2 *MESH_SMOOTHING 1",
         1},
        {"*MESH_TVERTLIST", header() + vertexList(3) + faceList(3) + texVertexList(1), 1},
        {"*MESH_TFACELIST",
         header() + vertexList(3) + faceList(3) + texVertexList(3) + texFaceList(2), 2},
        {"*MESH_NORMALS",
         header() + vertexList(3) + faceList(3) + texVertexList(3) + texFaceList(3) +
             normalList(1) + "*MESH_FACENORMAL 1 0.0",
         1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        ReadReport report;
        readText(row.text, TextSource::kDefaultChunkSize, &report);
        ASSERT_EQ(report.cutLists.size(), 1U);
        EXPECT_EQ(report.cutLists[0].keyword, row.keyword);
        EXPECT_EQ(report.cutLists[0].announced, 3);
        EXPECT_EQ(report.cutLists[0].present, row.whole);
    }
}

TEST(CutList, ListsReadToTheirCountAreNotReported) {
    const std::string texts[] = {
        whole(),
        header() + vertexList(3), // ends after its last entry
        header() + vertexList(3) + faceList(3) + texVertexList(3) + "}", // no later list begun
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ReadReport report;
        readText(text, TextSource::kDefaultChunkSize, &report);
        EXPECT_TRUE(report.cutLists.empty());
    }
}

TEST(CutList, AnnouncedCountIsTheFilesEvenWhenClamped) {
    // A count far beyond what the input can hold is clamped, and told so; the cut names the
    // count the file gives.
    const std::string text = "*MESH_NUMVERTEX 2000000000\n*MESH_VERTEX_LIST {\n"
                             "*MESH_VERTEX 0 1.0 2.0 3.0\n";
    ReadReport report;
    readText(text, TextSource::kDefaultChunkSize, &report);
    EXPECT_EQ(report.clampedCounts, 1);
    ASSERT_EQ(report.cutLists.size(), 1U);
    EXPECT_EQ(report.cutLists[0].announced, 2000000000);
    EXPECT_EQ(report.cutLists[0].present, 1);
}

TEST(CutList, LeavesTheOtherCountsAsTheyWere) {
    ReadReport report;
    readText(header() + vertexList(3) + faceList(2), TextSource::kDefaultChunkSize, &report);
    EXPECT_EQ(report.clampedCounts, 0);
    EXPECT_EQ(report.skippedEntries, 0);
    EXPECT_EQ(report.indicesOutOfRange, 0);
    EXPECT_EQ(report.mismatchedLists, 0);
    EXPECT_FALSE(report.breaksLimits(true));
}

} // namespace
} // namespace tessarin::test
