// The colours the code sets, in the picture: each corner's colour tints the front surface and
// blends across the face as smooth shading blends it; back faces keep their tint; a selection's
// colours follow the code's rule (vertex colours where the code writes them, material groups,
// the first use of a vertex in the indexed kind).
#include "mesh/drawn_colours.h"
#include "preview/preview_renderer.h"
#include "tests/preview/preview_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::test {
namespace {

PreviewOptions coloured(const std::vector<CornerColour>& colours) {
    PreviewOptions options = viewsOfSize(60, 60);
    options.cornerColours = colours;
    return options;
}

// A square (two faces) in one colour a face: the left face's pixels hold only red, the right's
// only blue, each at the light the uncoloured picture has there.
TEST(PreviewColours, EachFaceTintsTheFrontSurface) {
    const Mesh square = rectangleMesh(0, 0, 1, 1);
    const CornerColour red{1, 0, 0, 1};
    const CornerColour blue{0, 0, 1, 1};
    const std::vector<CornerColour> colours = {red, red, red, blue, blue, blue};
    const Image plain = renderPreview(square, OutputKind::VertexArray, viewsOfSize(60, 60));
    const Image tinted = renderPreview(square, OutputKind::VertexArray, coloured(colours));
    const ViewPicture before = ViewPicture::front(plain);
    const ViewPicture after = ViewPicture::front(tinted);
    // Every covered pixel holds one face's colour alone, at the light the uncoloured picture
    // has there; both faces show.
    int redPixels = 0;
    int bluePixels = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (!after.covered(x, y)) {
                continue;
            }
            const std::uint8_t* p = after.pixel(x, y);
            const std::uint8_t* q = before.pixel(x, y);
            EXPECT_EQ(p[1], 0);
            EXPECT_TRUE((p[0] == q[0] && p[2] == 0) || (p[0] == 0 && p[2] == q[2]));
            redPixels += p[0] > 0 ? 1 : 0;
            bluePixels += p[2] > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(redPixels, 1000);
    EXPECT_GT(bluePixels, 1000);
    // White is the front surface itself: the picture without colours.
    const std::vector<CornerColour> white(6);
    EXPECT_EQ(renderPreview(square, OutputKind::VertexArray, coloured(white)).rgba, plain.rgba);
}

// Vertex colours blend across a face: red, green and blue corners give all three in between.
TEST(PreviewColours, CornerColoursBlendAcrossTheFace) {
    const std::vector<CornerColour> colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const Image image = renderPreview(triangleMesh(), OutputKind::VertexArray, coloured(colours));
    const ViewPicture front = ViewPicture::front(image);
    int redMost = 0;
    int greenMost = 0;
    int blueMost = 0;
    int mixed = 0;
    for (int y = 0; y < front.height; ++y) {
        for (int x = 0; x < front.width; ++x) {
            if (!front.covered(x, y)) {
                continue;
            }
            const std::uint8_t* p = front.pixel(x, y);
            redMost += p[0] > p[1] + 30 && p[0] > p[2] + 30 ? 1 : 0;
            greenMost += p[1] > p[0] + 30 && p[1] > p[2] + 30 ? 1 : 0;
            blueMost += p[2] > p[0] + 30 && p[2] > p[1] + 30 ? 1 : 0;
            mixed += p[0] > 10 && p[1] > 10 && p[2] > 10 ? 1 : 0;
        }
    }
    EXPECT_GT(redMost, 50);
    EXPECT_GT(greenMost, 50);
    EXPECT_GT(blueMost, 50);
    EXPECT_GT(mixed, 50);
}

// A back face keeps the back-face tint whatever its colour.
TEST(PreviewColours, BackFacesKeepTheirTint) {
    const Mesh reversed = withReversedWinding(rectangleMesh(0, 0, 1, 1));
    const std::vector<CornerColour> green(6, CornerColour{0, 1, 0, 1});
    const Image image = renderPreview(reversed, OutputKind::VertexArray, coloured(green));
    const ViewPicture front = ViewPicture::front(image);
    EXPECT_EQ(front.tintedCount(), front.coveredCount());
    EXPECT_GT(front.coveredCount(), 0);
}

// A coloured triangle object: colour vertices red, green, blue, each corner naming its own; its
// material in one group of yellow.
SelectedObject colouredTriangle() {
    SelectedObject object;
    object.name = "Painted";
    object.mesh = triangleMesh();
    object.mesh.numColorVertices = 3;
    object.mesh.colorVertices = std::vector<Vec3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    object.mesh.numColorFaces = 1;
    object.mesh.colorFaces = std::vector<TexFace>{{0, 1, 2}};
    ObjectMaterial drawing;
    drawing.groups.push_back({0, 1, -1, {1, 1, 0}, 0.5F});
    object.drawing = drawing;
    return object;
}

TEST(SelectionColours, FollowWhatTheCodeWrites) {
    const SelectedObject painted = colouredTriangle();
    // Vertex colours where the code writes them; the material's group otherwise.
    const std::vector<CornerColour> vertex = objectCornerColours(painted, {true, false, false});
    ASSERT_EQ(vertex.size(), 3U);
    EXPECT_EQ(vertex[1].green, 1.0F);
    EXPECT_EQ(vertex[1].red, 0.0F);
    EXPECT_EQ(vertex[2].alpha, 1.0F);
    const std::vector<CornerColour> group = objectCornerColours(painted, {false, false, false});
    ASSERT_EQ(group.size(), 3U);
    EXPECT_EQ(group[2].blue, 0.0F);
    EXPECT_EQ(group[2].alpha, 0.5F);
    // Neither: no colour at all.
    SelectedObject bare = painted;
    bare.drawing.reset();
    EXPECT_TRUE(objectCornerColours(bare, {false, false, false}).empty());
    bare.mesh.colorVertices.reset();
    bare.mesh.colorFaces.reset();
    EXPECT_TRUE(objectCornerColours(bare, {true, false, false}).empty());

    // The indexed kind without split vertices sends each vertex's colour of its first use: a
    // second face naming vertex 0 through colour vertex 2 still draws it red.
    SelectedObject shared = painted;
    shared.mesh.numFaces = 2;
    shared.mesh.faces->push_back({0, 2, 1, 0});
    shared.mesh.numColorFaces = 2;
    shared.mesh.colorFaces->push_back({2, 2, 2});
    const std::vector<CornerColour> perCorner = objectCornerColours(shared, {true, true, true});
    const std::vector<CornerColour> firstUse = objectCornerColours(shared, {true, true, false});
    ASSERT_EQ(firstUse.size(), 6U);
    EXPECT_EQ(perCorner[3].blue, 1.0F);
    EXPECT_EQ(firstUse[3].red, 1.0F);
    EXPECT_EQ(firstUse[3].blue, 0.0F);

    // A selection: an uncoloured object is white beside a coloured one, in the order joinedMesh
    // joins them; without any colour the list is empty.
    Selection selection;
    selection.form = Selection::Form::Scene;
    selection.objects = {bare, painted};
    const std::vector<CornerColour> all = selectionCornerColours(selection, {true, false, false});
    ASSERT_EQ(all.size(), 6U);
    EXPECT_EQ(all[0].blue, 1.0F);
    EXPECT_EQ(all[0].red, 1.0F);
    EXPECT_EQ(all[5].red, 0.0F);
    selection.objects = {bare};
    EXPECT_TRUE(selectionCornerColours(selection, {true, false, false}).empty());
}

} // namespace
} // namespace tessarin::test
