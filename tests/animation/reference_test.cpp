// The poses agree with another reader of the same files: assimp exports each animated scene of
// assimp-testmodels to glTF with its animation, and every node both name is compared at many
// times, within 1 % of the model's height in position and 2 degrees in rotation. Where assimp is
// known to read otherwise (docs/animation.md says why), the case is left out and the test shows
// that assimp does differ there, so that the exclusion cannot hide a fault of ours.
#include "reader/animation_reader.h"
#include "tests/animation/animation_files.h"
#include "tests/animation/gltf_scene.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr double kPositionShare = 0.01;
constexpr double kMostDegrees = 2.0;

struct Reference {
    SceneAnimation animation;
    MotionTable motion;
    GltfScene gltf;
    std::map<std::string, std::size_t> gltfNodes; // by name, names held once only
    double height = 0.0;
};

// Exports the file with assimp and reads both; empty (with a failure) when that cannot be done.
std::optional<Reference> referenceOf(const fs::path& file, const TempDir& folder) {
    const fs::path exported = folder / "exported.gltf";
    const ProcessResult run =
        runProgram(TESSARIN_ASSIMP, {"export", file.string(), exported.string(), "-fgltf2"}, "");
    if (run.exitCode != 0) {
        ADD_FAILURE() << "assimp export " << file << ": " << run.standardOutput
                      << run.standardError;
        return std::nullopt;
    }
    std::string error;
    std::optional<GltfScene> gltf = readGltf(exported, error);
    if (!gltf) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    Reference reference{readAnimationFile(file), {}, std::move(*gltf), {}, sceneHeight(file)};
    reference.motion = prepareMotion(reference.animation);
    std::map<std::string, int> uses;
    for (const GltfNode& node : reference.gltf.nodes) {
        ++uses[node.name];
    }
    for (std::size_t i = 0; i < reference.gltf.nodes.size(); ++i) {
        if (uses[reference.gltf.nodes[i].name] == 1) {
            reference.gltfNodes[reference.gltf.nodes[i].name] = i;
        }
    }
    return reference;
}

// How far a track moves from key k to key k + 1: the distance of positions or scales, the angle
// in degrees of rotations.
double moveBetween(const MotionTable& motion, const MotionTrack& track, bool rotation,
                   std::int32_t k) {
    const std::size_t stride = rotation ? 4 : 3;
    const float* a =
        motion.keyValues.data() + track.firstValue + static_cast<std::size_t>(k) * stride;
    const float* b = a + stride;
    if (rotation) {
        double cosine = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            cosine += static_cast<double>(a[i]) * static_cast<double>(b[i]);
        }
        return 2.0 * std::acos(std::min(1.0, std::abs(cosine))) * 180.0 / std::numbers::pi;
    }
    return std::hypot(static_cast<double>(a[0] - b[0]), static_cast<double>(a[1] - b[1]),
                      static_cast<double>(a[2] - b[2]));
}

