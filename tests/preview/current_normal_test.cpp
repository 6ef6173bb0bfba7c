// Without normals in the file the code sends none, and OpenGL lights every corner with its one
// current normal: the preview draws that light, the same on every face, and still tints faces
// wound away from the eye.
#include "tests/preview/preview_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace tessarin::test {
namespace {

using Colour = std::tuple<int, int, int>;

// Pixels the model does not cover are left out, since the background would count as one more
// colour. A set of size 1 thus means a single shade over the whole model, and an empty picture
// gives size 0.
std::set<Colour> coveredColours(const ViewPicture& view) {
    std::set<Colour> colours;
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            if (view.covered(x, y)) {
                const std::uint8_t* p = view.pixel(x, y);
                colours.insert({p[0], p[1], p[2]});
            }
        }
    }
    return colours;
}

// The mesh comes in by value, so the caller's copy keeps its normals. Both arrays are dropped,
// leaving neither face nor corner normals to light with.
Mesh withoutNormals(Mesh mesh) {
    mesh.faceNormals.reset();
    mesh.cornerNormals.reset();
    return mesh;
}

TEST(PreviewCurrentNormal, EveryFaceOfAMeshWithoutNormalsHasTheOneLight) {
    const struct {
        const char* title;
        Mesh mesh;
    } meshes[] = {
        {"cube", withoutNormals(cubeMesh())},
        {"sphere", withoutNormals(sphereMesh(8, 12))},
    };
    PreviewOptions options;
    options.viewWidth = 64;
    options.viewHeight = 64;
    for (const auto& row : meshes) {
        for (const OutputKind kind :
             {OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
            SCOPED_TRACE(std::string(row.title) + " kind " +
                         std::to_string(static_cast<int>(kind)));
            const Image image = renderPreview(row.mesh, kind, options);
            for (const ViewPicture& view :
                 {ViewPicture::front(image), ViewPicture::threeQuarter(image)}) {
                // More than 409 of the 4096 pixels must be covered; without this floor an empty
                // view would pass the tint check below.
                ASSERT_GT(view.coveredCount(), 64 * 64 / 10);
                EXPECT_EQ(coveredColours(view).size(), 1U) << "one light for every corner";
                EXPECT_EQ(view.tintedCount(), 0) << "outward faces are not tinted";
            }
        }
    }
}

// The counterpart of the zero tint counts above: with the winding reversed and still no normals,
// both views must show some tint, so the tint has to come from the winding alone.
TEST(PreviewCurrentNormal, ReversedWindingStillShowsTheTint) {
    PreviewOptions options;
    options.viewWidth = 48;
    options.viewHeight = 48;
    const Image image = renderPreview(withReversedWinding(withoutNormals(cubeMesh())),
                                      OutputKind::VertexArray, options);
    EXPECT_GT(ViewPicture::front(image).tintedCount(), 0);
    EXPECT_GT(ViewPicture::threeQuarter(image).tintedCount(), 0);
}

} // namespace
} // namespace tessarin::test
