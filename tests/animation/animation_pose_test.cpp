// The rules by which tracks move nodes: the first frame gives back every node's *NODE_TM in
// every file; samples, keys of each form, rotations, scales and parents as docs/animation.md
// states them, each shown on a scene of one or two nodes.
#include "reader/animation_reader.h"
#include "tests/animation/animation_files.h"
#include "tests/animation/animation_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

// Every allocation of the test program is counted, so that a test can show that a call makes none.
namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
// GCC takes the free of what this operator new gave for a mismatch once both are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace tessarin::test {
namespace {

// A transform as the file writes it: rows 0 to 2 the images of the axes, row 3 the translation
// (a point is a row vector, times the matrix).
using Rows = std::array<double, 12>;

constexpr Rows kIdentityRows = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr Matrix4d kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a then b: the rows of a times b.
Rows then(const Rows& a, const Rows& b) {
    Rows m{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            double sum = row == 3 ? b[9 + column] : 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                sum += a[row * 3 + k] * b[k * 3 + column];
            }
            m[row * 3 + column] = sum;
        }
    }
    return m;
}

// The rows of the column-vector rotation by angle about the axis, as a rotation sample or key
// of that axis and angle gives them.
Rows rotationRows(double x, double y, double z, double angle) {
    const double length = std::hypot(x, y, z);
    x /= length;
    y /= length;
    z /= length;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1 - c;
    return {t * x * x + c,
            t * x * y - s * z,
            t * x * z + s * y,
            t * x * y + s * z,
            t * y * y + c,
            t * y * z - s * x,
            t * x * z - s * y,
            t * y * z + s * x,
            t * z * z + c,
            0,
            0,
            0};
}

Rows translationRows(double x, double y, double z) {
    Rows m = kIdentityRows;
    m[9] = x;
    m[10] = y;
    m[11] = z;
    return m;
}

// The output's matrix of rows: the Z-up to Y-up turn times them, column-major.
Matrix4d turned(const Rows& rows) {
    Matrix4d m{};
    for (std::size_t column = 0; column < 4; ++column) {
        const double* r = rows.data() + column * 3;
        m[column * 4 + 0] = r[0];
        m[column * 4 + 1] = r[2];
        m[column * 4 + 2] = -r[1];
        m[column * 4 + 3] = column == 3 ? 1.0 : 0.0;
    }
    return m;
}

void expectPose(const Matrix4f& actual, const Matrix4d& expected, double tolerance = 1e-5) {
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(static_cast<double>(actual[i]), expected[i], tolerance) << "entry " << i;
    }
}

std::string rowsText(const Rows& rows) {
    std::string text;
    for (std::size_t row = 0; row < 4; ++row) {
        text += "\t\t*TM_ROW" + std::to_string(row);
        for (std::size_t column = 0; column < 3; ++column) {
            text += ' ' + std::to_string(rows[row * 3 + column]);
        }
        text += '\n';
    }
    return text;
}

// A scene of one geometry node at the origin with the tracks.
SceneAnimation oneNode(const std::string& tracks) {
    return readAnimation(sceneHeader() +
                         nodeBlock("*GEOMOBJECT", "Node", "", "", animationBlock("Node", tracks)));
}

std::string track(std::string_view block, const std::string& keys) {
    return "\t\t" + std::string(block) + " {\n" + keys + "\t\t}\n";
}

std::string key(std::string_view keyword, int ticks, std::string_view numbers) {
    return "\t\t\t" + std::string(keyword) + ' ' + std::to_string(ticks) + ' ' +
           std::string(numbers) + '\n';
}

double secondsOf(double ticks) {
    return ticks / 4800.0;
}

// The x of the node's position at the time.
double xAt(const MotionTable& motion, double ticks) {
    return static_cast<double>(nodeWorld(motion, 0, secondsOf(ticks))[12]);
}

