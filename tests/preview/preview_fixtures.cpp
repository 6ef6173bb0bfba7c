// Builders of small test meshes and probes that read a rendered preview.
#include "tests/preview/preview_fixtures.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

namespace tessarin::test {
namespace {

Vec3f negated(const Vec3f& v) {
    return {-v.x, -v.y, -v.z};
}

// Pushes one entry to each of three parallel arrays, so entry i of the normals belongs to face i.
// All three arrays must already be present, as emptyMeshWithArrays leaves them.
void addFace(Mesh& mesh, MeshFace face, const Vec3f& faceNormal, const CornerNormals& corners) {
    mesh.faces->push_back(face);
    mesh.faceNormals->push_back(faceNormal);
    mesh.cornerNormals->push_back(corners);
}

Mesh emptyMeshWithArrays() {
    Mesh mesh;
    mesh.vertices.emplace();
    mesh.faces.emplace();
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    return mesh;
}

// The counts are stored apart from the arrays, so this runs after the last vertex and face are
// added.
void setCounts(Mesh& mesh) {
    mesh.numVertices = static_cast<std::int32_t>(mesh.vertices->size());
    mesh.numFaces = static_cast<std::int32_t>(mesh.faces->size());
}

} // namespace

Mesh rectangleMesh(float x0, float y0, float x1, float y1, float z) {
    Mesh mesh = emptyMeshWithArrays();
    *mesh.vertices = {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}};
    const Vec3f up{0.0F, 0.0F, 1.0F};
    // Both triangles use vertices 1 and 2, the diagonal. Face 0 is the lower left half and face 1
    // the upper right; the shading test probes them by that order.
    addFace(mesh, {0, 1, 2, 1}, up, {up, up, up});
    addFace(mesh, {2, 1, 3, 1}, up, {up, up, up});
    setCounts(mesh);
    return mesh;
}

Mesh triangleMesh() {
    Mesh mesh;
    mesh.vertices = std::vector<Vec3f>{{0.0F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F}};
    mesh.faces = std::vector<MeshFace>{{0, 1, 2, 1}};
    setCounts(mesh);
    return mesh;
}

Mesh cubeMesh(bool sharedCorners) {
    Mesh mesh = emptyMeshWithArrays();
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 (binary 101) is (1, -1, 1).
    const auto corner = [](std::int32_t i) {
        return Vec3f{(i & 1) != 0 ? 1.0F : -1.0F, (i & 2) != 0 ? 1.0F : -1.0F,
                     (i & 4) != 0 ? 1.0F : -1.0F};
    };
    // Adding the corners in order makes each vertex index equal its corner number, so the side
    // table can be used as indices directly.
    if (sharedCorners) {
        for (std::int32_t i = 0; i < 8; ++i) {
            mesh.vertices->push_back(corner(i));
        }
    }
    // Each side: four corners counter-clockwise seen from outside, and its outward normal.
    struct Side {
        std::int32_t corners[4];
        Vec3f normal;
    };
    const Side sides[] = {
        {{4, 5, 7, 6}, {0, 0, 1}},  {{1, 0, 2, 3}, {0, 0, -1}}, {{5, 1, 3, 7}, {1, 0, 0}},
        {{0, 4, 6, 2}, {-1, 0, 0}}, {{6, 7, 3, 2}, {0, 1, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
    };
    std::int32_t group = 1;
    for (const Side& side : sides) {
        std::int32_t c[4];
        for (int k = 0; k < 4; ++k) {
            if (sharedCorners) {
                c[k] = side.corners[k];
            } else {
                // The size before the push is the index of the vertex about to be added; six sides
                // end up with 24 vertices.
                c[k] = static_cast<std::int32_t>(mesh.vertices->size());
                mesh.vertices->push_back(corner(side.corners[k]));
            }
        }
        const CornerNormals corners{side.normal, side.normal, side.normal};
        // The side is split along c[0]-c[2], and both halves keep its counter-clockwise order.
        addFace(mesh, {c[0], c[1], c[2], group}, side.normal, corners);
        addFace(mesh, {c[0], c[2], c[3], group}, side.normal, corners);
        ++group;
    }
    setCounts(mesh);
    return mesh;
}

Mesh sphereMesh(int rings, int segments) {
    Mesh mesh = emptyMeshWithArrays();
    for (int ring = 0; ring <= rings; ++ring) {
        // Starting from the double pi avoids integer division of ring by rings. Both rings and
        // segments must be above zero.
        const double polar = std::numbers::pi * ring / rings;
        // The extra last column repeats the positions of column 0 at a full turn, so segment + 1
        // never has to wrap round to 0.
        for (int segment = 0; segment <= segments; ++segment) {
            const double azimuth = 2.0 * std::numbers::pi * segment / segments;
            // +Y is the pole, so ring 0 is the top.
            mesh.vertices->push_back({static_cast<float>(std::sin(polar) * std::sin(azimuth)),
                                      static_cast<float>(std::cos(polar)),
                                      static_cast<float>(std::sin(polar) * std::cos(azimuth))});
        }
    }
    // A ring holds segments + 1 vertices: with 32 segments, ring 1 starts at index 33.
    const auto at = [segments](int ring, int segment) {
        return static_cast<std::int32_t>(ring * (segments + 1) + segment);
    };
    const auto normalOf = [&mesh](std::int32_t v) {
        return (*mesh.vertices)[static_cast<std::size_t>(v)];
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const std::int32_t topLeft = at(ring, segment);
            const std::int32_t topRight = at(ring, segment + 1);
            const std::int32_t bottomLeft = at(ring + 1, segment);
            const std::int32_t bottomRight = at(ring + 1, segment + 1);
            // At the poles one triangle of each pair has two corners at practically the same point
            // and so next to no area; it still counts as a face.
            const std::int32_t triangles[2][3] = {{topLeft, bottomLeft, bottomRight},
                                                  {topLeft, bottomRight, topRight}};
            for (const auto& t : triangles) {
                const Vec3f a = normalOf(t[0]);
                const Vec3f b = normalOf(t[1]);
                const Vec3f c = normalOf(t[2]);
                // The average of the corner normals points outward but is not rescaled to length
                // 1.
                const Vec3f mean{(a.x + b.x + c.x) / 3.0F, (a.y + b.y + c.y) / 3.0F,
                                 (a.z + b.z + c.z) / 3.0F};
                addFace(mesh, {t[0], t[1], t[2], 1}, mean, {a, b, c});
            }
        }
    }
    setCounts(mesh);
    return mesh;
}

// Face {0, 1, 2} becomes {0, 2, 1}. Corner normals are swapped along with the indices so that each
// vertex keeps its own normal; they may be absent.
Mesh withReversedWinding(Mesh mesh) {
    for (MeshFace& face : *mesh.faces) {
        std::swap(face.b, face.c);
    }
    if (mesh.cornerNormals) {
        for (CornerNormals& corners : *mesh.cornerNormals) {
            std::swap(corners.b, corners.c);
        }
    }
    return mesh;
}

// Needs both normal arrays to be present, unlike withReversedWinding.
Mesh withInwardNormals(Mesh mesh) {
    for (Vec3f& normal : *mesh.faceNormals) {
        normal = negated(normal);
    }
    for (CornerNormals& corners : *mesh.cornerNormals) {
        corners = {negated(corners.a), negated(corners.b), negated(corners.c)};
    }
    return mesh;
}

Mesh joined(Mesh mesh, const Mesh& other) {
    // Taken before the insert, while the size is still that of the first mesh: with 4 vertices
    // there, face {0, 1, 2} of other becomes {4, 5, 6}.
    const auto offset = static_cast<std::int32_t>(mesh.vertices->size());
    mesh.vertices->insert(mesh.vertices->end(), other.vertices->begin(), other.vertices->end());
    // The first face of a non-empty mesh stays first, which matters where its smoothing decides
    // the normals used. Group numbers are copied as they are, so both parts may share one.
    for (const MeshFace& face : *other.faces) {
        mesh.faces->push_back({face.a + offset, face.b + offset, face.c + offset, face.smoothing});
    }
    mesh.faceNormals->insert(mesh.faceNormals->end(), other.faceNormals->begin(),
                             other.faceNormals->end());
    mesh.cornerNormals->insert(mesh.cornerNormals->end(), other.cornerNormals->begin(),
                               other.cornerNormals->end());
    setCounts(mesh);
    return mesh;
}

// Rows are as wide as the whole image, not the view: in a 200-pixel-wide image with left = 100,
// pixel (10, 2) starts at byte (2 * 200 + 110) * 4 = 2040. Coordinates are not checked.
const std::uint8_t* ViewPicture::pixel(int x, int y) const {
    const std::size_t index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(left + x)) *
                              4;
    return image.rgba.data() + index;
}

