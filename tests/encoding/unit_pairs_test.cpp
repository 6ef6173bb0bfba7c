// The bytes units hold the values of the text units bit for bit: every pair of units made of one
// model with the same options, once with --encoding text and once with --encoding bytes.
#include "tests/encoding/gl_recorder.h"
#include "tests/encoding/group_pairs.h"
#include "tests/encoding/modern_pairs.h"
#include "tests/encoding/unit_pairs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "group_pairs.inc"
#include "legacy_pairs.inc"

extern const tessarin::test::BufferUnitPair gl33_pairs[];
extern const std::size_t gl33_pair_count;
extern const tessarin::test::BufferUnitPair gles3_pairs[];
extern const std::size_t gles3_pair_count;
extern const tessarin::test::DataUnitPair data_pairs[];
extern const std::size_t data_pair_count;

namespace tessarin::test {
namespace {

// Where two arrays of elements of elementSize bytes first differ, as a message; empty when they
// hold the same bytes.
std::string firstDifference(const void* expected, const void* actual, std::size_t size,
                            std::size_t elementSize) {
    const auto* a = static_cast<const unsigned char*>(expected);
    const auto* b = static_cast<const unsigned char*>(actual);
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            return "element " + std::to_string(i / elementSize) + " of " +
                   std::to_string(size / elementSize) + " differs at its byte " +
                   std::to_string(i % elementSize);
        }
    }
    return {};
}

const UnitArrays* const* const kLegacyPairs[] = {TESSARIN_LEGACY_PAIRS};

// The same draw calls in the same order, each of the same corners (the same indices) in the
// same colour: with the arrays the same, each draws the same faces.
void expectSameDraws(const std::vector<RecordedDraw>& expected,
                     const std::vector<RecordedDraw>& actual) {
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t d = 0; d < expected.size(); ++d) {
        SCOPED_TRACE("draw call " + std::to_string(d));
        EXPECT_EQ(actual[d].indexed, expected[d].indexed);
        EXPECT_EQ(actual[d].first, expected[d].first);
        EXPECT_EQ(actual[d].count, expected[d].count);
        EXPECT_EQ(actual[d].indexType, expected[d].indexType);
        EXPECT_TRUE(actual[d].indices == expected[d].indices);
        EXPECT_EQ(actual[d].color, expected[d].color);
    }
}

// Each fixed-function array of the text unit is one of the bytes unit, of the same element type
// and length, with the same bits in every element, once the bytes unit's function has copied
// them on its first call; an array the text unit lacks, the bytes unit lacks too.
TEST(ByteEncoding, FixedFunctionArraysHoldTheTextsValues) {
    int compared = 0;
    for (const UnitArrays* const* pair : kLegacyPairs) {
        const UnitArrays& text = *pair[0];
        const UnitArrays& bytes = *pair[1];
        SCOPED_TRACE(text.label);
        takeRecordedDraws();
        text.draw();
        const std::vector<RecordedDraw> textDraws = takeRecordedDraws();
        bytes.draw();
        expectSameDraws(textDraws, takeRecordedDraws());
        for (std::size_t i = 0; i < std::size(text.arrays); ++i) {
            const ArrayBytes& expected = text.arrays[i];
            const ArrayBytes& actual = bytes.arrays[i];
            SCOPED_TRACE(expected.name);
            ASSERT_EQ(actual.data == nullptr, expected.data == nullptr);
            if (expected.data == nullptr) {
                continue;
            }
            ASSERT_EQ(actual.elementSize, expected.elementSize);
            ASSERT_EQ(actual.size, expected.size);
            EXPECT_EQ(
                firstDifference(expected.data, actual.data, expected.size, expected.elementSize),
                "");
            ++compared;
        }
    }
    // Every model has positions in both kinds at least.
    EXPECT_GE(compared, 2 * static_cast<int>(std::size(kLegacyPairs)));
}

