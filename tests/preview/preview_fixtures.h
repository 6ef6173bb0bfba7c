// Small meshes and picture probes shared by the preview tests.
#pragma once

#include "mesh/mesh.h"
#include "preview/image.h"
#include "preview/preview_renderer.h"

#include <cstdint>
#include <vector>

namespace tessarin::test {

// An axis-aligned rectangle in the plane z, from (x0, y0) to (x1, y1), as two counter-clockwise
// triangles seen from +Z, with face and corner normals +Z and smoothing group 1.
Mesh rectangleMesh(float x0, float y0, float x1, float y1, float z = 0.0F);

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), counter-clockwise seen from +Z, no normals.
Mesh triangleMesh();

// The cube from -1 to 1, twelve outward counter-clockwise triangles, with outward face and
// corner normals and a smoothing group per side. Each side has four vertices of its own, or,
// with sharedCorners, the sides share the eight corners as the example cube does.
Mesh cubeMesh(bool sharedCorners = false);

// A latitude-longitude sphere of radius 1 about the origin, outward counter-clockwise faces,
// smooth corner normals (the unit position) and flat face normals.
Mesh sphereMesh(int rings, int segments);

// The same mesh with every face's corners b and c swapped (winding reversed, normals kept).
Mesh withReversedWinding(Mesh mesh);
// The same mesh with every face and corner normal negated (inward normals, winding kept).
Mesh withInwardNormals(Mesh mesh);
// Appends the faces (and their normal entries) of other, with its vertices after mesh's.
Mesh joined(Mesh mesh, const Mesh& other);

// One of the two views of a rendered preview.
struct ViewPicture {
    const Image& image;
    int left = 0;
    int width = 0;
    int height = 0;

    static ViewPicture front(const Image& image) {
        return {image, 0, image.width / 2, image.height};
    }
    static ViewPicture threeQuarter(const Image& image) {
        return {image, image.width / 2, image.width / 2, image.height};
    }
    // A view only refers to its image: it cannot be taken of a temporary.
    static ViewPicture front(const Image&&) = delete;
    static ViewPicture threeQuarter(const Image&&) = delete;

    const std::uint8_t* pixel(int x, int y) const;
    bool covered(int x, int y) const; // anything but the default background
    bool tinted(int x, int y) const;  // covered, in the back-face colour
    int coveredCount() const;
    int tintedCount() const;
    // Mean of red, green and blue over covered pixels in rows [firstRow, endRow).
    double meanBrightness(int firstRow, int endRow) const;
};

struct PixelBounds {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive
    int bottom = -1; // inclusive
};
PixelBounds coveredBounds(const ViewPicture& view);

PreviewOptions viewsOfSize(int width, int height);

} // namespace tessarin::test
