// The bounding box of what the faces draw, and placing a mesh by it.
#include "mesh/bounding_box.h"
#include "mesh/placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessarin::test {
namespace {

// Checks the box that boundingBoxOf computes and the way placeMesh moves and scales a mesh by that
// box. Each test builds small meshes through meshOf, which takes the counts from the lists it is
// given, and compares corners with same. The tables name each row through SCOPED_TRACE, so a
// failure shows which case it belongs to.
Mesh meshOf(std::vector<Vec3f> vertices, std::vector<MeshFace> faces) {
    Mesh mesh;
    // The sizes are read before the moves below, which leave the parameters without their entries.
    mesh.numVertices = static_cast<std::int32_t>(vertices.size());
    mesh.numFaces = static_cast<std::int32_t>(faces.size());
    mesh.vertices = std::move(vertices);
    mesh.faces = std::move(faces);
    return mesh;
}

// Exact comparison with no tolerance, so the expected numbers must be representable as floats; 0
// and -0 count as equal.
bool same(const Vec3f& a, const Vec3f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(BoundingBox, HoldsTheCornersTheFacesDraw) {
    // Stands in the x of one vertex whose y and z are 0. The expected minimum is (1, 1, 1), so the
    // whole vertex is passed over, not just its infinite coordinate.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* title;
        Mesh mesh;
        bool empty;
        Vec3f minimum;
        Vec3f maximum;
    } cases[] = {
        {"no faces", meshOf({{1, 2, 3}}, {}), true, {}, {}},
        {"one triangle",
         meshOf({{0, 0, 0}, {2, 0, 0}, {0, 3, -1}}, {{0, 1, 2, 0}}),
         false,
         {0, 0, -1},
         {2, 3, 0}},
        {"an unused vertex is left out",
         meshOf({{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {9, 9, 9}}, {{0, 1, 2, 0}}),
         false,
         {0, 0, 0},
         {1, 1, 1}},
        {"a corner outside the list draws the zero record",
         meshOf({{5, 5, 5}, {6, 6, 6}}, {{0, 1, 7, 0}}),
         false,
         {0, 0, 0},
         {6, 6, 6}},
        {"non-finite positions are passed over",
         meshOf({{inf, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2, 0}}),
         false,
         {1, 1, 1},
         {2, 2, 2}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        const BoundingBox box = boundingBoxOf(row.mesh);
        EXPECT_EQ(box.empty, row.empty);
        // For an empty box only the flag is checked; the corners in such a row are placeholders.
        if (!row.empty) {
            EXPECT_TRUE(same(box.minimum, row.minimum));
            EXPECT_TRUE(same(box.maximum, row.maximum));
        }
    }
}

TEST(Placement, CentresAndFitsUniformly) {
    const struct {
        const char* title;
        PlacementRequest request;
        Vec3f minimum;
        Vec3f maximum;
        float scale;
    } cases[] = {
        {"nothing asked", {}, {0, 0, 0}, {4, 2, 2}, 1.0F},
        {"centre", {true, std::nullopt}, {-2, -1, -1}, {2, 1, 1}, 1.0F},
        {"fit", {false, 1.0F}, {-0.5F, -0.25F, -0.25F}, {0.5F, 0.25F, 0.25F}, 0.25F},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        // Built anew for each row because placeMesh changes the mesh. Its box runs from (0, 0, 0)
        // to (4, 2, 2), with its centre at (2, 1, 1).
        Mesh mesh = meshOf({{0, 0, 0}, {4, 2, 0}, {0, 0, 2}}, {{0, 1, 2, 0}});
        const Placement placement = placeMesh(mesh, row.request);
        // Fitting to 1 divides by the longest side: 1 / 4 = 0.25, giving sides of 1, 0.5 and 0.5.
        // The expected corners lie around the origin although that row does not ask for centring.
        EXPECT_EQ(placement.scale, row.scale);
        EXPECT_TRUE(same(placement.box.minimum, row.minimum));
        EXPECT_TRUE(same(placement.box.maximum, row.maximum));
        // Computed afresh from the vertices, so a placement that reported the right box but left
        // the mesh alone would fail.
        EXPECT_TRUE(same(boundingBoxOf(mesh).minimum, row.minimum)) << "the mesh itself moved";
    }
}

TEST(Placement, AMeshOfOnePointIsCentredAndNotScaled) {
    // All three corners name vertex 0, so the box is not empty but has sides of 0, and no factor
    // could stretch it to the 10 asked for.
    Mesh mesh = meshOf({{3, 3, 3}}, {{0, 0, 0, 0}});
    const Placement placement = placeMesh(mesh, {true, 10.0F});
    EXPECT_EQ(placement.scale, 1.0F);
    EXPECT_TRUE(same((*mesh.vertices)[0], {0, 0, 0}));
}

} // namespace
} // namespace tessarin::test
