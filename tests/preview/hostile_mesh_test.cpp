// Meshes that break the model's limits: absent arrays, counts that disagree with the arrays,
// indices outside them, non-finite and extreme numbers. None may crash or read outside.
#include "preview/preview_renderer.h"
#include "tests/preview/preview_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace tessarin::test {
namespace {

constexpr OutputKind kAllKinds[] = {OutputKind::DisplayList, OutputKind::VertexArray,
                                    OutputKind::IndexedVertexArray};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

std::string kindName(OutputKind kind) {
    return "kind " + std::to_string(static_cast<int>(kind));
}

// Two views of 64 by 64 pixels stand side by side, so each picture is 128 by 64.
Image render(const Mesh& mesh, OutputKind kind) {
    return renderPreview(mesh, kind, viewsOfSize(64, 64));
}

// Each pixel takes four bytes with alpha last, so the walk starts at byte 3. An empty picture also
// gives true, which is why callers check the size first.
bool everyPixelOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

TEST(PreviewHostileMesh, MeshesWithNothingToDrawGiveThePlainBackground) {
    const auto withFaces = [](Mesh mesh, std::int32_t numFaces) {
        mesh.numFaces = numFaces;
        return mesh;
    };
    Mesh verticesOnly = cubeMesh();
    verticesOnly.faces.reset();
    Mesh facesOnly = cubeMesh();
    facesOnly.vertices.reset();
    Mesh allNotFinite = triangleMesh();
    (*allNotFinite.vertices)[0].x = kNaN;
    Mesh collinear = triangleMesh();
    *collinear.vertices = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    Mesh onePoint = triangleMesh();
    *onePoint.vertices = {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}};
    Mesh edgeOn = rectangleMesh(0, 0, 1, 1); // seen exactly edge-on in the front view
    // Moves y into z and flattens y to 0, so the corner (1, 1, 0) becomes (1, 0, 1). The square
    // keeps its area but lies level, leaving the front view only its edge.
    for (Vec3f& v : *edgeOn.vertices) {
        v = {v.x, 0.0F, v.y};
    }

    struct Case {
        const char* name;
        Mesh mesh;
        // False only leaves out the check of the second view; it does not demand that something is
        // drawn there.
        bool threeQuarterEmpty;
    };
    const Case cases[] = {
        {"default mesh", Mesh{}, true},
        {"vertices without faces", verticesOnly, true},
        {"faces without vertices", facesOnly, true},
        {"no face counted", withFaces(cubeMesh(), 0), true},
        {"negative face count", withFaces(cubeMesh(), -12), true},
        {"face count without a face list", withFaces(verticesOnly, 12), true},
        {"only a NaN triangle", allNotFinite, true},
        {"collinear corners", collinear, true},
        {"all corners at one point", onePoint, true},
        {"edge-on square", edgeOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const OutputKind kind : kAllKinds) {
            SCOPED_TRACE(kindName(kind));
            const Image image = render(c.mesh, kind);
            ASSERT_EQ(image.width, 128);
            ASSERT_EQ(image.height, 64);
            ASSERT_EQ(image.rgba.size(), 128U * 64U * 4U);
            EXPECT_TRUE(everyPixelOpaque(image));
            EXPECT_EQ(ViewPicture::front(image).coveredCount(), 0);
            if (c.threeQuarterEmpty) {
                EXPECT_EQ(ViewPicture::threeQuarter(image).coveredCount(), 0);
            }
        }
    }
}

TEST(PreviewHostileMesh, NonFiniteTrianglesAreSkippedAndLeaveTheFitAlone) {
    const Mesh square = rectangleMesh(0, 0, 1, 1);
    // Compared with a NaN, every ordering test is false, while the infinities order normally, so a
    // range check can treat them differently. All three values must end in the same picture.
    for (const float bad : {kNaN, kInfinity, -kInfinity}) {
        SCOPED_TRACE(bad);
        Mesh mesh = square;
        mesh.vertices->push_back({bad, 0.5F, 0.0F});
        mesh.vertices->push_back({50.0F, 50.0F, 0.0F}); // far away, only in the bad triangle
        // Uses corner 0 of the square and the two new vertices, 4 and 5. If vertex 5 at (50, 50)
        // took part in the fit, the unit square would shrink to a small patch and the pictures
        // would differ.
        mesh.faces->push_back({0, 4, 5, 1});
        mesh.faceNormals->push_back({0, 0, 1});
        mesh.cornerNormals->emplace_back();
        mesh.numVertices = 6;
        mesh.numFaces = 3;
        for (const OutputKind kind : kAllKinds) {
            SCOPED_TRACE(kindName(kind));
            EXPECT_EQ(render(mesh, kind).rgba, render(square, kind).rgba);
        }
    }
}

