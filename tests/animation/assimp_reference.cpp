// assimp's glTF export of an animated scene read beside our own reading.
#include "tests/animation/assimp_reference.h"

#include "tests/animation/animation_files.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin::test {

namespace fs = std::filesystem;

namespace {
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

} // namespace

// Exports the file with assimp and reads both; empty (with a failure) when that cannot be done.
std::optional<Reference> referenceOf(const std::filesystem::path& file, const TempDir& folder) {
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

} // namespace tessarin::test
