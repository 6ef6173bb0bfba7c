// assimp's glTF export of an animated scene as the reference its poses are held to: the
// export read beside our own reading, and the times and nodes compared.
#pragma once

#include "mesh/animation.h"
#include "mesh/animation_pose.h"
#include "tests/animation/gltf_scene.h"
#include "tests/support/temp_dir.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessarin::test {

// The bounds the poses keep to: a share of the model's height in position, degrees in rotation.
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
std::optional<Reference> referenceOf(const std::filesystem::path& file, const TempDir& folder);

// True when the time lies inside a gap of a sample track of the node or a parent that moves
// more than a tenth of the tolerances: between two samples more than the sampling step apart,
// where the held sample (our rule) and assimp's straight line from sample to sample part.
bool inSampleGap(const MotionTable& motion, std::size_t node, double seconds, double height);

// The times compared: before the start, across the span (on sample times and between them),
// and after the end.
std::vector<double> comparedTimes(const MotionTable& motion);

} // namespace tessarin::test
