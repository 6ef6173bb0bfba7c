// The viewer page's mesh: the triangles, normals and colours of each kind's code, the corners
// no array holds, the triangles left out, the tinted ones, the groups and the page's frame.
#include "mesh/draw_groups.h"
#include "writer/page_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// Two triangles sharing vertices 0 and 2 in the z = 0 plane, both wound counter-clockwise seen
// from +z; every corner normal of its own, all leaning towards +z.
Mesh twoTriangles(std::int32_t firstSmoothing) {
    Mesh mesh;
    mesh.numVertices = 4;
    mesh.numFaces = 2;
    mesh.vertices = std::vector<Vec3f>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    mesh.faces = std::vector<MeshFace>{{0, 1, 2, firstSmoothing}, {0, 2, 3, 1}};
    mesh.faceNormals = std::vector<Vec3f>{{0, 0, 2}, {0, 0, 3}};
    mesh.cornerNormals = std::vector<CornerNormals>{{{1, 0, 1}, {0, 1, 1}, {0, 0, 4}},
                                                    {{-1, 0, 1}, {0, -1, 1}, {0, 0, 5}}};
    return mesh;
}

CodeForm formOf(OutputKind kind, bool split = false) {
    CodeForm form;
    form.kind = kind;
    form.writer.splitVertices = split;
    return form;
}

PageScene sceneOf(const Mesh& mesh, const CodeForm& form, bool vertexColours = false,
                  const ObjectMaterial* material = nullptr) {
    const DrawnObject object{"thing", mesh, vertexColours, material};
    return buildPageScene({&object, 1}, form);
}

struct Corner {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<float, 3> colour;
};

// Corner k of the triangle whose indices start at index first.
Corner cornerAt(const PageObject& object, std::size_t first, std::size_t k) {
    const std::size_t vertex = object.indices.at(first + k);
    const auto triple = [vertex](const std::vector<float>& values) {
        if (values.empty()) {
            return std::array<float, 3>{};
        }
        return std::array<float, 3>{values.at(3 * vertex), values.at(3 * vertex + 1),
                                    values.at(3 * vertex + 2)};
    };
    return {triple(object.positions), triple(object.normals), triple(object.colours)};
}

std::array<float, 3> unit(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

void expectNear(const std::array<float, 3>& actual, const std::array<float, 3>& expected) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6F) << "component " << i;
    }
}

