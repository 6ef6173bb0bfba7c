// The step between reading and writing that materials ask for: faces grouped by sub-material
// with every per-face array moved alongside, the groups' colours, and the material scene's
// normals turned to agree with their faces.
#include "mesh/face_groups.h"
#include "mesh/object_materials.h"
#include "reader/scene_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarin {
namespace {

// A mesh of as many faces as ids, face f naming vertices f, f+1, f+2 and every per-face array
// marked with f, so a moved face shows where it came from.
Mesh markedMesh(const std::vector<std::int32_t>& ids) {
    Mesh mesh;
    const auto count = static_cast<std::int32_t>(ids.size());
    mesh.numFaces = count;
    mesh.faces.emplace();
    mesh.smoothingGroups.emplace();
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    mesh.texFaces.emplace();
    mesh.colorFaces.emplace();
    mesh.faceMaterials = ids;
    for (std::int32_t f = 0; f < count; ++f) {
        const auto mark = static_cast<float>(f);
        mesh.faces->push_back({f, f + 1, f + 2, 1});
        mesh.smoothingGroups->push_back(std::uint32_t{1} << static_cast<unsigned>(f));
        mesh.faceNormals->push_back({mark, 0, 0});
        mesh.cornerNormals->push_back({{mark, 0, 0}, {mark, 1, 0}, {mark, 2, 0}});
        mesh.texFaces->push_back({f, f, f});
        mesh.colorFaces->push_back({f, 0, 0});
    }
    return mesh;
}

std::vector<std::int32_t> faceOrder(const Mesh& mesh) {
    std::vector<std::int32_t> order;
    for (const MeshFace& face : *mesh.faces) {
        order.push_back(face.a);
    }
    return order;
}

TEST(FaceGroups, FacesGatherBySubMaterialInFileOrderWithTheirRecords) {
    struct Case {
        const char* label;
        std::vector<std::int32_t> ids;
        std::size_t subMaterials;
        std::vector<std::int32_t> order; // the faces' original positions, grouped
        std::vector<FaceGroup> groups;
    };
    const std::vector<Case> cases = {
        {"interleaved", {1, 0, 1, 0}, 2, {1, 3, 0, 2}, {{0, 2, 0}, {2, 2, 1}}},
        {"ids beyond the count wrap",
         {5, 2, 4, 3},
         3,
         {3, 2, 0, 1},
         {{0, 1, 0}, {1, 1, 1}, {2, 2, 2}}},
        {"negative ids wrap to a positive remainder",
         {-1, 0, -2},
         2,
         {1, 2, 0},
         {{0, 2, 0}, {2, 1, 1}}},
        {"one sub-material holds every face", {7, 3}, 1, {0, 1}, {{0, 2, 0}}},
        {"without sub-materials nothing moves", {1, 0}, 0, {0, 1}, {{0, 2, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Mesh mesh = markedMesh(c.ids);
        const std::vector<FaceGroup> groups = groupFacesBySubMaterial(mesh, c.subMaterials);
        EXPECT_EQ(faceOrder(mesh), c.order);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].firstFace, c.groups[g].firstFace) << g;
            EXPECT_EQ(groups[g].faceCount, c.groups[g].faceCount) << g;
            EXPECT_EQ(groups[g].subMaterial, c.groups[g].subMaterial) << g;
        }
        for (std::size_t f = 0; f < c.order.size(); ++f) {
            const auto from = static_cast<float>(c.order[f]);
            EXPECT_EQ((*mesh.smoothingGroups)[f], std::uint32_t{1} << c.order[f]);
            EXPECT_EQ((*mesh.faceNormals)[f].x, from);
            EXPECT_EQ((*mesh.cornerNormals)[f].c.x, from);
            EXPECT_EQ((*mesh.texFaces)[f].b, c.order[f]);
            EXPECT_EQ((*mesh.colorFaces)[f].a, c.order[f]);
            EXPECT_EQ((*mesh.faceMaterials)[f], c.ids[static_cast<std::size_t>(c.order[f])]);
        }
    }
}

// A count claiming faces beyond the list: those (drawn as nothing) stay at the end, in the last
// group, and the arrays shorter than the list read as zero records where they lack entries.
TEST(FaceGroups, FacesBeyondTheListJoinTheLastGroup) {
    Mesh mesh = markedMesh({1, 0, 1});
    mesh.numFaces = 5;
    mesh.texFaces->resize(1);
    mesh.faceMaterials->resize(2); // the third face has no id: 0
    const std::vector<FaceGroup> groups = groupFacesBySubMaterial(mesh, 2);
    EXPECT_EQ(faceOrder(mesh), (std::vector<std::int32_t>{1, 2, 0}));
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].faceCount, 2);
    EXPECT_EQ(groups[1].firstFace, 2);
    EXPECT_EQ(groups[1].faceCount, 3);
    ASSERT_EQ(mesh.texFaces->size(), 3U);
    EXPECT_EQ((*mesh.texFaces)[2].a, 0); // face 0's entry
    EXPECT_EQ((*mesh.texFaces)[0].a, 0); // face 1 had none: a zero record
}

