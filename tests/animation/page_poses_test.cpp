// The viewer page's sampled poses: one a frame of the scene, each objectTransform carried into
// the page's frame; still objects stored once or not at all; a claimed length held to its bound.
#include "mesh/animation_pose.h"
#include "reader/animation_reader.h"
#include "tests/animation/animation_fixtures.h"
#include "writer/page_poses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// A root that slides along x by 10 units a second (a sample at frame 0 and 100), a child of it
// without tracks of its own, and an object that stands still where the file puts it.
std::string slidingScene(int lastFrame) {
    const std::string tracks = "\t\t*CONTROL_POS_TRACK {\n"
                               "\t\t\t*CONTROL_POS_SAMPLE 0 0 0 0\n"
                               "\t\t\t*CONTROL_POS_SAMPLE 16000 33.3333333 0 0\n"
                               "\t\t}\n";
    return sceneHeader(0, lastFrame) +
           nodeBlock("*GEOMOBJECT", "Root", "", "", animationBlock("Root", tracks)) +
           nodeBlock("*GEOMOBJECT", "Child", "Root", "", "") +
           nodeBlock("*GEOMOBJECT", "Still", "", "", "");
}

struct Scene {
    SceneAnimation animation;
    MotionTable motion;
    Mesh mesh;
    std::vector<DrawnObject> objects;

    explicit Scene(const std::string& text)
        : animation(readAnimation(text)), motion(prepareMotion(animation)) {
        for (const std::int32_t node : geometryNodes(animation)) {
            objects.push_back({"", mesh, false, nullptr, nullptr, node});
        }
    }
    PagePoses poses(const std::array<double, 3>& centre, double scale) const {
        return samplePagePoses(objects, UnitAnimation{animation, motion}, centre, scale);
    }
};

// The point (page frame) moved by the pose.
std::array<double, 3> posed(const std::vector<float>& poses, std::size_t sample,
                            const std::array<double, 3>& point) {
    const float* pose = poses.data() + sample * kPagePoseFloats;
    std::array<double, 3> moved{};
    for (std::size_t row = 0; row < 3; ++row) {
        moved[row] = static_cast<double>(pose[9 + row]);
        for (std::size_t column = 0; column < 3; ++column) {
            moved[row] += static_cast<double>(pose[3 * column + row]) * point[column];
        }
    }
    return moved;
}

TEST(PagePoses, SampleEveryFrameInThePagesFrame) {
    const Scene scene(slidingScene(100));
    const std::array<double, 3> centre{4, -2, 1};
    const double scale = 0.5;
    const PagePoses poses = scene.poses(centre, scale);
    EXPECT_EQ(poses.sampleCount, 101U);
    EXPECT_EQ(poses.frameStep, 1U);
    EXPECT_DOUBLE_EQ(poses.samplesPerSecond, 30.0);
    ASSERT_EQ(poses.objects.size(), 3U);
    // The root and its child move alike; the still object is at rest and stores nothing.
    ASSERT_EQ(poses.objects[0].size(), 101 * kPagePoseFloats);
    EXPECT_EQ(poses.objects[1], poses.objects[0]);
    EXPECT_TRUE(poses.objects[2].empty());
    // A vertex at the output's (1, 2, 3) stands in the page at scale * (p - centre); at frame 60
    // (2 s) the output has it 20 units along x, so the page has it 10 further.
    const std::array<double, 3> vertex{scale * (1 - 4), scale * (2 + 2), scale * (3 - 1)};
    for (const std::size_t sample : {std::size_t{0}, std::size_t{60}, std::size_t{100}}) {
        SCOPED_TRACE(sample);
        const Matrix4f transform =
            objectTransform(scene.motion, 0, static_cast<double>(sample) / 30.0);
        const std::array<double, 3> moved = posed(poses.objects[0], sample, vertex);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            auto expected = static_cast<double>(transform[12 + axis]);
            for (std::size_t k = 0; k < 3; ++k) {
                expected +=
                    static_cast<double>(transform[4 * k + axis]) * static_cast<double>(k + 1);
            }
            EXPECT_NEAR(moved[axis], scale * (expected - centre[axis]), 1e-4);
        }
    }
    EXPECT_NEAR(posed(poses.objects[0], 60, vertex)[0] - vertex[0], scale * 20.0, 1e-4);
}

TEST(PagePoses, AClaimedLengthIsSampledEveryFewFramesWithinTheBound) {
    const Scene scene(slidingScene(2'000'000'000));
    const PagePoses poses = scene.poses({0, 0, 0}, 1.0);
    EXPECT_GT(poses.frameStep, 1U);
    EXPECT_LE(poses.sampleCount * scene.objects.size(), kMostPagePoses);
    EXPECT_DOUBLE_EQ(poses.samplesPerSecond, 30.0 / static_cast<double>(poses.frameStep));
    // The samples still reach the last frame within a step.
    const double covered =
        static_cast<double>(poses.sampleCount - 1) * static_cast<double>(poses.frameStep);
    EXPECT_GT(covered + static_cast<double>(poses.frameStep), 2e9);
    EXPECT_EQ(poses.objects[0].size(), poses.sampleCount * kPagePoseFloats);
}

TEST(PagePoses, AnObjectStandingStillAwayFromItsRestKeepsOnePose) {
    // Held at x = 5 throughout, while its *NODE_TM has it at the origin.
    const std::string tracks = "\t\t*CONTROL_POS_TRACK {\n"
                               "\t\t\t*CONTROL_POS_SAMPLE 0 5 0 0\n"
                               "\t\t}\n";
    const Scene scene(sceneHeader(0, 10) +
                      nodeBlock("*GEOMOBJECT", "Held", "", "", animationBlock("Held", tracks)));
    const PagePoses poses = scene.poses({0, 0, 0}, 1.0);
    ASSERT_EQ(poses.objects[0].size(), kPagePoseFloats);
    EXPECT_NEAR(posed(poses.objects[0], 0, {0, 0, 0})[0], 5.0, 1e-5);
}

} // namespace
} // namespace tessarin::test
