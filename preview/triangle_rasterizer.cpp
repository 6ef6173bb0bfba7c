// Half-space rasterisation over the triangle's bounding box with integer edge functions.
#include "preview/triangle_rasterizer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

namespace tessarin {
namespace {

// Fills triangles into one view's rectangle of a picture, keeping the nearest surface at each
// pixel. Both fill overloads bring the corners into clockwise order; scan then walks the bounding
// box with integer edge functions, tests depth, and passes each visible pixel with two weights to
// a callback that interpolates and writes the colour. The depth buffer is set only at
// construction, so triangles drawn through one target hide each other whatever their order, larger
// depth being nearer.
constexpr std::int32_t kHalfPixel = kSubpixelScale / 2;

// Cross product of the edge and the vector to the point: zero on the line, positive to the right
// of the direction of travel as seen on the picture. Widening to 64 bits comes before the
// subtraction, so neither differences nor products are formed in 32 bits.
std::int64_t edgeFunction(const RasterCorner& from, const RasterCorner& to, std::int64_t px,
                          std::int64_t py) {
    return (std::int64_t{to.x} - from.x) * (py - from.y) -
           (std::int64_t{to.y} - from.y) * (px - from.x);
}

// One edge of a clockwise (on the picture) triangle, evaluated incrementally over pixel centres.
struct Edge {
    std::int64_t stepX = 0; // change of the edge function one pixel to the right
    std::int64_t stepY = 0; // change one pixel down
    std::int64_t bias = 0;  // 0 on a top or left edge, -1 elsewhere: ties go to one triangle

    Edge(const RasterCorner& from, const RasterCorner& to) {
        const std::int64_t dx = std::int64_t{to.x} - from.x;
        const std::int64_t dy = std::int64_t{to.y} - from.y;
        stepX = -dy * kSubpixelScale;
        stepY = dx * kSubpixelScale;
        // With rows downwards and clockwise order, a left edge runs upwards and a top edge runs
        // exactly horizontally to the right.
        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
        // Values are integers, so adding -1 turns the test >= 0 into > 0. A pixel centre exactly
        // on an edge shared by two adjacent triangles is then drawn by one of them, not both or
        // neither.
        bias = topOrLeft ? 0 : -1;
    }
};

// First and last pixel whose centre lies within [low, high] subpixels, clipped to [0, size).
std::pair<int, int> pixelSpan(std::int32_t low, std::int32_t high, int size) {
    // Rounds up to the next centre, while the line for last rounds down. With 8 subpixel bits, low
    // 128 gives pixel 0 and low 129 gives pixel 1; high 383 gives 0 and high 384 gives 1. A range
    // holding no centre, such as 129 to 383, comes out as first 1, last 0, which callers read as
    // empty.
    const std::int64_t first =
        (std::int64_t{low} - kHalfPixel + kSubpixelScale - 1) >> kSubpixelBits;
    const std::int64_t last = (std::int64_t{high} - kHalfPixel) >> kSubpixelBits;
    return {static_cast<int>(std::max<std::int64_t>(first, 0)),
            static_cast<int>(std::min<std::int64_t>(last, size - 1))};
}

std::uint8_t channel(float value) {
    // Clamped first, so never negative: adding one half rounds to nearest.
    const float clamped = std::clamp(value, 0.0F, 255.0F);
    return static_cast<std::uint8_t>(clamped + 0.5F); // NOLINT(bugprone-incorrect-roundings)
}

} // namespace

std::int64_t twiceSignedArea(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c) {
    // Positive for clockwise corners on the picture: (0,0), (256,0), (0,256) gives 65536.
    return edgeFunction(a, b, c.x, c.y);
}

// Depth starts at minus infinity so that the first finite depth at a pixel passes. The buffer
// covers one view and is indexed without left.
RasterTarget::RasterTarget(Image& image, int left, int width, int height)
    : image_(image), left_(left), width_(width), height_(height),
      depth_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
             -std::numeric_limits<float>::infinity()) {}

// Tests the bounding box only: false proves that nothing would be drawn, true does not promise a
// pixel.
bool RasterTarget::mayCoverPixels(const RasterCorner& a, const RasterCorner& b,
                                  const RasterCorner& c) const {
    const auto [firstX, lastX] =
        pixelSpan(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), width_);
    if (firstX > lastX) {
        return false;
    }
    const auto [firstY, lastY] =
        pixelSpan(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), height_);
    return firstY <= lastY;
}

