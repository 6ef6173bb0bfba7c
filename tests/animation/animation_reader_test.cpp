// Reading nodes and tracks: every object kind in file order with its fields, the geometry nodes
// being the scene reader's objects, each track form's key layout, the scene's time, and the same
// result from a file's stored text as from the text in memory.
#include "reader/animation_reader.h"
#include "reader/scene_reader.h"
#include "tests/animation/animation_files.h"
#include "tests/animation/animation_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Feeds scene text to readAnimation or readAnimationFile and compares the SceneAnimation that
// comes back with literal tables or with a second reading of the same scene. The small scenes are
// assembled by the fixture helpers or written inline, while the larger ones come from model files
// on disk. The table from formCases drives the parameterised test, one test for each row. Where
// SceneReader covers the same ground, its answer is the expectation, so the two readers must agree
// even on malformed text. The tests share no state and can run in any order.
std::string fileText(const fs::path& file) {
    // Binary mode keeps every byte as stored. Line-end translation would shift the text offsets
    // that are compared later.
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty string here, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AnimationReader, ReadsEveryNodeKindInFileOrderWithItsFields) {
    const std::string text = everyFormScene();
    const SceneAnimation animation = readAnimation(text);
    EXPECT_TRUE(animation.warnings.empty());
    struct Expected {
        std::string name;
        NodeKind kind;
        std::int32_t parent;
    };
    // The last column is an index into this same list, -1 for a node without a parent: Grandchild
    // hangs from entry 1, Child, and the lamp from entry 4, Eye. The target follows its camera but
    // has no parent. The escaped question marks keep the compiler from reading a trigraph, so the
    // name holds two plain question marks and a slash.
    const std::vector<Expected> expected = {{"Root", NodeKind::Geometry, -1},
                                            {"Child", NodeKind::Helper, 0},
                                            {"Grandchild", NodeKind::Geometry, 1},
                                            {"Flat", NodeKind::Geometry, 0},
                                            {"Eye", NodeKind::Camera, -1},
                                            {"Eye.Target", NodeKind::Target, -1},
                                            {"Lamp \\ ?\?/ 日本", NodeKind::Light, 4}};
    // An assertion rather than an expectation, because the loop and the fixed indices below would
    // read past the end of a shorter list.
    ASSERT_EQ(animation.nodes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(animation.nodes[i].name, expected[i].name);
        EXPECT_EQ(animation.nodes[i].kind, expected[i].kind);
        EXPECT_EQ(animation.nodes[i].parent, expected[i].parent);
    }
    // Each node begins at its object's keyword; the target at its camera's.
    for (const std::size_t node : {0U, 1U, 2U, 3U, 4U, 6U}) {
        const std::string& name = animation.nodes[node].name;
        // The search starts with the tab before the keyword, so nameAt lies ahead of that
        // keyword's own star and rfind steps back to the star of the enclosing object. The closing
        // quote keeps Eye from matching Eye.Target.
        const std::size_t nameAt = text.find("\t*NODE_NAME \"" + name + "\"");
        EXPECT_EQ(animation.nodes[node].textOffset, text.rfind('*', nameAt)) << name;
    }
    EXPECT_EQ(animation.nodes[5].textOffset, animation.nodes[4].textOffset);
    const NodeTransform& root = animation.nodes[0].rest;
    EXPECT_EQ(root.rows[3].x, 1.0F);
    EXPECT_EQ(root.rows[3].z, 3.0F);
    EXPECT_EQ(animation.nodes[5].rest.rows[3].y, 50.0F);
    ASSERT_EQ(animation.cameras.size(), 1U);
    // A camera or light refers to its node by index: 4 is Eye and 6 is the lamp in the expected
    // list.
    EXPECT_EQ(animation.cameras[0].node, 4U);
    // No tolerance is given, so the number must be read to exactly the float that the compiler
    // makes of the same digits.
    EXPECT_EQ(animation.cameras[0].settings.fieldOfView, 0.7854F);
    EXPECT_EQ(animation.cameras[0].settings.nearPlane, 0.5F);
    EXPECT_EQ(animation.cameras[0].settings.farPlane, 900.0F);
    ASSERT_EQ(animation.lights.size(), 1U);
    EXPECT_EQ(animation.lights[0].node, 6U);
    EXPECT_EQ(animation.lights[0].settings.color.y, 0.8F);
    EXPECT_EQ(animation.lights[0].settings.intensity, 1.5F);
    // The target's animation block, named by the target, is the target's.
    EXPECT_GE(animation.nodes[5].track(TrackChannel::Position), 0);
    // track() gives an index into the animation's tracks, or -1 when the channel has none.
    EXPECT_EQ(animation.nodes[4].track(TrackChannel::Position), -1);
}

