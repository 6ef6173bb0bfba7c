// Each example model converted through the real binary's dialogue, byte for byte against the
// reviewed output kept in tests/e2e/golden/<model>.<kind>.cpp.
//
// To regenerate the goldens on purpose, after a deliberate change of the generated text:
//     TESSARIN_UPDATE_GOLDEN=1 ctest --preset default -R GoldenOutput
// The tests then write what the program produces over the goldens (the line-end checks still
// run). Review every changed golden before committing it: tests/e2e/review_goldens.py rebuilds
// each one from its ASE text independently and names the first differing line.
//
// The set is chosen to keep the goldens small (about 1.2 MB) while covering every example in at
// least one kind and every kind on at least four examples: the largest example appears in the
// indexed kind only, where its 582 vertices need the wider index type.
#include "tests/e2e/dialogue_conversion.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
    const char* model; // an example's name without ".ase"
    int kind;
    const char* shows; // why this case is in the set
};

const GoldenCase kGoldenCases[] = {
    {"cube", 1, "positions only, hand-written, smoothing groups on every face"},
    {"cube", 2, "no normal or texture block"},
    {"cube", 3, "no normal or texture block"},
    {"flat_first_face", 1, "first face without smoothing group: one face normal per face"},
    {"flat_first_face", 3, "flat and smooth normal gatherings"},
    {"no_normals", 1, "texture coordinates without any normal line"},
    {"no_normals", 2, "no Narray block, TCarray present"},
    {"no_normals", 3, "no Narray or VNarray, TCarray gathered"},
    {"positions_only", 1, "no normals, no texture data"},
    {"positions_only", 2, "Varray only"},
    {"positions_only", 3, "Farray and Varray only"},
    {"shuffled_indices", 1, "vertices and texture faces listed out of index order"},
    {"shuffled_indices", 3, "first-use gatherings over out-of-order lists"},
    {"sphere", 3, "a complete exported model"},
    {"sphere_600_vertices", 3, "582 vertices: GLushort indices and GL_UNSIGNED_SHORT"},
    {"torus_crlf", 1, "CR LF input lines read like LF lines"},
    {"torus_crlf", 3, "CR LF input, normals and texture"},
    {"two_objects", 1, "the last object's sections win"},
    {"two_objects", 2, "the last object's sections win"},
    {"two_objects", 3, "the last object's counts size every array"},
    {"unusual_values", 1, "exponents, d exponents, huge, tiny, -0, infinities, half-way values"},
    {"unusual_values", 2, "the same numbers per corner"},
    {"unusual_values", 3, "the same numbers gathered per vertex"},
};

// Shown in test names and failure messages instead of the record's bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out) {
    *out << golden.model << ".ase kind " << golden.kind;
}

fs::path goldenPath(const GoldenCase& golden) {
    return fs::path(TESSARIN_GOLDEN) /
           (std::string(golden.model) + "." + std::to_string(golden.kind) + ".cpp");
}

bool updatingGoldens() {
    const char* update = std::getenv("TESSARIN_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

// Where two texts first part, by line, with both lines shown: a whole file is too long to print.
std::string firstDifference(std::string_view actual, std::string_view expected) {
    std::size_t lineNumber = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] != expected[i]) {
            break;
        }
        if (actual[i] == '\n') {
            ++lineNumber;
            lineStart = i + 1;
        }
    }
    const auto lineAt = [lineStart](std::string_view text) {
        std::string_view line = text.substr(std::min(lineStart, text.size()));
        line = line.substr(0, line.find('\n'));
        return std::string(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    };
    return "first difference on line " + std::to_string(lineNumber) +
           "\n  produced: " + lineAt(actual) + "\n  golden:   " + lineAt(expected) +
           "\n  sizes: produced " + std::to_string(actual.size()) + ", golden " +
           std::to_string(expected.size());
}

class GoldenOutput : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenOutput, ConversionMatchesReviewedFileByteForByte) {
    const GoldenCase& golden = GetParam();
    SCOPED_TRACE(golden.shows);
    const std::string fileName = std::string(golden.model) + ".ase";
    const std::string outputName = std::string(golden.model) + ".cpp";
    const Conversion conversion = convertThroughDialogue(
        fileName, readFile(fs::path(TESSARIN_EXAMPLES) / fileName), golden.kind);

    EXPECT_EQ(conversion.process.exitCode, 0);
    EXPECT_TRUE(transcriptShowsSuccess(conversion.process.standardOutput))
        << conversion.process.standardOutput;
    EXPECT_EQ(conversion.process.standardError, "");
    EXPECT_EQ(conversion.folderAfter, (std::vector<std::string>{fileName, outputName}));
    ASSERT_TRUE(conversion.output.has_value());
    const std::string& produced = *conversion.output;
    EXPECT_EQ(lineEndFault(produced, golden.kind), "");

    if (updatingGoldens()) {
        writeFile(goldenPath(golden), produced);
        std::cout << "rewrote " << goldenPath(golden) << "\n";
        return;
    }
    ASSERT_TRUE(fs::exists(goldenPath(golden))) << goldenPath(golden) << " is missing";
    const std::string expected = readFile(goldenPath(golden));
    EXPECT_TRUE(produced == expected) << firstDifference(produced, expected);
}

std::string caseName(const testing::TestParamInfo<GoldenCase>& info) {
    return std::string(info.param.model) + "_kind" + std::to_string(info.param.kind);
}

INSTANTIATE_TEST_SUITE_P(Examples, GoldenOutput, testing::ValuesIn(kGoldenCases), caseName);

// The line-end check itself must see each fault it is there for, or a golden could pass with it.
TEST(LineEndCheck, FindsEachFaultAndPassesWellFormedText) {
    struct Row {
        std::string_view text;
        int kind;
        bool wellFormed;
    };
    const Row rows[] = {
        {"glBegin(GL_TRIANGLES);\r\nglEnd();", 1, true},
        {"glBegin(GL_TRIANGLES);\nglEnd();", 1, false},
        {"glBegin(GL_TRIANGLES);\r\r\nglEnd();", 1, false},
        {"glBegin(GL_TRIANGLES);\r\nglEnd();\r\n", 1, false},
        {"glBegin(GL_TRIANGLES);\r\n\tglVertex3f(\xff);\r\nglEnd();", 1, false},
        {"\t//Setting up arrays\r\n\r\n\tglDrawArrays( GL_TRIANGLES, 0, 0);\r\n\r\n", 2, true},
        {"\t//Setting up arrays\r\n\r\n\tglDrawArrays( GL_TRIANGLES, 0, 0);\r\n", 2, false},
        {"\t//Setting up arrays\n\n\tglDrawArrays( GL_TRIANGLES, 0, 0);\r\n\r\n", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text));
        EXPECT_EQ(lineEndFault(row.text, row.kind).empty(), row.wellFormed);
    }
}

// A golden that no case compares any more would pass for reviewed while nothing checks it.
TEST(GoldenFiles, EveryGoldenBelongsToACase) {
    std::set<fs::path> expected;
    for (const GoldenCase& golden : kGoldenCases) {
        expected.insert(goldenPath(golden).filename());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(TESSARIN_GOLDEN)) {
        const fs::path name = entry.path().filename();
        if (name.extension() == ".cpp") {
            EXPECT_TRUE(expected.contains(name)) << name << " is compared by no case";
        }
    }
}

} // namespace
} // namespace tessarin::test
