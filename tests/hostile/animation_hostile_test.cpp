// Hostile animation input read by the animation reader directly (no command line reaches it
// yet): tracks out of time order, key lines cut short, parent rings, names no node has, counts
// and times beyond any file, numbers beyond the float range. Each gives its warning and a sound
// result (the fuzz target's properties: keys in rising order, parents that end, finite numbers,
// poses and code), the code of the whole table compiles, and a few megabytes of the worst of
// them cost memory in proportion to their size. The fuzz target's seeds are replayed too.
#include "fuzz/animation_harness.h"
#include "mesh/animation_pose.h"
#include "reader/animation_reader.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "writer/animation_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace tessarin::test {
namespace {

using Kind = AnimationWarningKind;

const std::string kTime = "*SCENE { *SCENE_FIRSTFRAME 0 *SCENE_LASTFRAME 100 "
                          "*SCENE_FRAMESPEED 30 *SCENE_TICKSPERFRAME 160 }\n";

std::string node(const std::string& keyword, const std::string& name, const std::string& body) {
    return keyword + " {\n*NODE_NAME \"" + name + "\"\n" + body + "}\n";
}

std::string animated(const std::string& name, const std::string& tracks) {
    return node("*GEOMOBJECT", name,
                "*TM_ANIMATION {\n*NODE_NAME \"" + name + "\"\n" + tracks + "}\n");
}

std::string positions(const std::string& keys) {
    return "*CONTROL_POS_TRACK {\n" + keys + "}\n";
}

// The prefix followed by the number (built up, as GCC 12 warns of a false overlap when a
// literal is added to std::to_string's result).
std::string numbered(std::string_view prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

std::string parentRing(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += node("*HELPEROBJECT", numbered("n", i),
                     numbered("*NODE_PARENT \"n", (i + 1) % count) + "\"\n");
    }
    return text;
}

struct HostileCase {
    std::string name;
    std::string text;
    std::vector<Kind> warnings; // in order
    std::function<void(const SceneAnimation&)> check;
};

std::vector<float> xs(const SceneAnimation& animation) {
    std::vector<float> values;
    for (std::size_t i = 0; i < animation.keyNumbers.size(); i += 3) {
        values.push_back(animation.keyNumbers[i]);
    }
    return values;
}

std::vector<HostileCase> hostileCases() {
    return {
        {"KeysOutOfTimeOrder",
         kTime +
             animated("A",
                      positions("*CONTROL_POS_SAMPLE 320 3 0 0\n*CONTROL_POS_SAMPLE 0 0 0 0\n"
                                "*CONTROL_POS_SAMPLE 160 1 0 0\n*CONTROL_POS_SAMPLE 160 2 0 0\n")),
         {Kind::KeysOutOfOrder},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.keyTicks, (std::vector<std::int32_t>{0, 160, 320}));
             EXPECT_EQ(xs(a), (std::vector<float>{0, 2, 3})); // the last key at 160 counts
         }},
        {"KeyLineCutShort",
         kTime +
             animated("A", positions("*CONTROL_POS_SAMPLE 0 1 2\n*CONTROL_POS_SAMPLE 160 4 5 6\n"
                                     "*CONTROL_POS_SAMPLE }\n")),
         {Kind::KeyCutShort},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.keyTicks, std::vector<std::int32_t>{160});
             EXPECT_EQ(a.warnings[0].count, 2);
         }},
        {"TextEndsInsideAKey",
         kTime + "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*TM_ANIMATION {\n*CONTROL_POS_TRACK {\n"
                 "*CONTROL_POS_SAMPLE 0 1 2 3\n*CONTROL_POS_SAMPLE 160 1",
         {Kind::KeyCutShort},
         [](const SceneAnimation& a) { EXPECT_EQ(a.keyTicks, std::vector<std::int32_t>{0}); }},
        {"ParentRings",
         kTime + node("*GEOMOBJECT", "A", "*NODE_PARENT \"B\"\n") +
             node("*GEOMOBJECT", "B", "*NODE_PARENT \"A\"\n") +
             node("*GEOMOBJECT", "C", "*NODE_PARENT \"C\"\n"),
         {Kind::ParentCycle, Kind::ParentCycle},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.nodes[0].parent, -1); // the first of the ring in file order
             EXPECT_EQ(a.nodes[1].parent, 0);
             EXPECT_EQ(a.nodes[2].parent, -1);
         }},
        {"LongParentRing",
         parentRing(5000),
         {Kind::ParentCycle},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.nodes[0].parent, -1);
             EXPECT_EQ(a.nodes[4999].parent, 0);
         }},
        {"ParentNoNodeHas",
         kTime + node("*GEOMOBJECT", "A", "*NODE_PARENT \"Nobody\"\n"),
         {Kind::UnknownParent},
         [](const SceneAnimation& a) { EXPECT_EQ(a.nodes[0].parent, -1); }},
        {"BillionSamplesClaimed",
         kTime + animated("A", "*CONTROL_POS_TRACK 1000000000 {\n*CONTROL_POS_SAMPLE 0 1 1 1\n"
                               "*CONTROL_POS_SAMPLE 160 2 2 2\n}\n"),
         {},
         [](const SceneAnimation& a) { EXPECT_EQ(a.keyTicks.size(), 2U); }},
        {"TimesBeyondAnyFile",
         "*SCENE_FIRSTFRAME -2147483648 *SCENE_LASTFRAME 99999999999 *SCENE_FRAMESPEED 1 "
         "*SCENE_TICKSPERFRAME 2000000000\n" +
             animated("A", positions("*CONTROL_POS_SAMPLE 99999999999 1 1 1\n"
                                     "*CONTROL_POS_SAMPLE -99999999999 2 2 2\n")),
         {Kind::KeysOutOfOrder},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.keyTicks, (std::vector<std::int32_t>{INT32_MIN, INT32_MAX}));
         }},
        {"NumbersBeyondTheFloatRange",
         kTime +
             node("*CAMERAOBJECT", "Eye",
                  "*NODE_TM {\n*TM_ROW0 1e39 0 0\n}\n*CAMERA_SETTINGS {\n*CAMERA_FOV 1e40\n}\n"
                  "*TM_ANIMATION {\n" +
                      positions("*CONTROL_POS_SAMPLE 0 1e39 0 0\n*CONTROL_POS_SAMPLE 160 1 2 3\n") +
                      "}\n"),
         {Kind::NonFiniteValue},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.warnings[0].count, 3);          // the transform, the settings, the key
             EXPECT_EQ(a.nodes[0].rest.rows[0].x, 1.0F); // the identity instead
             EXPECT_EQ(a.cameras[0].settings.fieldOfView, 0.0F);
             EXPECT_EQ(a.keyTicks, std::vector<std::int32_t>{160});
         }},
        {"FormsNotRead",
         kTime + animated("A", "*CONTROL_FLOAT_TRACK {\n*CONTROL_FLOAT_SAMPLE 0 1\n}\n"
                               "*CONTROL_ROT_TRACK {\n*CONTROL_POS_SAMPLE 0 1 2 3\n}\n"),
         {Kind::UnknownTrackForm},
         [](const SceneAnimation& a) {
             EXPECT_TRUE(a.tracks.empty());
             EXPECT_EQ(a.warnings[0].count, 2); // the float track, the position key
         }},
        {"RepeatedTrack",
         kTime + animated("A", positions("*CONTROL_POS_SAMPLE 0 1 1 1\n") +
                                   positions("*CONTROL_POS_SAMPLE 0 2 2 2\n")),
         {Kind::RepeatedTrack},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.keyNumbers, (std::vector<float>{1, 1, 1}));
         }},
        {"AnimationOutsideAnyObject",
         kTime + "*TM_ANIMATION {\n" + positions("*CONTROL_POS_SAMPLE 0 1 1 1\n") + "}\n",
         {Kind::UnknownAnimation},
         [](const SceneAnimation& a) { EXPECT_TRUE(a.keyTicks.empty()); }},
        {"TimeSettingsOutOfRange",
         "*SCENE_FIRSTFRAME 10 *SCENE_LASTFRAME -3 *SCENE_FRAMESPEED 0 *SCENE_TICKSPERFRAME -5\n" +
             node("*GEOMOBJECT", "A", ""),
         {Kind::BadTimeSettings},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.time.frameSpeed, 30);
             EXPECT_EQ(a.time.ticksPerFrame, 160);
             EXPECT_EQ(a.time.lastFrame, 10);
         }},
        // Each object keyword ends the block left open before it, a key line's too.
        {"UnclosedBlocks",
         kTime + "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*NODE_TM {\n*TM_ROW3 1 2 3\n"
                 "*HELPEROBJECT {\n*NODE_NAME \"B\"\n*TM_ANIMATION {\n*CONTROL_POS_TRACK {\n"
                 "*CONTROL_POS_SAMPLE 0 1 1 1\n*CONTROL_POS_SAMPLE 160\n"
                 "*LIGHTOBJECT { *NODE_NAME \"C\" *LIGHT_SETTINGS { *LIGHT_INTENS 2",
         {Kind::KeyCutShort},
         [](const SceneAnimation& a) {
             ASSERT_EQ(a.nodes.size(), 3U);
             EXPECT_EQ(a.nodes[0].rest.rows[3].y, 2.0F);
             EXPECT_EQ(a.nodes[1].track(TrackChannel::Position), 0);
             EXPECT_EQ(a.keyTicks.size(), 1U);
             ASSERT_EQ(a.lights.size(), 1U);
             EXPECT_EQ(a.lights[0].settings.intensity, 2.0F);
         }},
        {"DeepBraces",
         kTime + animated("A", std::string(100000, '{') + "\n"),
         {},
         [](const SceneAnimation& a) { EXPECT_EQ(a.nodes.size(), 1U); }},
        // A keyword without its block, blocks without their keyword: nothing is taken for what
        // it is not.
        {"OnlyKeywords",
         "*GEOMOBJECT *TM_ANIMATION { *CONTROL_POS_TRACK { { } *NODE_TM *CAMERAOBJECT { "
         "*NODE_TM { *NODE_TM { *NODE_TM { } } } *CAMERA_SETTINGS *NODE_PARENT",
         {Kind::UnknownAnimation},
         [](const SceneAnimation& a) {
             EXPECT_EQ(a.nodes.size(), 2U);
             EXPECT_EQ(a.cameras.size(), 1U);
             EXPECT_TRUE(a.tracks.empty());
         }},
        // Found by fuzzing: a cubic track of one key has no neighbour to take a tangent from.
        {"SingleCubicKeys",
         kTime + animated("A", "*CONTROL_POS_TCB {\n*CONTROL_TCB_POS_KEY 0 1 2 3 0 0 0 0 0\n}\n"
                               "*CONTROL_ROT_TCB {\n*CONTROL_TCB_ROT_KEY 0 0 0 1 1 0 0 0 0 0\n}\n"
                               "*CONTROL_SCALE_BEZIER {\n*CONTROL_BEZIER_SCALE_KEY 0 2 2 2 0 0 1 "
                               "0 1 1 1 1 1 1 0\n}\n"),
         {},
         [](const SceneAnimation& a) {
             const Matrix4f world = nodeWorld(prepareMotion(a), 0, 1.0);
             EXPECT_FLOAT_EQ(world[12], 1.0F);
             EXPECT_FLOAT_EQ(world[13], 3.0F); // z up becomes y
         }},
        {"Empty", "", {}, [](const SceneAnimation& a) { EXPECT_TRUE(a.nodes.empty()); }},
    };
}