// Each file's geometry nodes are the scene reader's objects: same count, names and places.
TEST(AnimationReader, GeometryNodesAreTheSceneReadersObjects) {
    // The handwritten texts are deliberately broken. Nothing is expected of them except that both
    // readers find the same objects in them.
    std::vector<std::string> texts = {everyFormScene(),
                                      // An object left open ends at the next object keyword.
                                      "*GEOMOBJECT { *NODE_NAME \"a\" *MESH { "
                                      "*HELPEROBJECT { *NODE_NAME \"h\" } "
                                      "*GEOMOBJECT { *NODE_NAME \"b\" *GROUP \"g\" { "
                                      "*GEOMOBJECT { *NODE_NAME \"c\" } }",
                                      // Object keywords where values should be.
                                      "*GEOMOBJECT { *NODE_NAME *GEOMOBJECT { *NODE_PARENT "
                                      "*HELPEROBJECT { *NODE_TM { *TM_ROW0 1 *GEOMOBJECT "
                                      "*CAMERAOBJECT { *CAMERA_SETTINGS { *CAMERA_FOV "
                                      "*GEOMOBJECT"};
    for (const fs::path& file : sceneFiles()) {
        // This test passes raw bytes to both readers without decoding, so the UTF-16 files are
        // left out, recognised by their file name.
        if (file.string().find("UTF16") == std::string::npos) {
            texts.push_back(fileText(file));
        }
    }
    for (const std::string& text : texts) {
        const SceneAnimation animation = readAnimation(text);
        const SceneReader scene(text);
        const std::vector<std::int32_t> geometry = geometryNodes(animation);
        // A differing count ends the whole test at that text, before either list is indexed beyond
        // its length.
        ASSERT_EQ(geometry.size(), scene.objectCount());
        for (std::size_t i = 0; i < geometry.size(); ++i) {
            // geometry[i] is a position among nodes of all kinds, while i alone counts geometry.
            // Helpers and cameras in between therefore do not disturb the pairing with the scene
            // reader's object i.
            const Node& node = animation.nodes[static_cast<std::size_t>(geometry[i])];
            EXPECT_EQ(node.name, scene.name(i));
            EXPECT_EQ(node.textOffset, scene.span(i).begin);
        }
    }
}

// One key in one track block, with what the reader must make of it. The expected form is the
// stored one, which can differ from the block's keyword, as the Bezier rotation shows.
struct FormCase {
    std::string block;
    std::string line; // the key line: keyword, time, numbers
    TrackChannel channel;
    TrackForm form;
    std::vector<float> numbers; // as stored
};