// True when the time lies inside a gap of a sample track of the node or a parent that moves
// more than a tenth of the tolerances: between two samples more than the sampling step apart,
// where the held sample (our rule) and assimp's straight line from sample to sample part.
bool inSampleGap(const MotionTable& motion, std::size_t node, double seconds, double height) {
    const double ticks = seconds * motion.ticksPerSecond;
    for (auto at = static_cast<std::int32_t>(node); at >= 0;
         at = motion.nodes[static_cast<std::size_t>(at)].parent) {
        const std::array<std::int32_t, 3>& tracks =
            motion.nodes[static_cast<std::size_t>(at)].tracks;
        for (std::size_t channel = 0; channel < 2; ++channel) {
            if (tracks[channel] < 0) {
                continue;
            }
            const MotionTrack& track = motion.tracks[static_cast<std::size_t>(tracks[channel])];
            if (track.interpolation != Interpolation::Sampled || track.step == 0) {
                continue;
            }
            const double most = channel == 1 ? kMostDegrees / 10 : kPositionShare / 10 * height;
            for (std::int32_t k = 0; k + 1 < track.keyCount; ++k) {
                const std::size_t key =
                    static_cast<std::size_t>(track.firstKey) + static_cast<std::size_t>(k);
                const double from = motion.keyTicks[key];
                const double to = motion.keyTicks[key + 1];
                if (to - from > track.step && ticks > from && ticks < to &&
                    moveBetween(motion, track, channel == 1, k) > most) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The times compared: before the start, across the span (on sample times and between them),
// and after the end.
std::vector<double> comparedTimes(const MotionTable& motion) {
    std::vector<double> times = {motion.startSeconds - 1.0, motion.endSeconds + 1.0};
    const double span = motion.endSeconds - motion.startSeconds;
    for (int k = 0; k <= 40; ++k) {
        times.push_back(motion.startSeconds + span * k / 40.0);
        times.push_back(motion.startSeconds + span * (k + 0.37) / 40.0);
    }
    return times;
}

class AssimpReference : public testing::TestWithParam<fs::path> {};
class AssimpTargets : public testing::TestWithParam<fs::path> {};

TEST_P(AssimpReference, EverySharedNodeAgreesAtEveryTime) {
    const TempDir folder;
    const std::optional<Reference> reference = referenceOf(GetParam(), folder);
    ASSERT_TRUE(reference);
    ASSERT_GT(reference->height, 0.0);
    const SceneAnimation& animation = reference->animation;
    std::size_t compared = 0;
    std::size_t inGaps = 0;
    std::size_t sharedNodes = 0;
    double worstShare = 0.0;
    double worstDegrees = 0.0;
    for (std::size_t node = 0; node < animation.nodes.size(); ++node) {
        const Node& ours = animation.nodes[node];
        const auto shared = reference->gltfNodes.find(ours.name);
        // Targets are left out: assimp makes them children of their camera (see below).
        if (shared == reference->gltfNodes.end() || ours.kind == NodeKind::Target) {
            continue;
        }
        ++sharedNodes;
        for (const double seconds : comparedTimes(reference->motion)) {
            if (inSampleGap(reference->motion, node, seconds, reference->height)) {
                ++inGaps;
                continue;
            }
            ++compared;
            const Matrix4d world = widened(nodeWorld(reference->motion, node, seconds));
            const Matrix4d expected = gltfWorld(reference->gltf, shared->second, seconds);
            SCOPED_TRACE(ours.name + " at " + std::to_string(seconds) + " s");
            const double share = translationDistance(world, expected) / reference->height;
            const double degrees = rotationDegrees(world, expected);
            EXPECT_LE(share, kPositionShare);
            EXPECT_LE(degrees, kMostDegrees);
            worstShare = std::max(worstShare, share);
            worstDegrees = std::max(worstDegrees, degrees);
        }
    }
    // Every node that is not a target is in assimp's tree, and at least four in five of its
    // times are compared (the biped has most of its gaps: 11 % of its node times).
    const auto targets = static_cast<std::size_t>(
        std::count_if(animation.nodes.begin(), animation.nodes.end(),
                      [](const Node& node) { return node.kind == NodeKind::Target; }));
    EXPECT_EQ(sharedNodes, animation.nodes.size() - targets);
    EXPECT_GE(compared, 4 * inGaps);
    RecordProperty("compared", std::to_string(compared));
    RecordProperty("inGaps", std::to_string(inGaps));
    RecordProperty("worstPositionShare", std::to_string(worstShare));
    RecordProperty("worstDegrees", std::to_string(worstDegrees));
}

// assimp puts a camera's target under the camera with the difference of their world positions
// as its translation, which the camera's rotation then turns: its target lands elsewhere. Ours
// stays where *NODE_TM puts it and where the camera looks (its -Z axis points at it).
TEST_P(AssimpTargets, AreWhereTheirCameraLooksAndAssimpPutsThemElsewhere) {
    const TempDir folder;
    const std::optional<Reference> reference = referenceOf(GetParam(), folder);
    ASSERT_TRUE(reference);
    const SceneAnimation& animation = reference->animation;
    for (std::size_t node = 0; node < animation.nodes.size(); ++node) {
        if (animation.nodes[node].kind != NodeKind::Target) {
            continue;
        }
        const std::size_t camera = node - 1; // a target follows its camera
        SCOPED_TRACE(animation.nodes[node].name);
        ASSERT_EQ(animation.nodes[camera].kind, NodeKind::Camera);
        for (const double seconds : comparedTimes(reference->motion)) {
            const Matrix4d target = widened(nodeWorld(reference->motion, node, seconds));
            const Matrix4d eye = widened(nodeWorld(reference->motion, camera, seconds));
            const double toTarget[3] = {target[12] - eye[12], target[13] - eye[13],
                                        target[14] - eye[14]};
            const double length = std::hypot(toTarget[0], toTarget[1], toTarget[2]);
            const double axis = std::hypot(eye[8], eye[9], eye[10]);
            const double cosine =
                -(toTarget[0] * eye[8] + toTarget[1] * eye[9] + toTarget[2] * eye[10]) /
                (length * axis);
            EXPECT_GT(cosine, std::cos(0.5 * std::numbers::pi / 180.0)) << seconds << " s";
        }
        const Matrix4d assimp =
            gltfWorld(reference->gltf, reference->gltfNodes.at(animation.nodes[node].name),
                      reference->motion.startSeconds);
        EXPECT_GT(translationDistance(widened(reference->motion.rest[node]), assimp),
                  0.1 * reference->height);
    }
}

std::string fileName(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

std::vector<fs::path> filesWithTargets() {
    std::vector<fs::path> files;
    for (const fs::path& file : animatedSceneFiles()) {
        const SceneAnimation animation = readAnimationFile(file);
        if (std::any_of(animation.nodes.begin(), animation.nodes.end(),
                        [](const Node& node) { return node.kind == NodeKind::Target; })) {
            files.push_back(file);
        }
    }
    return files;
}

// The seven animated scenes of assimp-testmodels (the examples hold no animation), and the four
// of them with a target camera.
INSTANTIATE_TEST_SUITE_P(AnimatedScenes, AssimpReference, testing::ValuesIn(animatedSceneFiles()),
                         fileName);
INSTANTIATE_TEST_SUITE_P(TargetCameras, AssimpTargets, testing::ValuesIn(filesWithTargets()),
                         fileName);

TEST(AssimpReferenceFiles, AreTheSevenAnimatedScenesFourWithTargets) {
    EXPECT_EQ(animatedSceneFiles().size(), 7U);
    EXPECT_EQ(filesWithTargets().size(), 4U);
}

} // namespace
} // namespace tessarin::test