std::string materialScene() {
    std::ifstream in(TESSARIN_MATERIAL_SCENE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ObjectMaterials, GroupsTakeTheirSubMaterialsColoursAndAlpha) {
    const std::string text = materialScene();
    const SceneReader scene(text);
    const std::vector<Material> materials = readMaterials(text);
    ASSERT_EQ(scene.objectCount(), 5U);
    SceneObject strip = scene.read(1);
    const ObjectMaterial drawn =
        prepareObjectMaterial(strip.mesh, materialOf(strip.materialRef, materials));
    ASSERT_EQ(drawn.material, &materials[1]);
    ASSERT_EQ(drawn.groups.size(), 2U);
    EXPECT_EQ(drawn.groups[0].color.y, 0.8F);
    EXPECT_EQ(drawn.groups[0].alpha, 1.0F);
    EXPECT_EQ(drawn.groups[1].color.z, 0.8F);
    EXPECT_EQ(drawn.groups[1].alpha, 0.75F);
    // The left half (file faces 1 and 3) first.
    EXPECT_EQ((*strip.mesh.faces)[0].a, 0);
    EXPECT_EQ((*strip.mesh.faces)[1].c, 3);

    SceneObject red = scene.read(0);
    red.materialRef = 9; // outside the list: no material, drawn white
    const ObjectMaterial none =
        prepareObjectMaterial(red.mesh, materialOf(red.materialRef, materials));
    EXPECT_EQ(none.material, nullptr);
    ASSERT_EQ(none.groups.size(), 1U);
    EXPECT_EQ(none.groups[0].color.x, 1.0F);
    EXPECT_EQ(none.groups[0].faceCount, 2);
    // Without a material the wireframe colour, where the file gives one; a material wins.
    const ObjectMaterial wire = prepareObjectMaterial(
        red.mesh, materialOf(red.materialRef, materials), Vec3f{0.25F, 0.5F, 0.75F});
    ASSERT_EQ(wire.groups.size(), 1U);
    EXPECT_EQ(wire.groups[0].color.x, 0.25F);
    EXPECT_EQ(wire.groups[0].color.z, 0.75F);
    EXPECT_EQ(wire.groups[0].alpha, 1.0F);
    const ObjectMaterial material =
        prepareObjectMaterial(red.mesh, &materials[0], Vec3f{0.25F, 0.5F, 0.75F});
    EXPECT_EQ(material.groups[0].color.x, materials[0].diffuse.x);
}

// Every corner normal of every object agrees with its face's winding once --world-normals has
// turned them; before, the turned panel's point against it (so the scene does test the turn).
TEST(ObjectMaterials, WorldNormalsOfTheSceneAgreeWithEveryFace) {
    const std::string text = materialScene();
    const SceneReader scene(text);
    int turnedObjects = 0;
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        SceneObject object = scene.read(i);
        if (!object.mesh.hasNormals()) {
            continue;
        }
        SCOPED_TRACE(object.name);
        const auto agreeing = [&] {
            int agree = 0;
            for (std::size_t f = 0; f < object.mesh.faces->size(); ++f) {
                const MeshFace& face = (*object.mesh.faces)[f];
                const Vec3f& a = (*object.mesh.vertices)[static_cast<std::size_t>(face.a)];
                const Vec3f& b = (*object.mesh.vertices)[static_cast<std::size_t>(face.b)];
                const Vec3f& c = (*object.mesh.vertices)[static_cast<std::size_t>(face.c)];
                const Vec3f u{b.x - a.x, b.y - a.y, b.z - a.z};
                const Vec3f v{c.x - a.x, c.y - a.y, c.z - a.z};
                const Vec3f winding{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z,
                                    u.x * v.y - u.y * v.x};
                const CornerNormals& corners = (*object.mesh.cornerNormals)[f];
                for (const Vec3f& n : {corners.a, corners.b, corners.c}) {
                    agree += n.x * winding.x + n.y * winding.y + n.z * winding.z > 0 ? 1 : 0;
                }
            }
            return agree;
        };
        const int corners = static_cast<int>(object.mesh.faces->size()) * 3;
        if (object.name == "Turned Panel") {
            EXPECT_EQ(agreeing(), 0);
            ++turnedObjects;
        }
        ASSERT_TRUE(object.transform.has_value());
        turnNormalsToWorld(object.mesh, *object.transform);
        EXPECT_EQ(agreeing(), corners);
    }
    EXPECT_EQ(turnedObjects, 1);
}

} // namespace
} // namespace tessarin
