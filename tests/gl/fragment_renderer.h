// Draws one generated fragment with OpenGL, with a camera fitted to what the fragment submits,
// and reads the pictures back.
#pragma once

#include "preview/image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin::gl {

using DrawFunction = void (*)();
using GLenumValue = unsigned int; // GLenum, without the GL header here

// How the model is turned before the camera looks at it down -Z with +Y up: first by
// turnDegrees about the y axis, then by tiltDegrees about the x axis (glRotated's sense).
struct View {
    double tiltDegrees = 0;
    double turnDegrees = 0;
};

inline constexpr View kFrontView{0, 0};           // OpenGL's default camera
inline constexpr View kThreeQuarterView{25, -35}; // a little from above and from the right

// An orthographic camera: glOrtho(left, right, bottom, top, zNear, zFar) after the view's turn.
struct Camera {
    View view;
    double left = -1;
    double right = 1;
    double bottom = -1;
    double top = 1;
    double zNear = -1;
    double zFar = 1;
};

// What one run of the fragment submitted, as OpenGL's feedback mode reports it.
struct Submission {
    bool complete = false; // false when the feedback could not be read in full
    long triangles = 0;    // polygons that reached rasterisation
    long clipped = 0;      // of those, the ones the camera's box cut
    long vertices = 0;
    bool textured = false;           // some vertex carried a texture coordinate of its own
    std::array<double, 3> minimum{}; // eye-space box of the submitted vertices
    std::array<double, 3> maximum{};
};

enum class Shading {
    Silhouette,   // unlit white on black: where the model covers the picture
    Lit,          // grey material, one white directional light from the picture's +Y
    Texture,      // the checker texture alone, unlit
    Picture,      // warm material lit from the upper right front, checker modulated if asked
    PictureUnlit, // the picture's material unlit, for fragments that give no normals
};

// The checker: kCheckerCells cells along each texture axis; the cell at u, v near 0 is dark.
inline constexpr int kCheckerCells = 8;
inline constexpr std::uint8_t kCheckerDark = 40;
inline constexpr std::uint8_t kCheckerLight = 255;

class FragmentRenderer {
public:
    // Needs an OpenGL context of size x size pixels current on the calling thread.
    FragmentRenderer(DrawFunction draw, int size);
    FragmentRenderer(const FragmentRenderer&) = delete;
    FragmentRenderer& operator=(const FragmentRenderer&) = delete;

    // Runs the fragment in feedback mode through camera and reports what it submitted.
    Submission submit(const Camera& camera);

    // Whether the fragment gives its own normals: two lit feedback passes through camera, with
    // opposite normals current before the fragment runs, report the same colours.
    bool submitsNormals(const Camera& camera);

    // A camera for view that holds every submitted vertex, centred, the larger side of the
    // model's box filling kFill of the picture; found by feedback passes that close in from a
    // box of 2^100 around the origin. Empty when the fragment submits nothing.
    std::optional<Camera> fitCamera(View view);

    // One picture of the fragment through camera with depth test, top row first.
    Image render(const Camera& camera, Shading shading, bool checker);

    static constexpr double kFill = 0.8;

private:
    void drawOnce(float defaultNormalZ = 1);
    // Runs the fragment in feedback mode; the number of floats reported, negative when even
    // the largest buffer could not hold them.
    long feedbackPass(const Camera& camera, GLenumValue type, bool lit, float defaultNormalZ);
    void placeCamera(const Camera& camera) const;

    DrawFunction draw_;
    int size_;
    unsigned int checkerTexture_ = 0;
    std::vector<float> feedback_;
};

} // namespace tessarin::gl
