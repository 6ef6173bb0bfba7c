// The scene reader's objects against the classic reading: each object's mesh, every smoothing
// group of its faces included, is what the classic reader makes of the text before the first
// object followed by the object's block, whether the prefix's reading is reused or not.
#include "reader/scene_reader.h"
#include "tests/reader/reader_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// A triangle object whose face carries the groups word given.
std::string triangleObject(const std::string& name, const std::string& groups) {
    return "*GEOMOBJECT {\n\t*NODE_NAME \"" + name +
           "\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 2\n"
           "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 0 0 0\n\t\t\t*MESH_VERTEX 1 1 0 0\n"
           "\t\t\t*MESH_VERTEX 2 0 1 0\n\t\t}\n\t\t*MESH_FACE_LIST {\n"
           "\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING " +
           groups +
           " *MESH_MTLID 0\n"
           "\t\t\t*MESH_FACE 1: A: 0 B: 2 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING *MESH_MTLID 0\n"
           "\t\t}\n\t}\n}\n";
}

TEST(SceneObjects, ReadEverySmoothingGroupAsTheClassicReadingOfTheirText) {
    const std::string objects =
        triangleObject("A", "1,2") + triangleObject("B", "32") + triangleObject("C", "3,5,33");
    const std::vector<std::string> scenes = {
        "*3DSMAX_ASCIIEXPORT 200\n" + objects,
        // A prefix holding a face list of its own, and one the objects cannot reuse.
        "*MESH_NUMFACES 1\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_SMOOTHING 7,8 "
        "*MESH_MTLID 0\n}\n" +
            objects,
        "*MESH_NUMFACES 99999\n" + objects,
        exampleText("scene.ase"),
    };
    for (const std::string& text : scenes) {
        const SceneReader scene(text);
        ASSERT_GT(scene.objectCount(), 0U);
        for (std::size_t i = 0; i < scene.objectCount(); ++i) {
            SCOPED_TRACE(text.substr(0, 40) + "... object " + std::to_string(i));
            const std::string alone = text.substr(0, scene.span(0).begin) + scene.block(i);
            const SceneObject object = scene.read(i);
            ASSERT_TRUE(object.mesh.smoothingGroups.has_value());
            EXPECT_EQ(describe(object.mesh), describe(readText(alone)));
        }
    }
    const SceneReader scene(scenes[0]);
    EXPECT_EQ(*scene.read(0).mesh.smoothingGroups, (std::vector<SmoothingGroups>{0b11U, 0}));
    EXPECT_EQ(*scene.read(2).mesh.smoothingGroups, (std::vector<SmoothingGroups>{0b10100U, 0}));
}

} // namespace
} // namespace tessarin::test