std::vector<FormCase> formCases() {
    using C = TrackChannel;
    using F = TrackForm;
    // Values come first: 3 numbers for a position, 4 for a rotation, 7 for a scale. Bezier adds
    // two tangents of 3, so a position has 9 and a scale 13. TCB adds 5 parameters, which makes 8,
    // 9 and 12. Every key sits at tick 7.
    return {
        {"*CONTROL_POS_TRACK", "*CONTROL_POS_SAMPLE 7 1 2 3", C::Position, F::Samples, {1, 2, 3}},
        {"*CONTROL_ROT_TRACK",
         "*CONTROL_ROT_SAMPLE 7 0 0 1 0.5",
         C::Rotation,
         F::Samples,
         {0, 0, 1, 0.5F}},
        {"*CONTROL_SCALE_TRACK",
         "*CONTROL_SCALE_SAMPLE 7 1 2 3 0 1 0 0.25",
         C::Scale,
         F::Samples,
         {1, 2, 3, 0, 1, 0, 0.25F}},
        {"*CONTROL_POS_LINEAR", "*CONTROL_POS_KEY 7 1 2 3", C::Position, F::Linear, {1, 2, 3}},
        {"*CONTROL_ROT_LINEAR", "*CONTROL_ROT_KEY 7 0 1 0 2", C::Rotation, F::Linear, {0, 1, 0, 2}},
        {"*CONTROL_SCALE_LINEAR",
         "*CONTROL_SCALE_KEY 7 1 2 3 1 0 0 0.5",
         C::Scale,
         F::Linear,
         {1, 2, 3, 1, 0, 0, 0.5F}},
        // The Bezier key's trailing flags are not kept.
        {"*CONTROL_POS_BEZIER",
         "*CONTROL_BEZIER_POS_KEY 7 1 2 3 4 5 6 7 8 9 0",
         C::Position,
         F::Bezier,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"*CONTROL_SCALE_BEZIER",
         "*CONTROL_BEZIER_SCALE_KEY 7 1 2 3 0 0 1 0.5 4 5 6 7 8 9 2",
         C::Scale,
         F::Bezier,
         {1, 2, 3, 0, 0, 1, 0.5F, 4, 5, 6, 7, 8, 9}},
        // A Bezier rotation has no tangents: a TCB key of zero parameters.
        {"*CONTROL_ROT_BEZIER",
         "*CONTROL_BEZIER_ROT_KEY 7 1 0 0 0.5",
         C::Rotation,
         F::Tcb,
         {1, 0, 0, 0.5F, 0, 0, 0, 0, 0}},
        {"*CONTROL_POS_TCB",
         "*CONTROL_TCB_POS_KEY 7 1 2 3 0.1 0.2 0.3 0.4 0.5",
         C::Position,
         F::Tcb,
         {1, 2, 3, 0.1F, 0.2F, 0.3F, 0.4F, 0.5F}},
        {"*CONTROL_ROT_TCB",
         "*CONTROL_TCB_ROT_KEY 7 0 0 1 1 0.1 0.2 0.3 0.4 0.5",
         C::Rotation,
         F::Tcb,
         {0, 0, 1, 1, 0.1F, 0.2F, 0.3F, 0.4F, 0.5F}},
        {"*CONTROL_SCALE_TCB",
         "*CONTROL_TCB_SCALE_KEY 7 1 2 3 0 1 0 1 0.1 0.2 0.3 0.4 0.5",
         C::Scale,
         F::Tcb,
         {1, 2, 3, 0, 1, 0, 1, 0.1F, 0.2F, 0.3F, 0.4F, 0.5F}},
    };
}

// Empty because it only carries the FormCase parameter; TEST_P needs a fixture class of this name.
class TrackForms : public testing::TestWithParam<FormCase> {};

TEST_P(TrackForms, KeepTheirKeysNumbersInTheirLayout) {
    const FormCase& form = GetParam();
    const SceneAnimation animation = readAnimation(
        sceneHeader() + nodeBlock("*GEOMOBJECT", "N", "", "",
                                  animationBlock("N", "\t\t" + form.block + " {\n\t\t\t" +
                                                          form.line + "\n\t\t}\n")));
    EXPECT_TRUE(animation.warnings.empty());
    ASSERT_EQ(animation.tracks.size(), 1U);
    const Track& track = animation.tracks[0];
    EXPECT_EQ(track.channel, form.channel);
    EXPECT_EQ(track.form, form.form);
    EXPECT_EQ(animation.nodes[0].track(form.channel), 0);
    // The time stays in ticks as written. With one track of one key, the animation's whole key
    // arrays are that key's, so they can be compared entire.
    EXPECT_EQ(animation.keyTicks, std::vector<std::int32_t>{7});
    EXPECT_EQ(animation.keyNumbers, form.numbers);
    // Holds the table itself to keyNumberCount, so a row with a missing number fails even if the
    // reader dropped the same one.
    EXPECT_EQ(form.numbers.size(), keyNumberCount(form.channel, form.form));
}