TEST(PreviewHostileMesh, CornerIndicesOutsideTheVerticesReadTheOrigin) {
    Mesh outside;
    outside.vertices = std::vector<Vec3f>{{1, 0, 0}, {0, 1, 0}};
    // One index just past the two vertices, one negative and one at the 32-bit maximum, which
    // overflows if multiplied by three in 32 bits. With the origin read for each, the three faces
    // fall on the same triangle, so one face with a real vertex at the origin gives the same
    // picture.
    outside.faces = std::vector<MeshFace>{{0, 1, 7, 1}, {0, 1, -3, 1}, {0, 1, 2147483647, 1}};
    outside.numVertices = 2;
    outside.numFaces = 3;
    Mesh origin = outside;
    origin.vertices->push_back({0, 0, 0});
    origin.faces = std::vector<MeshFace>{{0, 1, 2, 1}};
    origin.numVertices = 3;
    origin.numFaces = 1;
    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        const Image image = render(outside, kind);
        // Guards the comparison below: two blank pictures would also be equal.
        EXPECT_GT(ViewPicture::front(image).coveredCount(), 0);
        EXPECT_EQ(image.rgba, render(origin, kind).rgba);
    }
}

TEST(PreviewHostileMesh, IndexedKindReachesOnlyTheCountedVertices) {
    // numVertices 3 of 4: the indexed kind's vertex array stops before the square's last corner,
    // which then reads as the origin; the other kinds do not look at the count.
    Mesh counted = rectangleMesh(0, 0, 1, 1);
    counted.numVertices = 3;
    Mesh cornerAtOrigin = rectangleMesh(0, 0, 1, 1);
    (*cornerAtOrigin.vertices)[3] = {0, 0, 0};
    EXPECT_EQ(render(counted, OutputKind::IndexedVertexArray).rgba,
              render(cornerAtOrigin, OutputKind::IndexedVertexArray).rgba);
    EXPECT_EQ(render(counted, OutputKind::VertexArray).rgba,
              render(rectangleMesh(0, 0, 1, 1), OutputKind::VertexArray).rgba);

    Mesh hugeCount = rectangleMesh(0, 0, 1, 1);
    // A count far above the four stored vertices must act as if it were four, so the list's own
    // length stays the limit.
    hugeCount.numVertices = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(render(hugeCount, OutputKind::IndexedVertexArray).rgba,
              render(rectangleMesh(0, 0, 1, 1), OutputKind::IndexedVertexArray).rgba);
}

// The number of faces drawn is the smaller of the count and the list length: 1000 counted draws
// just the cube's own faces, 2 counted draws the first two. The shortened mesh keeps its vertices
// and normals, so only the faces past the second can make a difference.
TEST(PreviewHostileMesh, FaceCountAndFaceListDisagreeing) {
    const Mesh cube = cubeMesh();
    Mesh countAbove = cube;
    countAbove.numFaces = 1000;
    Mesh countBelow = cube;
    countBelow.numFaces = 2;
    Mesh firstTwo = cube;
    firstTwo.faces->resize(2);
    firstTwo.numFaces = 2;
    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        EXPECT_EQ(render(countAbove, kind).rgba, render(cube, kind).rgba);
        EXPECT_EQ(render(countBelow, kind).rgba, render(firstTwo, kind).rgba);
    }
}

