// The viewer page's sampled poses: objectTransform at every frame, in the page's frame.
#include "writer/page_poses.h"

#include <algorithm>
#include <cstdint>

namespace tessarin {
namespace {

// The pose in the page's frame, where a point p of the output stands at scale * (p - centre):
// for the output's transform [R | t] that is [R | scale * (R centre + t - centre)].
std::array<float, kPagePoseFloats>
pageFramePose(const Matrix4f& transform, const std::array<double, 3>& centre, double scale) {
    std::array<float, kPagePoseFloats> pose{};
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            pose[3 * column + row] = transform[4 * column + row];
        }
    }
    for (std::size_t row = 0; row < 3; ++row) {
        double moved = static_cast<double>(transform[12 + row]) - centre[row];
        for (std::size_t column = 0; column < 3; ++column) {
            moved += static_cast<double>(transform[4 * column + row]) * centre[column];
        }
        pose[9 + row] = static_cast<float>(scale * moved);
    }
    return pose;
}

constexpr std::array<float, kPagePoseFloats> kRestPose{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Keeps one pose where every sample is the first; none where that one is the rest.
void dropStillPoses(std::vector<float>& poses) {
    const auto first = poses.begin();
    for (auto at = first + kPagePoseFloats; at != poses.end(); at += kPagePoseFloats) {
        if (!std::equal(first, first + kPagePoseFloats, at)) {
            return;
        }
    }
    poses.resize(kPagePoseFloats);
    if (std::equal(kRestPose.begin(), kRestPose.end(), poses.begin())) {
        poses.clear();
    }
}

} // namespace

PagePoses samplePagePoses(std::span<const DrawnObject> objects, const UnitAnimation& animation,
                          const std::array<double, 3>& centre, double scale) {
    const SceneTime& time = animation.nodes.time;
    PagePoses poses;
    poses.startSeconds = animation.motion.startSeconds;
    poses.endSeconds = animation.motion.endSeconds;
    const std::uint64_t frames =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::int64_t{time.lastFrame} -
                                                                 std::int64_t{time.firstFrame})) +
        1;
    const std::uint64_t mostSamples =
        std::max<std::uint64_t>(1, kMostPagePoses / std::max<std::size_t>(1, objects.size()));
    poses.frameStep = static_cast<std::size_t>((frames + mostSamples - 1) / mostSamples);
    poses.sampleCount = static_cast<std::size_t>((frames - 1) / poses.frameStep + 1);
    poses.samplesPerSecond =
        static_cast<double>(std::max(1, time.frameSpeed)) / static_cast<double>(poses.frameStep);
    poses.objects.resize(objects.size());
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const std::int32_t node = objects[k].node;
        if (node < 0) {
            continue;
        }
        std::vector<float>& sampled = poses.objects[k];
        sampled.reserve(poses.sampleCount * kPagePoseFloats);
        for (std::size_t s = 0; s < poses.sampleCount; ++s) {
            const double seconds =
                poses.startSeconds + static_cast<double>(s) / poses.samplesPerSecond;
            const std::array<float, kPagePoseFloats> pose = pageFramePose(
                objectTransform(animation.motion, static_cast<std::size_t>(node), seconds), centre,
                scale);
            sampled.insert(sampled.end(), pose.begin(), pose.end());
        }
        dropStillPoses(sampled);
    }
    return poses;
}

} // namespace tessarin