TEST(FirstFrame, GivesBackEveryNodeTransformInEveryFile) {
    std::size_t nodesWithTracks = 0;
    for (const std::filesystem::path& file : sceneFiles()) {
        SCOPED_TRACE(file.string());
        const SceneAnimation animation = readAnimationFile(file);
        const MotionTable motion = prepareMotion(animation);
        for (std::size_t node = 0; node < animation.nodes.size(); ++node) {
            SCOPED_TRACE(animation.nodes[node].name);
            nodesWithTracks += animation.nodes[node].tracks != std::array{-1, -1, -1} ? 1U : 0U;
            const Matrix4d world = widened(nodeWorld(motion, node, motion.startSeconds));
            const Matrix4d rest = widened(motion.rest[node]);
            // The file's four decimals, as far as the parents' rotations carry them: over the
            // distance of the node from each of its parents.
            double reach = 1.0;
            for (std::int32_t up = animation.nodes[node].parent; up >= 0;
                 up = animation.nodes[static_cast<std::size_t>(up)].parent) {
                reach +=
                    translationDistance(rest, widened(motion.rest[static_cast<std::size_t>(up)]));
            }
            EXPECT_LE(translationDistance(world, rest), 2e-4 * reach);
            EXPECT_LE(rotationDegrees(world, rest), 0.05);
            // The object's vertices stay where they are: the node's origin among them.
            const Matrix4d still = widened(objectTransform(motion, node, motion.startSeconds));
            double moved[3];
            for (std::size_t row = 0; row < 3; ++row) {
                moved[row] = still[12 + row] + still[row] * rest[12] + still[4 + row] * rest[13] +
                             still[8 + row] * rest[14];
            }
            EXPECT_LE(std::hypot(moved[0] - rest[12], moved[1] - rest[13], moved[2] - rest[14]),
                      2e-4 * reach);
            EXPECT_LE(rotationDegrees(still, kIdentity), 0.05);
        }
    }
    EXPECT_EQ(nodesWithTracks, 34U); // the 23 of the biped and 11 of the six other scenes
}

struct SampleCase {
    std::string name;
    std::string tracks;
    double ticks;
    double x;
};

std::vector<SampleCase> sampleCases() {
    const auto samples = [](std::initializer_list<std::pair<int, double>> list) {
        std::string keys;
        for (const auto& [ticks, x] : list) {
            keys += key("*CONTROL_POS_SAMPLE", ticks, std::to_string(x) + " 0 0");
        }
        return track("*CONTROL_POS_TRACK", keys);
    };
    const std::string gap = samples({{0, 0}, {160, 16}, {640, 64}});
    std::string linear;
    for (const auto& [ticks, x] : {std::pair{0, 0}, {160, 16}, {640, 64}}) {
        linear += key("*CONTROL_POS_KEY", ticks, std::to_string(x) + " 0 0");
    }
    return {
        {"StraightBetweenNeighbours", samples({{0, 0}, {160, 16}, {320, 48}}), 240, 32},
        {"LeftOutSampleHoldsTheOneBefore", gap, 320, 16},
        {"HeldUpToTheLastStepOfAGap", gap, 480, 16},
        {"MovesOverTheLastStepOfAGap", gap, 560, 40},
        {"HeldBeforeTheFirstSample", gap, -1000, 0},
        {"HeldAfterTheLastSample", gap, 99999, 64},
        // 100 ticks are no whole number of frames: no grid is known, so nothing holds.
        {"StraightWithoutAGrid", samples({{0, 0}, {100, 10}, {300, 30}}), 200, 20},
        {"LinearKeysNeverHold", track("*CONTROL_POS_LINEAR", linear), 400, 40},
    };
}

class Samples : public testing::TestWithParam<SampleCase> {};