// Needs clockwise corners and a positive area, which both fills arrange; with the other order the
// weights inside the triangle would be negative.
template <typename Write>
void RasterTarget::scan(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c,
                        std::int64_t area, Write write) {
    const auto [firstX, lastX] =
        pixelSpan(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), width_);
    const auto [firstY, lastY] =
        pixelSpan(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), height_);
    if (firstX > lastX || firstY > lastY) {
        return;
    }
    // Edge k is opposite corner k, so its function is that corner's barycentric weight times area.
    const Edge edgeA(b, c);
    const Edge edgeB(c, a);
    const Edge edgeC(a, b);
    const std::int64_t startX = std::int64_t{firstX} * kSubpixelScale + kHalfPixel;
    const std::int64_t startY = std::int64_t{firstY} * kSubpixelScale + kHalfPixel;
    // Evaluated in full once, at the first pixel centre; from there on the steps are exact integer
    // additions, so no rounding error builds up across the box.
    std::int64_t rowA = edgeFunction(b, c, startX, startY);
    std::int64_t rowB = edgeFunction(c, a, startX, startY);
    std::int64_t rowC = edgeFunction(a, b, startX, startY);

    const float inverseArea = 1.0F / static_cast<float>(area);
    const float depthB = b.depth - a.depth;
    const float depthC = c.depth - a.depth;

    for (int y = firstY; y <= lastY; ++y) {
        std::int64_t weightA = rowA;
        std::int64_t weightB = rowB;
        std::int64_t weightC = rowC;
        float* depthRow =
            depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = firstX; x <= lastX; ++x) {
            // The bias enters the coverage test only; interpolation uses the unbiased weights.
            if ((weightA + edgeA.bias) >= 0 && (weightB + edgeB.bias) >= 0 &&
                (weightC + edgeC.bias) >= 0) {
                const float towardB = static_cast<float>(weightB) * inverseArea;
                const float towardC = static_cast<float>(weightC) * inverseArea;
                // The three weights sum to area, so corner a needs no term of its own: shares of
                // 0.25 for b and 0.5 for c leave 0.25 for a.
                const float depth = a.depth + towardB * depthB + towardC * depthC;
                // Strict, so at equal depth the triangle drawn first stays.
                if (depth > depthRow[x]) {
                    depthRow[x] = depth;
                    write(x, y, towardB, towardC);
                }
            }
            weightA += edgeA.stepX;
            weightB += edgeB.stepX;
            weightC += edgeC.stepX;
        }
        rowA += edgeA.stepY;
        rowB += edgeB.stepY;
        rowC += edgeC.stepY;
    }
}

void RasterTarget::fill(RasterCorner a, RasterCorner b, RasterCorner c,
                        const SurfaceColour& colour) {
    std::int64_t area = twiceSignedArea(a, b, c);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        // Exchanging two corners flips the sign of the area, so either winding is filled. The
        // corners are taken by value, which leaves the caller's order alone.
        std::swap(b, c);
        area = -area;
    }
    // Taken after the swap, so that the differences belong to the same b and c as the weights from
    // scan.
    const float shadeB = b.shade - a.shade;
    const float shadeC = c.shade - a.shade;
    scan(a, b, c, area, [&](int x, int y, float towardB, float towardC) {
        writePixel(x, y, a.shade + towardB * shadeB + towardC * shadeC, colour);
    });
}

void RasterTarget::fill(RasterCorner a, RasterCorner b, RasterCorner c,
                        const std::array<SurfaceColour, 3>& colours) {
    std::int64_t area = twiceSignedArea(a, b, c);
    if (area == 0) {
        return;
    }
    std::array<SurfaceColour, 3> lit = colours;
    if (area < 0) {
        std::swap(b, c);
        // The colours must move with their corners, or b's colour would appear at c.
        std::swap(lit[1], lit[2]);
        area = -area;
    }
    // Each corner's colour at its light, interpolated as smooth shading does.
    const RasterCorner* const corners[] = {&a, &b, &c};
    for (std::size_t k = 0; k < 3; ++k) {
        // Multiplied before interpolating, since the product of two interpolated values is not
        // linear. Red 200 at shade 1 and red 100 at shade 0.5 become 200 and 50, so halfway reads
        // 125 rather than 150 * 0.75 = 112.5.
        lit[k] = {lit[k].red * corners[k]->shade, lit[k].green * corners[k]->shade,
                  lit[k].blue * corners[k]->shade};
    }
    const SurfaceColour towardB{lit[1].red - lit[0].red, lit[1].green - lit[0].green,
                                lit[1].blue - lit[0].blue};
    const SurfaceColour towardC{lit[2].red - lit[0].red, lit[2].green - lit[0].green,
                                lit[2].blue - lit[0].blue};
    scan(a, b, c, area, [&](int x, int y, float weightB, float weightC) {
        const SurfaceColour colour{lit[0].red + weightB * towardB.red + weightC * towardC.red,
                                   lit[0].green + weightB * towardB.green + weightC * towardC.green,
                                   lit[0].blue + weightB * towardB.blue + weightC * towardC.blue};
        // Shade is 1 because the light is already in the colour.
        writePixel(x, y, 1.0F, colour);
    });
}

void RasterTarget::writePixel(int x, int y, float shade, const SurfaceColour& colour) {
    // The view's offset is added only here; spans and depth rows count from the view's own left
    // edge.
    std::uint8_t* pixel = image_.pixel(left_ + x, y);
    pixel[0] = channel(colour.red * shade);
    pixel[1] = channel(colour.green * shade);
    pixel[2] = channel(colour.blue * shade);
    pixel[3] = 255;
}

} // namespace tessarin