TEST(PreviewHostileMesh, NormalsMissingOrBrokenLightOnlyByTheAmbientShare) {
    // Face 0 keeps its normals and face 1 has none, although the arrays are present: having the
    // array does not mean having an entry for each face.
    Mesh shortNormals = rectangleMesh(0, 0, 1, 1);
    shortNormals.faceNormals->resize(1);
    shortNormals.cornerNormals->resize(1);
    Mesh brokenNormals = rectangleMesh(0, 0, 1, 1);
    (*brokenNormals.faceNormals)[1] = {kNaN, 0, 1};
    (*brokenNormals.cornerNormals)[1] = {{kNaN, 0, 1}, {kInfinity, 0, 0}, {0, 0, 0}};
    // Squaring the largest float overflows to infinity, so a length worked out in plain floats
    // would spoil the direction. These normals must light the square exactly as the unmodified
    // ones do.
    Mesh hugeNormals = rectangleMesh(0, 0, 1, 1);
    (*hugeNormals.faceNormals)[1] = {0, 0, kLargest};
    (*hugeNormals.cornerNormals)[1] = {{0, 0, kLargest}, {0, 0, kLargest}, {0, 0, kLargest}};
    const PreviewOptions options;
    // A positive channel: adding one half rounds to nearest.
    const float ambient = options.frontSurface.red * 0.3F;
    const auto ambientRed =
        static_cast<int>(ambient + 0.5F); // NOLINT(bugprone-incorrect-roundings)

    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        for (const Mesh& mesh : {shortNormals, brokenNormals}) {
            const Image image = render(mesh, kind);
            const ViewPicture front = ViewPicture::front(image);
            // The model fills nine tenths of the view: 57.6 of 64 pixels, from 3.2 to 60.8. The
            // pixel centres inside run from 3.5 to 60.5, which makes 58 each way. Broken normals
            // may change the light but not the shape.
            EXPECT_EQ(front.coveredCount(), 58 * 58);
            EXPECT_EQ(front.tintedCount(), 0);
            // For the indexed kind only coverage and tint are checked, not the exact shade.
            if (kind != OutputKind::IndexedVertexArray) {
                // Face 1, upper right, has no usable normal at all.
                EXPECT_EQ(front.pixel(55, 8)[0], ambientRed);
            }
        }
        // A normal of any length is only a direction.
        EXPECT_EQ(render(hugeNormals, kind).rgba, render(rectangleMesh(0, 0, 1, 1), kind).rgba);
    }
}

TEST(PreviewHostileMesh, ExtremeCoordinatesFitLikeAnyOther) {
    // The fit makes the picture independent of the model's scale, up to the largest floats.
    const Image unit = render(rectangleMesh(0, 0, 1, 1), OutputKind::VertexArray);
    // The width from -kLargest to kLargest is twice the largest float and becomes infinite when
    // subtracted as floats, so the fit has to survive that range.
    const Image huge =
        render(rectangleMesh(-kLargest, -kLargest, kLargest, kLargest), OutputKind::VertexArray);
    EXPECT_EQ(huge.rgba, unit.rgba);
    const float smallest = std::numeric_limits<float>::denorm_min();
    // Four of the smallest steps a float can hold, so the corners and the centre at two steps are
    // still exact. One divided by this width is beyond the float range, which a scale kept in
    // floats could not bear.
    Mesh denormal = rectangleMesh(0, 0, 4 * smallest, 4 * smallest);
    EXPECT_EQ(render(denormal, OutputKind::VertexArray).rgba, unit.rgba);
}

TEST(PreviewHostileMesh, DepthOrderHoldsAcrossTheWholeFloatRange) {
    // A reversed square at the farthest depth a float holds, drawn first, then the unit square
    // at the nearest: the near one must win everywhere in both views.
    for (const bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        const Mesh near = rectangleMesh(0, 0, 1, 1, kLargest);
        // The reversed winding marks the far square: any of its pixels that showed through would
        // be tinted. A tint count of zero therefore means the near square won everywhere, and
        // running both draw orders shows that depth decides, not which came last.
        const Mesh far = withReversedWinding(rectangleMesh(0, 0, 1, 1, -kLargest));
        const Image image =
            render(nearFirst ? joined(near, far) : joined(far, near), OutputKind::VertexArray);
        const ViewPicture front = ViewPicture::front(image);
        EXPECT_EQ(front.coveredCount(), 58 * 58);
        EXPECT_EQ(front.tintedCount(), 0);
    }
}

TEST(PreviewHostileMesh, UnknownKindDrawsTheTrianglesWithoutNormals) {
    Mesh plain = cubeMesh();
    plain.faceNormals.reset();
    plain.cornerNormals.reset();
    // The value 9 matches none of the kinds in kAllKinds. Such a kind must still draw the
    // triangles, in the light of a mesh without normals, rather than fail or leave the view blank.
    EXPECT_EQ(render(cubeMesh(), static_cast<OutputKind>(9)).rgba,
              render(plain, OutputKind::VertexArray).rgba);
}