TEST_P(Samples, GiveThePositionOfTheRule) {
    const SceneAnimation animation = oneNode(GetParam().tracks);
    ASSERT_EQ(animation.tracks.size(), 1U);
    EXPECT_NEAR(xAt(prepareMotion(animation), GetParam().ticks), GetParam().x, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Positions, Samples, testing::ValuesIn(sampleCases()),
                         [](const testing::TestParamInfo<SampleCase>& param) {
                             return param.param.name;
                         });

// Each rotation sample turns on from the one before, in the parent's axes (the rows of the one
// before times its own); between two samples the node turns through part of the second.
TEST(RotationSamples, TurnOnFromTheOneBefore) {
    const SceneAnimation animation =
        oneNode(track("*CONTROL_ROT_TRACK", key("*CONTROL_ROT_SAMPLE", 0, "1 0 0 1.2") +
                                                key("*CONTROL_ROT_SAMPLE", 160, "0 0 1 0.6") +
                                                key("*CONTROL_ROT_SAMPLE", 320, "0 1 1 -0.4")));
    const MotionTable motion = prepareMotion(animation);
    const Rows first = rotationRows(1, 0, 0, 1.2);
    const Rows second = then(first, rotationRows(0, 0, 1, 0.6));
    expectPose(nodeWorld(motion, 0, 0.0), turned(first));
    expectPose(nodeWorld(motion, 0, secondsOf(80)),
               turned(then(first, rotationRows(0, 0, 1, 0.3))));
    expectPose(nodeWorld(motion, 0, secondsOf(160)), turned(second));
    expectPose(nodeWorld(motion, 0, secondsOf(320)),
               turned(then(second, rotationRows(0, 1, 1, -0.4))));
}

// Scales stretch the node's own axes before it turns and moves; a node without a track keeps
// that part of its rest.
TEST(ScaleSamples, StretchBeforeTheRotationAndKeepTheRestOtherwise) {
    const Rows rest = then(rotationRows(0, 0, 1, 0.5), translationRows(1, 2, 3));
    const std::string scale =
        track("*CONTROL_SCALE_TRACK", key("*CONTROL_SCALE_SAMPLE", 0, "2 3 4 0 0 0 0"));
    const SceneAnimation animation =
        readAnimation(sceneHeader() + nodeBlock("*GEOMOBJECT", "Node", "", rowsText(rest),
                                                animationBlock("Node", scale)));
    const Rows stretch = {2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    expectPose(nodeWorld(prepareMotion(animation), 0, 1.0), turned(then(stretch, rest)), 1e-4);
}

// A node without tracks keeps its place relative to its parent as the parent moves.
TEST(Parents, CarryTheirChildren) {
    const Rows parentRest = translationRows(10, 0, 0);
    const Rows childRest = then(rotationRows(1, 0, 0, 0.3), translationRows(10, 5, 0));
    const std::string turn =
        track("*CONTROL_ROT_TRACK", key("*CONTROL_ROT_SAMPLE", 0, "0 0 1 0") +
                                        key("*CONTROL_ROT_SAMPLE", 160, "0 0 1 1"));
    const SceneAnimation animation =
        readAnimation(sceneHeader() +
                      nodeBlock("*HELPEROBJECT", "Parent", "", rowsText(parentRest),
                                animationBlock("Parent", turn)) +
                      nodeBlock("*GEOMOBJECT", "Child", "Parent", rowsText(childRest), ""));
    ASSERT_EQ(animation.nodes[1].parent, 0);
    const MotionTable motion = prepareMotion(animation);
    const Rows parentNow = then(rotationRows(0, 0, 1, 1), translationRows(10, 0, 0));
    // The child's rest relative to its parent: (0, 5, 0) and the 0.3 turn.
    const Rows childNow =
        then(then(rotationRows(1, 0, 0, 0.3), translationRows(0, 5, 0)), parentNow);
    expectPose(nodeWorld(motion, 1, 1.0), turned(childNow), 1e-4);
    // The object's vertices, written at rest, move with it: the rest's inverse, then the pose.
    const Matrix4f moved = objectTransform(motion, 1, 1.0);
    Matrix4d expected{};
    const Matrix4d now = turned(childNow);
    const Matrix4d restOut = widened(motion.rest[1]);
    // moved times rest is the pose itself.
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 4; ++row) {
            for (std::size_t k = 0; k < 4; ++k) {
                expected[column * 4 + row] +=
                    static_cast<double>(moved[k * 4 + row]) * restOut[column * 4 + k];
            }
        }
    }
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], now[i], 1e-4) << "entry " << i;
    }
}

struct CubicCase {
    std::string name;
    std::string tracks;
    double ticks;
    double x;
};

std::vector<CubicCase> cubicCases() {
    const auto bezier = [](std::string_view first, std::string_view second) {
        return track("*CONTROL_POS_BEZIER", key("*CONTROL_BEZIER_POS_KEY", 0, first) +
                                                key("*CONTROL_BEZIER_POS_KEY", 160, second));
    };
    const auto tcb = [](std::string_view a, std::string_view b, std::string_view c) {
        std::string keys = key("*CONTROL_TCB_POS_KEY", 0, a) + key("*CONTROL_TCB_POS_KEY", 160, b);
        if (!c.empty()) {
            keys += key("*CONTROL_TCB_POS_KEY", 320, c);
        }
        return track("*CONTROL_POS_TCB", keys);
    };
    return {
        // Flat tangents: the smooth step, 5/32 of the way at a quarter.
        {"BezierFlatTangents", bezier("0 0 0 0 0 0 0 0 0 0", "10 0 0 0 0 0 0 0 0 0"), 40, 1.5625},
        // Tangents are slopes a tick, the in tangent pointing back: slope 1 on both sides of a
        // rise of 160 in 160 ticks is the straight line.
        {"BezierSlopesATick", bezier("0 0 0 0 0 0 1 0 0 0", "160 0 0 -1 0 0 0 0 0 0"), 40, 40},
        {"BezierPassesThroughItsKeys", bezier("3 0 0 0 0 0 5 0 0 0", "7 0 0 2 0 0 0 0 0 0"), 160,
         7},
        // Zero parameters: Catmull-Rom, the middle key's tangent half the difference across.
        {"TcbCatmullRom", tcb("0 0 0 0 0 0 0 0", "10 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"), 80, 6.25},
        {"TcbFullTensionFlattens", tcb("0 0 0 1 0 0 0 0", "10 0 0 1 0 0 0 0", ""), 40, 1.5625},
        // Easing out of the first key fully: the time runs as its square (a quarter at half).
        {"TcbEaseFrom", tcb("0 0 0 0 0 0 0 1", "10 0 0 0 0 0 0 0", ""), 80, 2.5},
        {"TcbEaseTo", tcb("0 0 0 0 0 0 0 0", "10 0 0 0 0 0 1 0", ""), 80, 7.5},
    };
}