// The two units of each pair give their buffers the same bytes, in the same order: the bytes
// unit through glBufferSubData piece by piece, the text unit in one glBufferData; and they draw
// the same.
void expectSameUploads(const BufferUnitPair* pairs, std::size_t count) {
    ASSERT_GT(count, 0U);
    takeRecordedBuffers();
    takeRecordedDraws();
    for (std::size_t p = 0; p < count; ++p) {
        const BufferUnitPair& pair = pairs[p];
        SCOPED_TRACE(pair.label);
        pair.textDraw();
        const std::vector<RecordedBuffer> expected = takeRecordedBuffers();
        const std::vector<RecordedDraw> textDraws = takeRecordedDraws();
        pair.textRelease();
        pair.bytesDraw();
        const std::vector<RecordedBuffer> actual = takeRecordedBuffers();
        expectSameDraws(textDraws, takeRecordedDraws());
        pair.bytesRelease();
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t b = 0; b < expected.size(); ++b) {
            EXPECT_EQ(actual[b].target, expected[b].target);
            ASSERT_EQ(actual[b].bytes.size(), expected[b].bytes.size());
            EXPECT_EQ(firstDifference(expected[b].bytes.data(), actual[b].bytes.data(),
                                      expected[b].bytes.size(), 1),
                      "");
        }
    }
}

TEST(ByteEncoding, Gl33UnitsUploadTheTextsValues) {
    expectSameUploads(gl33_pairs, gl33_pair_count);
}

TEST(ByteEncoding, Gles3UnitsUploadTheTextsValues) {
    expectSameUploads(gles3_pairs, gles3_pair_count);
}

// The accessors copy into the caller's memory exactly the values of the text unit's arrays.
TEST(ByteEncoding, DataUnitsCopyTheTextsValues) {
    ASSERT_GT(data_pair_count, 0U);
    for (std::size_t p = 0; p < data_pair_count; ++p) {
        const DataUnitPair& pair = data_pairs[p];
        SCOPED_TRACE(pair.label);
        ASSERT_EQ(pair.verticesSize, pair.textVerticesSize);
        // One byte more than the values, which the copy must leave alone.
        std::vector<unsigned char> vertices(pair.verticesSize + 1, 0xA5);
        pair.copyVertices(vertices.data());
        EXPECT_EQ(firstDifference(pair.textVertices, vertices.data(), pair.verticesSize, 4), "");
        EXPECT_EQ(vertices.back(), 0xA5);
        ASSERT_EQ(pair.copyIndices == nullptr, pair.textIndices == nullptr);
        if (pair.textIndices == nullptr) {
            continue;
        }
        ASSERT_EQ(pair.indicesSize, pair.textIndicesSize);
        std::vector<unsigned char> indices(pair.indicesSize + 1, 0xA5);
        pair.copyIndices(indices.data());
        EXPECT_EQ(firstDifference(pair.textIndices, indices.data(), pair.indicesSize, 1), "");
        EXPECT_EQ(indices.back(), 0xA5);
    }
}

const GroupPair* const kGroupPairs[] = {TESSARIN_GROUP_PAIRS};

// With the arrays the same, the same group constants mean the same faces in each group: each
// scene object's groups, of every target, hold the same ranges, sub-materials and colours in
// both units, and the ranges follow one another from the first corner without a gap.
TEST(ByteEncoding, DrawGroupsAddressTheSameFaces) {
    bool reordered = false;
    for (const GroupPair* pair : kGroupPairs) {
        SCOPED_TRACE(pair->label);
        const DrawGroups& text = pair->text;
        const DrawGroups& bytes = pair->bytes;
        ASSERT_EQ(static_cast<std::size_t>(text.count), text.extent);
        ASSERT_EQ(bytes.count, text.count);
        ASSERT_EQ(bytes.extent, text.extent);
        int next = 0;
        for (std::size_t g = 0; g < text.extent; ++g) {
            SCOPED_TRACE("group " + std::to_string(g));
            EXPECT_EQ(text.first[g], next);
            next = text.first[g] + text.corners[g];
            EXPECT_EQ(bytes.first[g], text.first[g]);
            EXPECT_EQ(bytes.corners[g], text.corners[g]);
            EXPECT_EQ(bytes.submaterial[g], text.submaterial[g]);
            EXPECT_EQ(firstDifference(text.color[g], bytes.color[g], sizeof text.color[g], 4), "");
        }
        reordered = reordered || text.extent > 1;
    }
    // Sub-materials split some object into several groups.
    EXPECT_TRUE(reordered);
}

} // namespace
} // namespace tessarin::test