TEST(PreviewHostileMesh, ViewSizesAreClampedIntoTheSupportedRange) {
    struct Case {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    // The size asked for is that of one view, while the expected width covers two. A width of 0 or
    // less becomes 1 and gives 2; 1 << 30 is cut to kMaxPreviewViewSize and doubled. Width and
    // height are clamped separately, so -5 by 7 keeps its height of 7.
    const Case cases[] = {
        {0, 0, 2, 1},
        {-5, 7, 2, 7},
        {1 << 30, 1, 2 * kMaxPreviewViewSize, 1},
        {std::numeric_limits<int>::min(), 3, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Image image =
            renderPreview(cubeMesh(), OutputKind::VertexArray, viewsOfSize(c.width, c.height));
        EXPECT_EQ(image.width, c.expectedWidth);
        EXPECT_EQ(image.height, c.expectedHeight);
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(c.expectedWidth) *
                                         static_cast<std::size_t>(c.expectedHeight) * 4U);
    }
}

// Random meshes mixing every fault above; run under the sanitizers this finds any read or write
// outside an array. Only properties that hold for any mesh are checked.
TEST(PreviewHostileMesh, RandomBrokenMeshesNeverCrash) {
    // The fixed seed repeats the same meshes on each run with the same standard library, so a
    // failing round can be reproduced. Adding or reordering a draw changes all the meshes after
    // it.
    std::mt19937 random(20261222);
    const float values[] = {0.0F,      1.0F,     -1.0F, 0.5F,      1e-38F,     1e30F,
                            -kLargest, kLargest, kNaN,  kInfinity, -kInfinity, 3.0F};
    // Gives 0 to size - 1. The size must not be 0, where the subtraction would wrap round to the
    // largest value.
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    // One number in four comes from the table of awkward values and the rest lie between -2 and 2,
    // so many triangles stay ordinary enough to get past the early checks and be drawn.
    const auto number = [&]() {
        return pick(4) == 0 ? values[pick(std::size(values))]
                            : std::uniform_real_distribution<float>(-2.0F, 2.0F)(random);
    };
    const auto vector = [&]() { return Vec3f{number(), number(), number()}; };
    // At most 11 vertices are made below, so -3 to -1 and 11 to 12 are always outside, and the
    // others are too whenever the list is shorter.
    const auto index = [&]() {
        return static_cast<std::int32_t>(std::uniform_int_distribution<int>(-3, 12)(random));
    };
    for (int round = 0; round < 300; ++round) {
        Mesh mesh;
        // One mesh in five has no vertex array at all; the rest have 0 to 11 entries, so a present
        // but empty list occurs as well. Faces follow the same pattern.
        if (pick(5) != 0) {
            mesh.vertices.emplace(pick(12));
            for (Vec3f& v : *mesh.vertices) {
                v = vector();
            }
        }
        if (pick(5) != 0) {
            mesh.faces.emplace(pick(20));
            for (MeshFace& face : *mesh.faces) {
                face = {index(), index(), index(), pick(3) == 0 ? -1 : 1};
            }
        }
        // The two normal arrays draw their lengths independently of each other and of the face
        // list, so either may be too short for the faces.
        if (pick(2) != 0) {
            mesh.faceNormals.emplace(pick(20));
            mesh.cornerNormals.emplace(pick(20));
            for (Vec3f& n : *mesh.faceNormals) {
                n = vector();
            }
            for (CornerNormals& n : *mesh.cornerNormals) {
                n = {vector(), vector(), vector()};
            }
        }
        // Both counts are even numbers from -6 to 24, chosen without regard to the arrays, so they
        // can be negative, too small or too large.
        mesh.numVertices = index() * 2;
        mesh.numFaces = index() * 2;
        // Five values for the three kinds in kAllKinds, so a round may also pass a kind outside
        // that list.
        const auto kind = static_cast<OutputKind>(pick(5));
        const Image image = renderPreview(mesh, kind, viewsOfSize(24, 16));
        ASSERT_EQ(image.rgba.size(), 48U * 16U * 4U);
        ASSERT_TRUE(everyPixelOpaque(image));
    }
}

} // namespace
} // namespace tessarin::test
