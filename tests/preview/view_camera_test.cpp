// The cameras match what OpenGL would be told, so the real-OpenGL host can set the same views.
#include "preview/view_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tessarin {
namespace {

// p turned by glRotatef(degrees, axis) as OpenGL applies it to a vertex.
Vec3d rotatedAboutX(const Vec3d& p, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
}
Vec3d rotatedAboutY(const Vec3d& p, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
}

void expectNear(const Vec3d& actual, const Vec3d& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

TEST(PreviewCamera, ViewsTurnTheModelAsTheDocumentedOpenGLRotationsDo) {
    const ViewOrientation front = orientationOf(PreviewView::Front);
    const ViewOrientation threeQuarter = orientationOf(PreviewView::ThreeQuarter);
    for (const Vec3d& p : {Vec3d{1, 0, 0}, Vec3d{0, 1, 0}, Vec3d{0, 0, 1}, Vec3d{0.3, -2, 5}}) {
        expectNear(front.apply(p), p);
        // glRotatef(30, 1, 0, 0) then glRotatef(-45, 0, 1, 0): the later call turns first.
        expectNear(threeQuarter.apply(p), rotatedAboutX(rotatedAboutY(p, -45.0), 30.0));
    }
}

TEST(PreviewCamera, OrthoBoundsSpanTheViewAndEncloseTheBoxInDepth) {
    ViewBox box;
    box.add({-3, 1, -2});
    box.add({5, 2, 7});
    const ViewFit fit(box, 300, 200);
    // The box is 8 wide and 1 high: the width limits the scale to 270 / 8.
    EXPECT_DOUBLE_EQ(fit.scale(), 270.0 / 8.0);
    EXPECT_DOUBLE_EQ(fit.pixelX(-3), 15.0);
    EXPECT_DOUBLE_EQ(fit.pixelX(5), 285.0);
    EXPECT_DOUBLE_EQ(fit.pixelY(1.5), 100.0);
    const OrthoBounds bounds = fit.glOrthoBounds();
    EXPECT_NEAR(fit.pixelX(bounds.left), 0.0, 1e-9);
    EXPECT_NEAR(fit.pixelX(bounds.right), 300.0, 1e-9);
    EXPECT_NEAR(fit.pixelY(bounds.top), 0.0, 1e-9);
    EXPECT_NEAR(fit.pixelY(bounds.bottom), 200.0, 1e-9);
    // Eye space looks down -z: the nearest point, z = 7, lies at distance -7.
    EXPECT_LT(bounds.nearPlane, -7.0);
    EXPECT_GT(bounds.farPlane, 2.0);
    EXPECT_DOUBLE_EQ(fit.depth(7), 1.0);
    EXPECT_DOUBLE_EQ(fit.depth(-2), -1.0);
}

} // namespace
} // namespace tessarin
