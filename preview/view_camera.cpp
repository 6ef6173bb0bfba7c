// The preview's camera orientations and the fitting of a view-space box into a view.
#include "preview/view_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin {
namespace {

constexpr double kThreeQuarterYawDegrees = 45.0;
constexpr double kThreeQuarterPitchDegrees = 30.0;

constexpr double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

Vec3d cross(const Vec3d& p, const Vec3d& q) {
    return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

// A camera that looks at the model from the direction given by yaw (about +Y, from +Z towards
// +X) and pitch (above the horizon), with +Y kept upwards on the picture.
ViewOrientation orbit(double yawDegrees, double pitchDegrees) {
    const double yaw = radians(yawDegrees);
    const double pitch = radians(pitchDegrees);
    const Vec3d towardEye{std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                          std::cos(yaw) * std::cos(pitch)};
    const Vec3d right{std::cos(yaw), 0.0, -std::sin(yaw)};
    return {right, cross(towardEye, right), towardEye};
}

} // namespace

ViewOrientation orientationOf(PreviewView view) {
    if (view == PreviewView::ThreeQuarter) {
        return orbit(kThreeQuarterYawDegrees, kThreeQuarterPitchDegrees);
    }
    return {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
}

void ViewBox::add(const Vec3d& p) {
    if (empty_) {
        low_ = p;
        high_ = p;
        empty_ = false;
        return;
    }
    low_ = {std::min(low_.x, p.x), std::min(low_.y, p.y), std::min(low_.z, p.z)};
    high_ = {std::max(high_.x, p.x), std::max(high_.y, p.y), std::max(high_.z, p.z)};
}

ViewFit::ViewFit(const ViewBox& box, int width, int height)
    : width_(static_cast<double>(width)), height_(static_cast<double>(height)) {
    if (box.empty()) {
        return;
    }
    const Vec3d& low = box.low();
    const Vec3d& high = box.high();
    // Any finite float coordinate turned into view space stays far inside the double range, so
    // neither the centre nor the extents can overflow.
    centre_ = {(low.x + high.x) * 0.5, (low.y + high.y) * 0.5, (low.z + high.z) * 0.5};
    const double extentX = high.x - low.x;
    const double extentY = high.y - low.y;
    halfDepth_ = (high.z - low.z) * 0.5;
    const double usableX = width_ * (1.0 - 2.0 * kViewMargin);
    const double usableY = height_ * (1.0 - 2.0 * kViewMargin);
    if (extentX > 0.0 && extentY > 0.0) {
        scale_ = std::min(usableX / extentX, usableY / extentY);
    } else if (extentX > 0.0) {
        scale_ = usableX / extentX;
    } else if (extentY > 0.0) {
        scale_ = usableY / extentY;
    }
}

OrthoBounds ViewFit::glOrthoBounds() const {
    const double halfWidth = width_ * 0.5 / scale_;
    const double halfHeight = height_ * 0.5 / scale_;
    // OpenGL's eye space looks down -z, so the near plane lies at -(nearest z).
    const double slack = halfDepth_ * 0.01 + 1.0 / scale_;
    return {centre_.x - halfWidth,
            centre_.x + halfWidth,
            centre_.y - halfHeight,
            centre_.y + halfHeight,
            -(centre_.z + halfDepth_) - slack,
            -(centre_.z - halfDepth_) + slack};
}

} // namespace tessarin
