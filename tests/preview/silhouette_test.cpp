// Where simple meshes land in the fitted views: exact pixel sets, fitting, watertight edges.
#include "preview/preview_renderer.h"
#include "tests/preview/preview_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace tessarin::test {
namespace {

constexpr OutputKind kAllKinds[] = {OutputKind::DisplayList, OutputKind::VertexArray,
                                    OutputKind::IndexedVertexArray};

std::string kindName(OutputKind kind) {
    return "kind " + std::to_string(static_cast<int>(kind));
}

// Every pixel of the view is covered exactly when the predicate says so.
template <typename Inside> void expectCoverage(const ViewPicture& view, Inside inside) {
    int wrong = 0;
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            if (view.covered(x, y) != inside(x, y)) {
                if (++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                                  << (view.covered(x, y) ? "covered" : "empty");
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PreviewSilhouette, SquareFillsTheFittedAreaInsideTheMargin) {
    // 100 pixels less 5 on each side: the unit square spans pixels 5 to 94 in both directions.
    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        const Image image = renderPreview(rectangleMesh(0, 0, 1, 1), kind, viewsOfSize(100, 100));
        ASSERT_EQ(image.width, 200);
        ASSERT_EQ(image.height, 100);
        const ViewPicture front = ViewPicture::front(image);
        expectCoverage(front, [](int x, int y) { return x >= 5 && x < 95 && y >= 5 && y < 95; });
        EXPECT_EQ(front.coveredCount(), 90 * 90);
    }
}

TEST(PreviewSilhouette, TriangleCoversTheCentresOnItsLeftAndBottomButNotOnItsDiagonal) {
    // On screen the corners are (5, 95), (95, 95), (5, 5); the diagonal x = y passes through
    // pixel centres and, being a right edge, owns none of them.
    const Image image =
        renderPreview(triangleMesh(), OutputKind::VertexArray, viewsOfSize(100, 100));
    const ViewPicture front = ViewPicture::front(image);
    expectCoverage(front, [](int x, int y) { return x >= 5 && y < 95 && x < y; });
    EXPECT_EQ(front.coveredCount(), 90 * 89 / 2);
}

struct FitCase {
    const char* name;
    float x0, y0, x1, y1;
    int viewWidth, viewHeight;
    int left, top, right, bottom; // the covered pixels, inclusive
};

TEST(PreviewSilhouette, ModelIsCentredAndScaledUniformlyToFit) {
    const FitCase cases[] = {
        // Wider than high: the width fills 90 pixels, the height of 45 is centred; the top edge
        // at 27.5 owns the centres on it, the bottom edge at 72.5 does not.
        {"wide rectangle", 0, 0, 2, 1, 100, 100, 5, 27, 94, 71},
        {"tall rectangle", 0, 0, 1, 2, 100, 100, 27, 5, 71, 94},
        // A wide view: the height limits the scale to 90, and the square is centred sideways.
        {"square in a wide view", 0, 0, 1, 1, 200, 100, 55, 5, 144, 94},
        {"far from the origin", 1000, -2000, 1001, -1999, 100, 100, 5, 5, 94, 94},
        {"tiny", 1e-30F, 1e-30F, 2e-30F, 2e-30F, 100, 100, 5, 5, 94, 94},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image =
            renderPreview(rectangleMesh(c.x0, c.y0, c.x1, c.y1), OutputKind::VertexArray,
                          viewsOfSize(c.viewWidth, c.viewHeight));
        const ViewPicture front = ViewPicture::front(image);
        expectCoverage(front, [&c](int x, int y) {
            return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        });
    }
}

TEST(PreviewSilhouette, SharedEdgesLeaveNoGaps) {
    // A square cut into a grid of triangles whose inner corners are moved off the pixel grid:
    // every pixel centre inside must be filled by one of them.
    constexpr int kCells = 17;
    Mesh mesh = rectangleMesh(0, 0, 1, 1);
    mesh.vertices->clear();
    mesh.faces->clear();
    mesh.faceNormals->clear();
    mesh.cornerNormals->clear();
    for (int row = 0; row <= kCells; ++row) {
        for (int column = 0; column <= kCells; ++column) {
            const bool inner = row > 0 && row < kCells && column > 0 && column < kCells;
            const float jitter =
                inner ? 0.3F * std::sin(static_cast<float>(row * 7 + column * 3)) : 0.0F;
            mesh.vertices->push_back({(static_cast<float>(column) + jitter) / kCells,
                                      (static_cast<float>(row) - jitter) / kCells, 0.0F});
        }
    }
    const Vec3f up{0, 0, 1};
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const std::int32_t v = row * (kCells + 1) + column;
            const std::int32_t right = v + 1;
            const std::int32_t above = v + kCells + 1;
            mesh.faces->push_back({v, right, above, 1});
            mesh.faces->push_back({above, right, above + 1, 1});
            mesh.faceNormals->insert(mesh.faceNormals->end(), 2, up);
            mesh.cornerNormals->insert(mesh.cornerNormals->end(), 2, CornerNormals{up, up, up});
        }
    }
    mesh.numVertices = static_cast<std::int32_t>(mesh.vertices->size());
    mesh.numFaces = static_cast<std::int32_t>(mesh.faces->size());