class CubicKeys : public testing::TestWithParam<CubicCase> {};

TEST_P(CubicKeys, GiveThePositionOfTheirForm) {
    const SceneAnimation animation = oneNode(GetParam().tracks);
    ASSERT_EQ(animation.tracks.size(), 1U);
    EXPECT_NEAR(xAt(prepareMotion(animation), GetParam().ticks), GetParam().x, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Positions, CubicKeys, testing::ValuesIn(cubicCases()),
                         [](const testing::TestParamInfo<CubicCase>& param) {
                             return param.param.name;
                         });

// TCB rotations pass through their keys (relative, as samples) and turn smoothly between.
TEST(TcbRotations, PassThroughTheirKeysAndTurnSmoothly) {
    const SceneAnimation animation = oneNode(
        track("*CONTROL_ROT_TCB", key("*CONTROL_TCB_ROT_KEY", 0, "0 0 1 0.5 0 0 0 0 0") +
                                      key("*CONTROL_TCB_ROT_KEY", 160, "0 0 1 0.5 0.3 0 0 0 0") +
                                      key("*CONTROL_TCB_ROT_KEY", 320, "1 0 0 0.5 0 0 0 0 0")));
    const MotionTable motion = prepareMotion(animation);
    const Rows second = rotationRows(0, 0, 1, 1.0);
    expectPose(nodeWorld(motion, 0, secondsOf(160)), turned(second));
    expectPose(nodeWorld(motion, 0, secondsOf(320)),
               turned(then(second, rotationRows(1, 0, 0, 0.5))));
    // Between keys the turn changes by small steps: no jump at a tenth of a tick.
    double most = 0.0;
    for (int tick = 0; tick < 320; ++tick) {
        const Matrix4d a = widened(nodeWorld(motion, 0, secondsOf(tick)));
        const Matrix4d b = widened(nodeWorld(motion, 0, secondsOf(tick + 0.1)));
        most = std::max(most, rotationDegrees(a, b));
    }
    EXPECT_LT(most, 0.05);
}

// A pose is a search per track and a walk up the parents: nothing is allocated.
TEST(Poses, AllocateNothing) {
    const SceneAnimation animation = readAnimationFile(
        std::filesystem::path(TESSARIN_ASSIMP_ASE_MODELS) / "ASE" / "MotionCaptureROM.ase");
    const MotionTable motion = prepareMotion(animation);
    const SceneAnimation forms = readAnimation(everyFormScene());
    const MotionTable formMotion = prepareMotion(forms);
    const long before = allocations.load();
    float sum = 0.0F;
    for (int step = 0; step < 100; ++step) {
        for (std::size_t node = 0; node < animation.nodes.size(); ++node) {
            sum +=
                nodeWorld(motion, node, step * 0.5)[12] + objectTransform(motion, node, step)[13];
        }
        for (std::size_t node = 0; node < forms.nodes.size(); ++node) {
            sum += nodeWorld(formMotion, node, step * 0.01)[12];
        }
    }
    EXPECT_EQ(allocations.load(), before);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(Poses, OutOfRangeAndFlatNodesGiveTheIdentity) {
    const SceneAnimation animation = readAnimation(everyFormScene());
    const MotionTable motion = prepareMotion(animation);
    expectPose(nodeWorld(motion, animation.nodes.size(), 1.0), kIdentity);
    expectPose(objectTransform(motion, animation.nodes.size(), 1.0), kIdentity);
    ASSERT_EQ(animation.nodes[3].name, "Flat");
    EXPECT_EQ(motion.restInvertible[3], 0);
    expectPose(objectTransform(motion, 3, 1.0), kIdentity);
}

} // namespace
} // namespace tessarin::test
