// Fills triangles into one view of an image, with a depth buffer and a top-left fill rule.
#pragma once

#include "preview/image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tessarin {

// Corner positions are fixed-point pixel coordinates with this many fraction bits, so that two
// triangles sharing an edge agree exactly on which pixel centres it passes.
inline constexpr int kSubpixelBits = 8;
inline constexpr std::int32_t kSubpixelScale = std::int32_t{1} << kSubpixelBits;

// A triangle corner ready to fill: position in subpixels from the view's top-left corner (rows
// downwards), nearness (larger is nearer) and the light intensity to interpolate.
struct RasterCorner {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float depth = 0.0F;
    float shade = 0.0F;
};

// A surface colour at full light, 0 to 255 a channel.
struct SurfaceColour {
    float red = 0.0F;
    float green = 0.0F;
    float blue = 0.0F;
};

// Twice the signed area of the triangle in subpixel units squared. With rows downwards it is
// positive when a, b, c run clockwise on the picture and negative when they run
// counter-clockwise (OpenGL's front face); zero when the corners are collinear.
std::int64_t twiceSignedArea(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c);

// A rectangle of an image, width x height pixels from column left, and its own depth buffer.
// Corners must lie within 0 to width (and height) times kSubpixelScale; fill() clips to the
// rectangle in any case and never writes outside it.
class RasterTarget {
public:
    RasterTarget(Image& image, int left, int width, int height);

    // False when no pixel centre of the rectangle lies within the triangle's bounding box, so
    // that fill() would touch nothing: most triangles of a large mesh are smaller than a pixel,
    // and this lets their lighting be skipped.
    bool mayCoverPixels(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c) const;

    // Fills every pixel whose centre lies inside the triangle, or on an edge that is a top or a
    // left edge, and that is strictly nearer than what the depth buffer holds there. The colour is
    // the surface colour times the shade interpolated across the triangle. Either winding works;
    // a triangle of zero area fills nothing. Allocates nothing.
    void fill(RasterCorner a, RasterCorner b, RasterCorner c, const SurfaceColour& colour);
    // The same with a colour at each corner (of a, b, c), interpolated across the triangle with
    // the shade.
    void fill(RasterCorner a, RasterCorner b, RasterCorner c,
              const std::array<SurfaceColour, 3>& colours);

private:
    // Calls write(x, y, towardB, towardC) for every pixel of the clockwise triangle (positive
    // area) whose centre it covers and that is nearer than the depth buffer holds, which it then
    // holds: towardB and towardC are the barycentric weights of b and c.
    template <typename Write>
    void scan(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c,
              std::int64_t area, Write write);

    void writePixel(int x, int y, float shade, const SurfaceColour& colour);

    Image& image_;
    int left_;
    int width_;
    int height_;
    std::vector<float> depth_;
};

} // namespace tessarin