void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

class HostileAnimation : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileAnimation, WarnsAndReadsASoundResult) {
    const HostileCase& hostile = GetParam();
    const SceneAnimation animation = readAnimation(hostile.text);
    std::vector<Kind> kinds;
    for (const AnimationWarning& warning : animation.warnings) {
        kinds.push_back(warning.kind);
        EXPECT_FALSE(describeAnimationWarning(warning).empty());
    }
    EXPECT_EQ(kinds, hostile.warnings);
    hostile.check(animation);
    // What any input must give, as the fuzz target checks it.
    EXPECT_EQ(findAnimationFault(hostile.text), "");
}

INSTANTIATE_TEST_SUITE_P(Table, HostileAnimation, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                             return param.param.name;
                         });

TEST(HostileAnimation, FuzzSeedsHoldTheProperties) {
    std::size_t seeds = 0;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(TESSARIN_ANIMATION_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(findAnimationFault(bytes), "") << entry.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 0U);
}

// The data units of the whole table, each in a namespace of its own, compile as one.
TEST(HostileAnimationCode, CompilesForEveryCase) {
    const TempDir folder;
    std::string unit;
    {
        SourceSink sink(unit);
        sink.putText("#include <cstddef>\n");
        putAnimationIncludes(sink);
        int number = 0;
        for (const HostileCase& hostile : hostileCases()) {
            const SceneAnimation animation = readAnimation(hostile.text);
            const MotionTable motion = prepareMotion(animation);
            const std::vector<std::int32_t> objects = geometryNodes(animation);
            sink.putText(numbered("namespace case_", ++number) + " {\n");
            putDataAnimation(sink, {animation, motion, objects});
            sink.putText("}\n");
        }
        sink.putText("int main() { float out[16]; case_1::node_world(0, 1.0, out); "
                     "return out[15] == 1.0f ? 0 : 1; }\n");
        ASSERT_TRUE(sink.finish());
    }
    writeFile(folder / "table.cpp", unit);
    const ProcessResult compile = runProgram(
        TESSARIN_CXX, {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-o", "table", "table.cpp"}, "",
        folder.path());
    EXPECT_EQ(compile.exitCode, 0) << compile.standardError.substr(0, 4000);
    EXPECT_EQ(runProgram((folder / "table").string(), {}, "", folder.path()).exitCode, 0);
}

struct FloodCase {
    std::string name;
    std::string start;                    // once, before the repeated lines
    std::function<std::string(int)> line; // the i-th line
};

long peakOfProbe(const std::string& text, std::string& output) {
    const TempDir folder;
    writeFile(folder / "in.ase", text);
    // Measured from a small process of its own: a child's peak counts the parent it starts as.
    const ProcessResult run = runProgram(
        "/usr/bin/time", {"-o", "peak.txt", "-f", "%M", TESSARIN_ANIMATION_PROBE, "in.ase"}, "",
        folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    output = run.standardOutput;
    std::ifstream peakFile(folder / "peak.txt");
    long peakKiB = 0;
    peakFile >> peakKiB;
    return peakKiB;
}

// Megabytes of the costliest constructs: memory stays within a multiple of the input's size.
class HostileFlood : public testing::TestWithParam<FloodCase> {};

TEST_P(HostileFlood, CostsMemoryInProportionToTheInput) {
    const FloodCase& flood = GetParam();
    constexpr std::size_t kBytes = std::size_t{4} << 20;
    std::string text = kTime + flood.start;
    for (int i = 0; text.size() < kBytes; ++i) {
        text += flood.line(i);
    }
    std::string output;
    const long peakKiB = peakOfProbe(text, output);
    EXPECT_NE(output.find("written 1 pose number"), std::string::npos) << output;
    RecordProperty("peakResidentKiB", std::to_string(peakKiB));
    RecordProperty("counts", output);
    // Per byte of input, what the reader, the prepared table and the unit's writer hold at once:
    // most for a file of empty object blocks (19 bytes a byte: a node record and its prepared
    // motion, some 330 bytes, for 18 bytes of text), as the scene reader's --list costs some 15.
    // AddressSanitizer's red zones around each allocation add about two thirds.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kBytesPerInputByte = 40;
#else
    constexpr long kBytesPerInputByte = 24;
#endif
    constexpr long kSlackKiB = 16L * 1024;
    EXPECT_GT(peakKiB, 0);
    EXPECT_LE(peakKiB, kSlackKiB + kBytesPerInputByte * static_cast<long>(text.size()) / 1024)
        << output;
}

const std::string kTrackStart = "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*TM_ANIMATION {\n";

INSTANTIATE_TEST_SUITE_P(
    Floods, HostileFlood,
    testing::Values(
        FloodCase{"RisingPositions", kTrackStart + "*CONTROL_POS_TRACK {\n",
                  [](int i) { return numbered("*CONTROL_POS_SAMPLE ", i) + " 0 0 0\n"; }},
        FloodCase{
            "RisingRotations", kTrackStart + "*CONTROL_ROT_TCB {\n",
            [](int i) { return numbered("*CONTROL_TCB_ROT_KEY ", i) + " 0 0 1 1 0 0 0 0 0\n"; }},
        FloodCase{"EqualTimes", kTrackStart + "*CONTROL_POS_TRACK {\n",
                  [](int) { return std::string("*CONTROL_POS_SAMPLE 0 0 0 0\n"); }},
        FloodCase{"CutKeys", kTrackStart + "*CONTROL_POS_TRACK {\n",
                  [](int) { return std::string("*CONTROL_POS_SAMPLE 0\n"); }},
        FloodCase{"EmptyObjects", "", [](int) { return std::string("*HELPEROBJECT {\n}\n"); }},
        FloodCase{"ParentChain", "",
                  [](int i) {
                      return numbered("*HELPEROBJECT {\n*NODE_NAME \"", i + 1) +
                             numbered("\"\n*NODE_PARENT \"", i) + "\"\n}\n";
                  }}),
    [](const testing::TestParamInfo<FloodCase>& param) { return param.param.name; });

} // namespace
} // namespace tessarin::test