INSTANTIATE_TEST_SUITE_P(EveryForm, TrackForms, testing::ValuesIn(formCases()),
                         [](const testing::TestParamInfo<FormCase>& param) {
                             // Drops the nine characters of "*CONTROL_", leaving names such as
                             // POS_TRACK. A test name may not contain the star, and each must be
                             // unique, which the block keywords are.
                             return param.param.block.substr(9);
                         });

TEST(AnimationReader, ReadsTheSceneTimeAndKeepsItsDefaults) {
    const SceneAnimation set = readAnimation(sceneHeader(5, 1358));
    EXPECT_EQ(set.time.firstFrame, 5);
    EXPECT_EQ(set.time.lastFrame, 1358);
    // 30 frames a second times 160 ticks a frame, the same values that the text without a header
    // falls back to below.
    EXPECT_EQ(set.time.ticksPerSecond(), 4800.0);
    EXPECT_DOUBLE_EQ(set.time.startSeconds(), 5.0 / 30.0);
    EXPECT_DOUBLE_EQ(set.time.endSeconds(), 1358.0 / 30.0);
    const SceneAnimation unset = readAnimation("*GEOMOBJECT { *NODE_NAME \"a\" }");
    EXPECT_EQ(unset.time.firstFrame, 0);
    EXPECT_EQ(unset.time.lastFrame, 100);
    EXPECT_EQ(unset.time.frameSpeed, 30);
    EXPECT_EQ(unset.time.ticksPerFrame, 160);
    EXPECT_TRUE(unset.warnings.empty());
}

// Through the stored text (windows of the file, UTF-16 decoded), the same as the text in memory.
TEST(AnimationReader, ReadsAFileThroughItsStoredTextAsTheTextInMemory) {
    const fs::path models = fs::path(TESSARIN_ASSIMP_ASE_MODELS) / "ASE";
    const SceneAnimation stored = readAnimationFile(models / "MotionCaptureROM.ase");
    const SceneAnimation memory = readAnimation(fileText(models / "MotionCaptureROM.ase"));
    EXPECT_FALSE(stored.readFailed);
    // Fixed counts are needed beside the comparison: if the file were missing, both readings could
    // come back empty and still agree.
    EXPECT_EQ(stored.nodes.size(), 31U);
    EXPECT_EQ(stored.tracks.size(), 30U);
    EXPECT_EQ(stored.keyTicks.size(), 7481U);
    EXPECT_EQ(stored.keyTicks, memory.keyTicks);
    EXPECT_EQ(stored.keyNumbers, memory.keyNumbers);
    ASSERT_EQ(stored.nodes.size(), memory.nodes.size());
    for (std::size_t i = 0; i < stored.nodes.size(); ++i) {
        EXPECT_EQ(stored.nodes[i].name, memory.nodes[i].name);
        EXPECT_EQ(stored.nodes[i].parent, memory.nodes[i].parent);
        // Offsets must count from the start of the whole text, not from the window in which the
        // node was found.
        EXPECT_EQ(stored.nodes[i].textOffset, memory.nodes[i].textOffset);
    }
    // Supplies the expected positions only. Names are checked against the scene reader's, since
    // they differ between the encodings' files.
    const SceneAnimation utf8 = readAnimationFile(models / "ThreeCubesGreen.ASE");
    for (const char* name : {"ThreeCubesGreen_UTF16LE.ASE", "ThreeCubesGreen_UTF16BE.ASE"}) {
        const SceneAnimation utf16 = readAnimationFile(models / name);
        ASSERT_EQ(utf16.nodes.size(), 3U) << name;
        // The same cubes (the big-endian file names two in Japanese), decoded as the scene
        // reader decodes them.
        const std::vector<std::string> names = sceneObjectNames(models / name);
        ASSERT_EQ(names.size(), 3U);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(utf16.nodes[i].name, names[i]);
            EXPECT_EQ(utf16.nodes[i].rest.rows[3].y, utf8.nodes[i].rest.rows[3].y);
        }
    }
}

} // namespace
} // namespace tessarin::test