// The fourth byte is ignored, and a surface shaded exactly like the background counts as empty.
bool ViewPicture::covered(int x, int y) const {
    const BackgroundColour background;
    const std::uint8_t* p = pixel(x, y);
    return p[0] != background.red || p[1] != background.green || p[2] != background.blue;
}

bool ViewPicture::tinted(int x, int y) const {
    // The front colour is near grey at any light; the back colour is strongly red.
    const std::uint8_t* p = pixel(x, y);
    // The sum is computed as int, so a high green value cannot wrap. Requiring covered keeps
    // tintedCount from exceeding coveredCount, so equal counts mean that every covered pixel is
    // tinted.
    return covered(x, y) && p[0] > p[1] + 40;
}

int ViewPicture::coveredCount() const {
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            count += covered(x, y) ? 1 : 0;
        }
    }
    return count;
}

int ViewPicture::tintedCount() const {
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            count += tinted(x, y) ? 1 : 0;
        }
    }
    return count;
}

double ViewPicture::meanBrightness(int firstRow, int endRow) const {
    double sum = 0.0;
    int count = 0;
    for (int y = firstRow; y < endRow; ++y) {
        for (int x = 0; x < width; ++x) {
            // Background is left out, so the mean does not depend on how much of the rows the mesh
            // fills.
            if (covered(x, y)) {
                const std::uint8_t* p = pixel(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++count;
            }
        }
    }
    // Rows without a covered pixel give 0 instead of a division by zero.
    return count == 0 ? 0.0 : sum / count;
}

PixelBounds coveredBounds(const ViewPicture& view) {
    // Starts inside out so that the first covered pixel sets all four sides. An empty view keeps
    // right below left.
    PixelBounds bounds{view.width, view.height, -1, -1};
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            if (view.covered(x, y)) {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x);
                bounds.bottom = std::max(bounds.bottom, y);
            }
        }
    }
    return bounds;
}

// The size is that of one view; the rendered image holds two side by side, so 100 by 100 gives 200
// by 100.
PreviewOptions viewsOfSize(int width, int height) {
    PreviewOptions options;
    options.viewWidth = width;
    options.viewHeight = height;
    return options;
}

} // namespace tessarin::test
