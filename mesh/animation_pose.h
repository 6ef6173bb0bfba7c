// The animation of a scene prepared for evaluation, and the pose of its nodes at a time: the
// rules by which the file's tracks move its nodes (docs/animation.md describes them).
#pragma once

#include "mesh/animation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarin {

// How a prepared track goes from one key to the next.
enum class Interpolation : std::int32_t {
    Sampled = 0, // linear, but a sample left out of the grid holds the one before (see step)
    Linear = 1,  // linear: positions and scales straight, rotations by the shortest arc
    Cubic = 2,   // Hermite for positions and scales, squad for rotations, with ease
};

// The values of a prepared key, by channel: a position x, y, z; a rotation quaternion x, y, z,
// w (column vectors, absolute in the parent's axes); a scale x, y, z then its stretch axis as a
// quaternion x, y, z, w.
constexpr std::size_t motionValueCount(TrackChannel channel) {
    return channel == TrackChannel::Position ? 3 : (channel == TrackChannel::Rotation ? 4 : 7);
}
// The shape of a cubic key: the tangent (or squad control) towards the next key, the one from
// the previous key (4 each; positions and scales use 3), then the ease from it and into it.
inline constexpr std::size_t kMotionShapeCount = 10;

// A prepared track: keys [firstKey, firstKey + keyCount) of the table, their values from
// firstValue on (motionValueCount each) and, for a cubic track, their shapes from firstShape on.
struct MotionTrack {
    Interpolation interpolation = Interpolation::Linear;
    std::int32_t firstKey = 0;
    std::int32_t keyCount = 0;
    std::int32_t firstValue = 0;
    std::int32_t firstShape = -1;
    // The exporter's sampling step in ticks, for a track of samples (0: none known): between two
    // samples further apart than a step the value holds, and moves only over the last step.
    std::int32_t step = 0;
};

// A node prepared: its parent, its tracks by channel (-1: none), and its transform relative to
// its parent at rest split into translation, rotation (quaternion x, y, z, w) and stretch (a 3 by
// 3 matrix, column-major, holding the scale and any shear or mirror), each part standing in for
// a track the node lacks.
struct NodeMotion {
    std::int32_t parent = -1;
    std::array<std::int32_t, 3> tracks{-1, -1, -1};
    std::array<float, 3> translation{};
    std::array<float, 4> rotation{0.0F, 0.0F, 0.0F, 1.0F};
    std::array<float, 9> stretch{1.0F, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 1.0F};
};

// A 4 by 4 matrix, column-major.
using Matrix4f = std::array<float, 16>;

// Everything the pose of a scene's nodes is computed from, as plain arrays (the generated code
// holds the same arrays and computes the same way).
struct MotionTable {
    double ticksPerSecond = 4800.0;
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::vector<NodeMotion> nodes;
    std::vector<MotionTrack> tracks;
    std::vector<std::int32_t> keyTicks;
    std::vector<float> keyValues;
    std::vector<float> keyShapes;
    // By node: the node's axes into the output's world at rest (the Z-up to Y-up turn times its
    // *NODE_TM), its inverse, and whether it has one (where not, the inverse is the identity).
    std::vector<Matrix4f> rest;
    std::vector<Matrix4f> restInverse;
    std::vector<std::uint8_t> restInvertible;
};

// A node's *NODE_TM as its rest in the output: the Z-up to Y-up turn times the transform, the
// node's axes into the output's world axes, column-major (the table's rest, and the transform of
// a unit's object records).
Matrix4f restMatrix(const NodeTransform& transform);

// The table of the scene's nodes and tracks: the rotations made absolute, cubic tangents worked
// out, each node's rest relative to its parent split into parts. Its size is linear in the
// animation's.
MotionTable prepareMotion(const SceneAnimation& animation);

// The node's axes into the output's world axes at that time: the Z-up to Y-up turn times the
// node's world transform, each track held at its end keys outside its span. A node out of range
// gives the identity. Costs a binary search per track of the node and of each of its parents;
// never allocates.
Matrix4f nodeWorld(const MotionTable& table, std::size_t node, double seconds);

// nodeWorld times the inverse of the node's rest: what takes vertices written in their rest
// place (world space, Y up) to where the node has them at that time. The identity for a node
// out of range or whose rest has no inverse.
Matrix4f objectTransform(const MotionTable& table, std::size_t node, double seconds);

// The geometry nodes in file order: entry i is the node of the scene's i-th *GEOMOBJECT.
std::vector<std::int32_t> geometryNodes(const SceneAnimation& animation);

} // namespace tessarin
