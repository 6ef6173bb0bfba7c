// The scene reader's objects against the classic reading: each object's mesh, every smoothing
// group of its faces included, is what the classic reader makes of the text before the first
// object followed by the object's block, whether the prefix's reading is reused or not.
#include "reader/scene_reader.h"
#include "tests/reader/reader_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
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

// The blocks, their closing and the names that the walk over every word finds, in the text up
// to its first Ctrl-Z.
void expectBlocksOfTheWalk(const SceneReader& scene, std::string_view text) {
    const std::string_view ended = text.substr(0, text.find('\x1a'));
    const std::vector<ObjectSpan> spans = findObjects(ended);
    ASSERT_EQ(scene.objectCount(), spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(scene.span(i).begin, spans[i].begin) << i;
        EXPECT_EQ(scene.span(i).end, spans[i].end) << i;
        EXPECT_EQ(scene.span(i).closed, spans[i].closed) << i;
        EXPECT_EQ(scene.name(i),
                  nodeNameOf(ended.substr(spans[i].begin, spans[i].end - spans[i].begin)))
            << i;
    }
}

// The scan takes 64 bytes at a time: the texts are shifted to every place in its windows, and
// hold what it must tell apart at their edges: quotes, braces in and out of them, words led by
// '*' and "*MESH_", and the bytes that share a candidate's bits ('y', DEL).
TEST(SceneObjects, ScanFindsTheBlocksOfTheWalkOverEveryWord) {
    std::vector<std::string> texts = {
        triangleObject("A", "1") + "*GEOMOBJECT {\n*NODE_NAME \"y{ }y\x7f\"\ny}\n{y\n}\n}\n",
        "*GEOMOBJECT { *MESH_\"a } b\"\n*NODE_NAME late\n}*GEOMOBJECT{\n*MESH_}\n*MESH_*\n}\n",
        "*GEOMOBJECT {\n\"}\n}\n*GEOMOBJECT {\n*NODE_NAME\t\"open\n} *HELPEROBJECT {\n}\n",
        exampleText("scene.ase"),
    };
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(TESSARIN_FUZZ_CORPUS)) {
        texts.push_back(readFile(entry.path()));
    }
    for (const std::string& text : texts) {
        for (std::size_t shift = 0; shift < 64; shift += 5) {
            SCOPED_TRACE(text.substr(0, 30) + "... shifted by " + std::to_string(shift));
            const std::string shifted = std::string(shift, ' ') + text;
            expectBlocksOfTheWalk(SceneReader(shifted), shifted);
        }
    }
    // A text long enough for slices on several threads, objects across their edges.
    std::string large;
    while (large.size() < (std::size_t{5} << 20)) {
        large +=
            texts[large.size() % 3] + triangleObject("Part " + std::to_string(large.size()), "2");
    }
    const StoredText stored(large);
    expectBlocksOfTheWalk(SceneReader(stored, 3), large);
}

} // namespace
} // namespace tessarin::test
