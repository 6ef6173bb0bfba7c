// The two orthographic cameras of a preview and how each is fitted to the model.
#pragma once

namespace tessarin {

// A direction or point in double precision: the camera works in doubles so that any finite
// float coordinate, however large, stays finite after the turn into view space.
struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr double dot(const Vec3d& p, const Vec3d& q) {
    return p.x * q.x + p.y * q.y + p.z * q.z;
}

// The two pictures of a preview, left to right.
enum class PreviewView {
    // Looking down -Z with +Y up and +X to the right: OpenGL's default camera.
    Front,
    // The camera turned 45 degrees about +Y towards +X and raised 30 degrees above the horizon:
    // it looks from (+X, +Y, +Z) at the model and sees its front, right and top. In OpenGL terms
    // the model is drawn under glRotatef(30, 1, 0, 0) followed by glRotatef(-45, 0, 1, 0).
    ThreeQuarter,
};

// A rotation from model space into view space: x' = right . p, y' = up . p, z' = towardEye . p.
// Larger z' is nearer the eye, as in OpenGL eye space negated.
struct ViewOrientation {
    Vec3d right;
    Vec3d up;
    Vec3d towardEye;

    Vec3d apply(const Vec3d& p) const { return {dot(right, p), dot(up, p), dot(towardEye, p)}; }
};

ViewOrientation orientationOf(PreviewView view);

// The bounds, in view space, of everything a view draws.
class ViewBox {
public:
    void add(const Vec3d& p);
    bool empty() const { return empty_; }
    const Vec3d& low() const { return low_; }
    const Vec3d& high() const { return high_; }

private:
    bool empty_ = true;
    Vec3d low_;
    Vec3d high_;
};

// glOrtho's arguments for the same mapping, with the near and far planes just outside the box.
struct OrthoBounds {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double nearPlane = 0.0;
    double farPlane = 0.0;
};

// Share of the view's width and of its height left free on each side of the fitted model.
inline constexpr double kViewMargin = 0.05;

// Maps view space onto a width x height view in pixels, (0, 0) at the top-left corner, rows
// downwards. The box's centre lands on the view's centre, and one uniform scale makes the box
// as large as fits inside the view less kViewMargin on every side: its wider extent (relative
// to the view's shape) touches the margin, the other is centred. A box of no width and no
// height (a single point) gets scale 1. Pixel centres lie at half-integers, as in OpenGL.
class ViewFit {
public:
    ViewFit(const ViewBox& box, int width, int height);

    double pixelX(double x) const { return width_ * 0.5 + scale_ * (x - centre_.x); }
    double pixelY(double y) const { return height_ * 0.5 - scale_ * (y - centre_.y); }
    // Nearness from -1 (the box's far side) to 1 (its near side), 0 for a flat box.
    double depth(double z) const { return halfDepth_ > 0.0 ? (z - centre_.z) / halfDepth_ : 0.0; }
    double scale() const { return scale_; }

    // The same fit as OpenGL would set it: glOrtho with these bounds on a width x height
    // viewport, after the view's rotation.
    OrthoBounds glOrthoBounds() const;

private:
    Vec3d centre_;
    double halfDepth_ = 0.0;
    double scale_ = 1.0;
    double width_ = 0.0;
    double height_ = 0.0;
};

} // namespace tessarin
