// The documented one-face examples of the three layouts, made as ASE files in the file's Z-up
// axes and converted through the real binary: the reader, the turn to Y-up and the writer
// together must give exactly the documented lines.
#include "tests/e2e/dialogue_conversion.h"
#include "tests/support/worked_example.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {
namespace {

// The file converted into the kind gives exactly the lines, kind 1's last line left open.
void expectConversion(const worked_example::File& file, int kind,
                      const std::vector<std::string_view>& lines) {
    const Conversion conversion =
        convertThroughDialogue("triangle.ase", worked_example::aseText(file), kind);
    EXPECT_EQ(conversion.process.exitCode, 0);
    EXPECT_TRUE(transcriptShowsSuccess(conversion.process.standardOutput))
        << conversion.process.standardOutput;
    ASSERT_TRUE(conversion.output.has_value());
    EXPECT_EQ(*conversion.output, worked_example::storedText(lines, kind != 1));
    EXPECT_EQ(lineEndFault(*conversion.output, kind), "");
}

TEST(WorkedExample, DisplayListWithCornerNormalsAndTexture) {
    expectConversion({}, 1, worked_example::displayListLines());
}

// Without a smoothing group on the first face, the face normal stands once before corner a. The
// corner normals differ from it here, so a corner normal written by mistake would show.
TEST(WorkedExample, DisplayListWithFaceNormalWhenFirstFaceHasNoSmoothingGroup) {
    worked_example::File file;
    file.smoothing = "";
    file.cornerNormal = "1.0000\t0.0000\t0.0000";
    expectConversion(file, 1, worked_example::displayListLines(false));
}

TEST(WorkedExample, VertexArraysWithNormalsAndTexture) {
    expectConversion({}, 2, worked_example::vertexArrayLines());
}

TEST(WorkedExample, IndexedArraysWithTextureAndNoNormals) {
    worked_example::File file;
    file.normals = false;
    expectConversion(file, 3, worked_example::indexedArrayLines(false));
}

// With normals the two normal blocks stand after Varray and the smooth one is bound. The face
// normal goes to the vertex of corner c only; the two vertices that are corner c of no face are
// written as zeros.
TEST(WorkedExample, IndexedArraysWithNormalsPutBothNormalBlocksAfterTheVertices) {
    expectConversion({}, 3, worked_example::indexedArrayLines());
}

} // namespace
} // namespace tessarin::test