// Each kind lights its corners with the normals its code sends: kind 1 the face normal when the
// first face has no smoothing group, corner normals otherwise; kind 2 and a split kind 3 each
// corner's own; kind 3 each vertex's normal of its first use.
TEST(PageMesh, EachKindsCornersHaveTheNormalsItsCodeSends) {
    struct Case {
        const char* name;
        OutputKind kind;
        bool split;
        std::int32_t firstSmoothing;
        std::array<float, 3> secondFaceCornerA; // vertex 0 in face 1
        std::array<float, 3> secondFaceCornerC; // vertex 3 in face 1
    };
    const std::vector<Case> cases = {
        {"kind 1 flat", OutputKind::DisplayList, false, -1, {0, 0, 1}, {0, 0, 1}},
        {"kind 1 smooth", OutputKind::DisplayList, false, 1, unit(-1, 0, 1), {0, 0, 1}},
        {"kind 2", OutputKind::VertexArray, false, -1, unit(-1, 0, 1), {0, 0, 1}},
        {"kind 3 shared", OutputKind::IndexedVertexArray, false, -1, unit(1, 0, 1), {0, 0, 1}},
        {"kind 3 split", OutputKind::IndexedVertexArray, true, -1, unit(-1, 0, 1), {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageScene scene = sceneOf(twoTriangles(c.firstSmoothing), formOf(c.kind, c.split));
        ASSERT_EQ(scene.objects.size(), 1U);
        const PageObject& object = scene.objects[0];
        ASSERT_EQ(object.indices.size(), 6U);
        expectNear(cornerAt(object, 3, 0).normal, c.secondFaceCornerA);
        expectNear(cornerAt(object, 3, 2).normal, c.secondFaceCornerC);
    }
}

// Equal corners are one vertex: the shared kind 3 has the file's four, a split kind 3 one a
// corner where the normals differ; without normals the code sends none, and corners share by
// position alone.
TEST(PageMesh, EqualCornersShareOneVertex) {
    EXPECT_EQ(
        sceneOf(twoTriangles(1), formOf(OutputKind::IndexedVertexArray)).objects[0].vertexCount(),
        4U);
    EXPECT_EQ(sceneOf(twoTriangles(1), formOf(OutputKind::VertexArray)).objects[0].vertexCount(),
              6U);
    Mesh bare = twoTriangles(1);
    bare.faceNormals.reset();
    bare.cornerNormals.reset();
    const PageScene scene = sceneOf(bare, formOf(OutputKind::VertexArray));
    EXPECT_EQ(scene.objects[0].vertexCount(), 4U);
    EXPECT_TRUE(scene.objects[0].normals.empty());
}

// The frame: the box's centre at the origin, its sphere of radius 1; the box and the counts in
// the model's own terms.
TEST(PageMesh, PositionsStandInTheBoxsSphere) {
    const PageScene scene = sceneOf(twoTriangles(1), formOf(OutputKind::VertexArray));
    ASSERT_TRUE(scene.box.has_value());
    EXPECT_EQ((*scene.box)[0], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ((*scene.box)[1], (std::array<double, 3>{2, 2, 0}));
    EXPECT_DOUBLE_EQ(scene.scale, 1.0 / std::sqrt(2.0));
    const PageObject& object = scene.objects[0];
    const auto half = static_cast<float>(std::sqrt(0.5));
    expectNear(cornerAt(object, 0, 0).position, {-half, -half, 0});
    expectNear(cornerAt(object, 0, 2).position, {half, half, 0});
    EXPECT_EQ(object.fileVertices, 4);
    EXPECT_EQ(object.triangles, 2);
}

// A corner naming no vertex the kind's arrays hold is drawn at the origin, as the preview draws
// it: the shared kind 3's array ends at the vertex count.
TEST(PageMesh, ACornerOutsideTheArraysIsAtTheOrigin) {
    Mesh mesh = twoTriangles(1);
    mesh.numVertices = 3; // vertex 3 is in the list, beyond the count
    mesh.vertices->at(0) = {4, 4, 4};
    const PageScene shared = sceneOf(mesh, formOf(OutputKind::IndexedVertexArray));
    const PageScene perCorner = sceneOf(mesh, formOf(OutputKind::VertexArray));
    const auto inModel = [](const PageScene& scene, const std::array<float, 3>& q) {
        std::array<double, 3> p{};
        for (std::size_t i = 0; i < 3; ++i) {
            p[i] = static_cast<double>(q[i]) / scene.scale + scene.centre[i];
        }
        return p;
    };
    const std::array<double, 3> atOrigin =
        inModel(shared, cornerAt(shared.objects[0], 3, 2).position);
    const std::array<double, 3> inList =
        inModel(perCorner, cornerAt(perCorner.objects[0], 3, 2).position);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(atOrigin[i], 0.0, 1e-5) << i;
        EXPECT_NEAR(inList[i], i == 1 ? 2.0 : 0.0, 1e-5) << i;
    }
}

// A triangle with a corner that is not finite is left out, of the box too; it still counts as
// a triangle of the file.
TEST(PageMesh, ATriangleWithACornerNotFiniteIsLeftOut) {
    for (const float bad :
         {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Mesh mesh = twoTriangles(1);
        mesh.vertices->at(3) = {bad, 0, 0};
        const PageScene scene = sceneOf(mesh, formOf(OutputKind::VertexArray));
        EXPECT_EQ(scene.objects[0].indices.size(), 3U);
        EXPECT_EQ(scene.objects[0].triangles, 2);
        EXPECT_EQ((*scene.box)[1], (std::array<double, 3>{2, 2, 0}));
    }
    Mesh empty;
    const PageScene none = sceneOf(empty, formOf(OutputKind::VertexArray));
    EXPECT_FALSE(none.box.has_value());
    EXPECT_TRUE(none.objects.at(0).groups.empty());
}

// Triangles whose every usable normal points against their winding come last in their group,
// counted as inward; normals that merely disagree, or have no direction, tint nothing.
TEST(PageMesh, TrianglesWithInwardNormalsComeLastInTheirGroup) {
    Mesh mesh = twoTriangles(1);
    (*mesh.cornerNormals)[0] = {{0, 0, -1}, {0, 0, -2}, {0, 0, 0}};
    const PageScene inward = sceneOf(mesh, formOf(OutputKind::VertexArray));
    ASSERT_EQ(inward.objects[0].groups.size(), 1U);
    const PageGroup& group = inward.objects[0].groups[0];
    EXPECT_EQ(group.indexCount, 6U);
    EXPECT_EQ(group.inwardCount, 3U);
    // The first face, drawn second: its corner a's normal.
    expectNear(cornerAt(inward.objects[0], 3, 0).normal, {0, 0, -1});

    (*mesh.cornerNormals)[0] = {{0, 0, -1}, {0, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(sceneOf(mesh, formOf(OutputKind::VertexArray)).objects[0].groups[0].inwardCount, 0U);
    // Without normals sent, the one current normal says nothing of a side.
    mesh.faceNormals.reset();
    mesh.cornerNormals.reset();
    EXPECT_EQ(sceneOf(mesh, formOf(OutputKind::VertexArray)).objects[0].groups[0].inwardCount, 0U);
}

Mesh colouredTriangles() {
    Mesh mesh = twoTriangles(1);
    mesh.numColorVertices = 3;
    mesh.numColorFaces = 2;
    mesh.colorVertices = std::vector<Vec3f>{
        {1, 0, 0}, {2, -1, 0.5F}, {std::numeric_limits<float>::quiet_NaN(), 0, 1}};
    mesh.colorFaces = std::vector<TexFace>{{0, 1, 1}, {2, 1, 1}};
    return mesh;
}

// Vertex colours are drawn where the code writes them, clamped as a framebuffer holds them: in
// every object of a scene and in a unit, not in one object's fragment; the shared kind 3 gives
// each vertex its colour of its first use, and a kind 3 whose normals were built, which writes a
// vertex per corner, each corner its own.
TEST(PageMesh, VertexColoursAreThoseTheCodeWrites) {
    CodeForm scene = formOf(OutputKind::VertexArray);
    scene.scene = true;
    const PageObject perCorner = sceneOf(colouredTriangles(), scene, true).objects[0];
    expectNear(cornerAt(perCorner, 0, 1).colour, {1, 0, 0.5F});
    expectNear(cornerAt(perCorner, 3, 0).colour, {0, 0, 1}); // NaN read as 0

    CodeForm shared = formOf(OutputKind::IndexedVertexArray);
    shared.scene = true;
    const PageObject firstUse = sceneOf(colouredTriangles(), shared, true).objects[0];
    expectNear(cornerAt(firstUse, 3, 0).colour, {1, 0, 0}); // vertex 0's colour in face 0
    Mesh built = colouredTriangles();
    built.normalsBuilt = true;
    expectNear(cornerAt(sceneOf(built, shared, true).objects[0], 3, 0).colour, {0, 0, 1});

    CodeForm wrapped = formOf(OutputKind::VertexArray);
    wrapped.writer.wrapName = "drawIt";
    EXPECT_FALSE(sceneOf(colouredTriangles(), wrapped, true).objects[0].colours.empty());
    EXPECT_TRUE(sceneOf(colouredTriangles(), formOf(OutputKind::VertexArray), true)
                    .objects[0]
                    .colours.empty());
    EXPECT_TRUE(sceneOf(colouredTriangles(), scene, false).objects[0].colours.empty());
}

// The material's groups are the page's, each in its colour clamped to 0 to 1; without a
// material, one white group.
TEST(PageMesh, MaterialGroupsKeepTheirRangesAndColours) {
    ObjectMaterial material;
    material.groups = {{0, 1, 0, {0.5F, 2.0F, -1.0F}, 1.0F}, {1, 5, 1, {0, 0, 1}, 1.0F}};
    const PageObject grouped =
        sceneOf(twoTriangles(1), formOf(OutputKind::VertexArray), false, &material).objects[0];
    ASSERT_EQ(grouped.groups.size(), 2U);
    EXPECT_EQ(grouped.groups[0].firstIndex, 0U);
    EXPECT_EQ(grouped.groups[0].indexCount, 3U);
    EXPECT_EQ(grouped.groups[0].colour, (std::array<float, 3>{0.5F, 1, 0}));
    EXPECT_EQ(grouped.groups[1].firstIndex, 3U);
    EXPECT_EQ(grouped.groups[1].indexCount, 3U); // the range ends with the faces
    const PageObject plain = sceneOf(twoTriangles(1), formOf(OutputKind::VertexArray)).objects[0];
    ASSERT_EQ(plain.groups.size(), 1U);
    EXPECT_EQ(plain.groups[0].colour, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(plain.groups[0].indexCount, 6U);
}

} // namespace
} // namespace tessarin::test
