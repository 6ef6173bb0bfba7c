// The poses agree with another reader of the same files: assimp exports each animated scene of
// assimp-testmodels to glTF with its animation, and every node both name is compared at many
// times, within 1 % of the model's height in position and 2 degrees in rotation. Where assimp is
// known to read otherwise (docs/animation.md says why), the case is left out and the test shows
// that assimp does differ there, so that the exclusion cannot hide a fault of ours.
#include "reader/animation_reader.h"
#include "tests/animation/animation_files.h"
#include "tests/animation/assimp_reference.h"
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