    const Image image = renderPreview(mesh, OutputKind::IndexedVertexArray, viewsOfSize(100, 100));
    expectCoverage(ViewPicture::front(image),
                   [](int x, int y) { return x >= 5 && x < 95 && y >= 5 && y < 95; });
}

TEST(PreviewSilhouette, CubeFrontViewShowsOnlyItsFrontSide) {
    const Image image = renderPreview(cubeMesh(), OutputKind::VertexArray, viewsOfSize(100, 100));
    const ViewPicture front = ViewPicture::front(image);
    expectCoverage(front, [](int x, int y) { return x >= 5 && x < 95 && y >= 5 && y < 95; });
    // One flat side facing the eye: a single colour, not the back-face colour.
    const std::uint8_t* centre = front.pixel(50, 50);
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{94, 94}, std::pair{5, 94}}) {
        EXPECT_EQ(std::memcmp(front.pixel(x, y), centre, 4), 0) << x << ", " << y;
    }
    EXPECT_EQ(front.tintedCount(), 0);
}

TEST(PreviewSilhouette, CubeThreeQuarterViewShowsThreeSidesFittedToTheView) {
    const Image image = renderPreview(cubeMesh(), OutputKind::VertexArray, viewsOfSize(200, 200));
    const ViewPicture view = ViewPicture::threeQuarter(image);
    // Seen from above the front-right corner the cube is a hexagon, higher (3.15) than wide
    // (2.83): its height fills rows 10 to 189, its width is centred.
    const PixelBounds bounds = coveredBounds(view);
    EXPECT_EQ(bounds.top, 10);
    EXPECT_EQ(bounds.bottom, 189);
    EXPECT_NEAR(bounds.left + bounds.right, 199, 1);
    EXPECT_NEAR(bounds.right - bounds.left + 1, 180.0 * 2.0 * std::sqrt(2.0) / 3.1463, 2);
    EXPECT_EQ(view.tintedCount(), 0);
    // Top, front and right side: three flat colours, none of them equal.
    const std::uint8_t* top = view.pixel(100, 40);
    const std::uint8_t* frontSide = view.pixel(60, 120);
    const std::uint8_t* rightSide = view.pixel(140, 120);
    EXPECT_NE(std::memcmp(top, frontSide, 3), 0);
    EXPECT_NE(std::memcmp(top, rightSide, 3), 0);
    EXPECT_NE(std::memcmp(frontSide, rightSide, 3), 0);
}

TEST(PreviewSilhouette, ViewsSitSideBySideAndShareTheHeight) {
    const Image image =
        renderPreview(rectangleMesh(0, 0, 1, 1), OutputKind::DisplayList, viewsOfSize(64, 48));
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 48);
    EXPECT_EQ(image.rgba.size(), 128U * 48U * 4U);
    // The square seen from the side and above is still there, and neither view spills over.
    const ViewPicture front = ViewPicture::front(image);
    const ViewPicture threeQuarter = ViewPicture::threeQuarter(image);
    EXPECT_GT(threeQuarter.coveredCount(), 0);
    for (int y = 0; y < 48; ++y) {
        EXPECT_FALSE(front.covered(63, y));
        EXPECT_FALSE(threeQuarter.covered(0, y));
    }
}

} // namespace
} // namespace tessarin::test
