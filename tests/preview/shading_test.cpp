// Depth order, the back-face tint and the lighting from the normals each kind sends.
#include "preview/preview_renderer.h"
#include "tests/preview/preview_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tessarin::test {
namespace {

constexpr OutputKind kAllKinds[] = {OutputKind::DisplayList, OutputKind::VertexArray,
                                    OutputKind::IndexedVertexArray};

std::string kindName(OutputKind kind) {
    return "kind " + std::to_string(static_cast<int>(kind));
}

Mesh withFirstFaceUnsmoothed(Mesh mesh) {
    mesh.faces->front().smoothing = -1;
    return mesh;
}

TEST(PreviewDepth, NearerSquareHidesTheFartherWhicheverIsDrawnFirst) {
    // Two squares over the same pixels, one at z = 1 (nearer the eye) and one at z = -1; the
    // reversed one shows in the back-face colour, so the centre pixel tells which one won.
    struct Case {
        const char* name;
        bool nearDrawnFirst;
        bool nearIsReversed;
    };
    const Case cases[] = {
        {"near first, near front", true, false},
        {"near last, near front", false, false},
        {"near first, near reversed", true, true},
        {"near last, near reversed", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh near = rectangleMesh(0, 0, 1, 1, 1.0F);
        Mesh far = rectangleMesh(0, 0, 1, 1, -1.0F);
        if (c.nearIsReversed) {
            near = withReversedWinding(near);
        } else {
            far = withReversedWinding(far);
        }
        const Mesh mesh = c.nearDrawnFirst ? joined(near, far) : joined(far, near);
        const Image image = renderPreview(mesh, OutputKind::VertexArray, viewsOfSize(100, 100));
        const ViewPicture front = ViewPicture::front(image);
        EXPECT_EQ(front.tinted(50, 50), c.nearIsReversed);
        EXPECT_EQ(front.tintedCount(), c.nearIsReversed ? 90 * 90 : 0);
    }
}

TEST(PreviewBackFaces, CorrectCubeShowsNoBackFaceInAnyKindOrView) {
    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        // The shared corners give kind 3 normals of other sides on every side: mixed normals
        // shade oddly but do not mean a back face.
        for (const Mesh& mesh : {cubeMesh(), withFirstFaceUnsmoothed(cubeMesh()), cubeMesh(true)}) {
            const Image image = renderPreview(mesh, kind, viewsOfSize(80, 80));
            EXPECT_EQ(ViewPicture::front(image).tintedCount(), 0);
            EXPECT_EQ(ViewPicture::threeQuarter(image).tintedCount(), 0);
        }
    }
}

TEST(PreviewBackFaces, InwardNormalsOrReversedWindingShowTheTint) {
    struct Case {
        const char* name;
        Mesh mesh;
    };
    const Case cases[] = {
        {"inward normals", withInwardNormals(cubeMesh())},
        {"inward face normals, first face unsmoothed",
         withFirstFaceUnsmoothed(withInwardNormals(cubeMesh()))},
        {"reversed winding", withReversedWinding(cubeMesh())},
        {"reversed winding and inward normals", withInwardNormals(withReversedWinding(cubeMesh()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const OutputKind kind : kAllKinds) {
            SCOPED_TRACE(kindName(kind));
            const Image image = renderPreview(c.mesh, kind, viewsOfSize(80, 80));
            for (const ViewPicture& view :
                 {ViewPicture::front(image), ViewPicture::threeQuarter(image)}) {
                EXPECT_GT(view.coveredCount(), 0);
                EXPECT_EQ(view.tintedCount(), view.coveredCount());
            }
        }
    }
}

TEST(PreviewBackFaces, WithoutNormalsOnlyTheWindingDecides) {
    Mesh plain = cubeMesh();
    plain.faceNormals.reset();
    plain.cornerNormals.reset();
    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        const Image correctImage = renderPreview(plain, kind, viewsOfSize(60, 60));
        const ViewPicture correct = ViewPicture::front(correctImage);
        EXPECT_EQ(correct.tintedCount(), 0);
        EXPECT_GT(correct.coveredCount(), 0);
        const Image reversedImage =
            renderPreview(withReversedWinding(plain), kind, viewsOfSize(60, 60));
        const ViewPicture reversed = ViewPicture::front(reversedImage);
        EXPECT_EQ(reversed.tintedCount(), reversed.coveredCount());
    }
}

TEST(PreviewBackFaces, EachKindJudgesByTheNormalsItsCodeSends) {
    // Square of two faces sharing the diagonal; the face normals point out (+Z), the corner
    // normals of the second face point in (-Z).
    Mesh mesh = rectangleMesh(0, 0, 1, 1);
    const Vec3f in{0, 0, -1};
    (*mesh.cornerNormals)[1] = {in, in, in};
    struct Case {
        const char* name;
        bool firstFaceUnsmoothed;
        OutputKind kind;
        bool secondFaceTinted;
    };
    const Case cases[] = {
        // Kind 1 without a smoothing group on the first face sends the face normals only.
        {"kind 1, first face unsmoothed", true, OutputKind::DisplayList, false},
        {"kind 1, first face smoothed", false, OutputKind::DisplayList, true},
        // Kind 1 follows the first face only, whatever the smoothing of the others.
        {"kind 2", false, OutputKind::VertexArray, true},
        {"kind 2 ignores smoothing", true, OutputKind::VertexArray, true},
        // Kind 3: the diagonal's two vertices keep the outward normals of their first use in
        // face 0; only the last corner of face 1 points in, and the sum still faces the eye.
        {"kind 3", false, OutputKind::IndexedVertexArray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh variant = c.firstFaceUnsmoothed ? withFirstFaceUnsmoothed(mesh) : mesh;
        const Image image = renderPreview(variant, c.kind, viewsOfSize(100, 100));
        const ViewPicture front = ViewPicture::front(image);
        EXPECT_FALSE(front.tinted(20, 80));                  // face 0: lower left
        EXPECT_EQ(front.tinted(80, 20), c.secondFaceTinted); // face 1: upper right
    }
}

TEST(PreviewLighting, LightFromAboveMakesTheTopOfASphereBrighter) {
    const Mesh sphere = sphereMesh(24, 32);
    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        for (const Mesh& mesh : {sphere, withFirstFaceUnsmoothed(sphere)}) {
            PreviewOptions fromAbove = viewsOfSize(120, 120);
            fromAbove.lightDirection = {0, 1, 0};
            PreviewOptions fromBelow = fromAbove;
            fromBelow.lightDirection = {0, -1, 0};
            const Image lit = renderPreview(mesh, kind, fromAbove);
            const ViewPicture front = ViewPicture::front(lit);
            EXPECT_GT(front.meanBrightness(0, 40), front.meanBrightness(80, 120) + 60.0);
            EXPECT_EQ(front.tintedCount(), 0);
            const Image litFromBelow = renderPreview(mesh, kind, fromBelow);
            const ViewPicture below = ViewPicture::front(litFromBelow);
            EXPECT_LT(below.meanBrightness(0, 40) + 60.0, below.meanBrightness(80, 120));
        }
    }
}

TEST(PreviewLighting, FaceNormalsShadeAFaceEvenlyAndCornerNormalsBlend) {
    // Corner normals leaning left at one side and right at the other; face normals +Z.
    Mesh mesh = rectangleMesh(0, 0, 1, 1);
    const Vec3f left{-0.6F, 0, 0.8F};
    const Vec3f right{0.6F, 0, 0.8F};
    (*mesh.cornerNormals)[0] = {left, right, left};
    (*mesh.cornerNormals)[1] = {left, right, right};
    PreviewOptions options = viewsOfSize(100, 100);
    options.lightDirection = {1, 0, 1};

    const Image flatImage =
        renderPreview(withFirstFaceUnsmoothed(mesh), OutputKind::DisplayList, options);
    const ViewPicture flat = ViewPicture::front(flatImage);
    EXPECT_EQ(std::memcmp(flat.pixel(10, 50), flat.pixel(90, 50), 4), 0);

    for (const OutputKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        const Image smoothImage = renderPreview(mesh, kind, options);
        const ViewPicture smooth = ViewPicture::front(smoothImage);
        // The right side leans towards the light from the right.
        EXPECT_GT(smooth.pixel(90, 50)[0], smooth.pixel(10, 50)[0] + 40);
        EXPECT_GT(smooth.pixel(50, 50)[0], smooth.pixel(10, 50)[0]);
        EXPECT_LT(smooth.pixel(50, 50)[0], smooth.pixel(90, 50)[0]);
    }
}

} // namespace
} // namespace tessarin::test
