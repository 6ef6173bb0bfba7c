// The node hierarchy of a scene and its animation as the file gives them: nodes, their tracks of
// keys, the scene's time settings, and what reading them met.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarin {

// What a node is: the object block it comes from, or the target of a camera or light (the second
// *NODE_TM of a target camera or light, a node of its own with its own *TM_ANIMATION).
enum class NodeKind : std::uint8_t { Geometry, Helper, Camera, Light, Shape, Target };

// *CAMERA_SETTINGS at the first frame: the field of view in radians, the near and far planes.
struct CameraSettings {
    float fieldOfView = 0.0F;
    float nearPlane = 0.0F;
    float farPlane = 0.0F;
};

// *LIGHT_SETTINGS at the first frame: colour r, g, b and intensity.
struct LightSettings {
    Vec3f color{1.0F, 1.0F, 1.0F};
    float intensity = 1.0F;
};

// The three tracks a node may have, and the four ways the file gives one.
enum class TrackChannel : std::uint8_t { Position, Rotation, Scale };
enum class TrackForm : std::uint8_t {
    Samples, // *CONTROL_*_SAMPLE on the exporter's grid of frames, linear between them
    Linear,  // *CONTROL_*_KEY of a *_LINEAR block
    Bezier,  // *CONTROL_BEZIER_*_KEY, with in and out tangents
    Tcb,     // *CONTROL_TCB_*_KEY, with tension, continuity, bias and ease
};

// The numbers of one key line after its time, in the file's order: the value (a position or
// scale x, y, z; a rotation axis x, y, z and angle in radians; a scale's stretch axis x, y, z and
// angle after its x, y, z), then for Bezier keys the in and out tangents (x, y, z each), for TCB
// keys tension, continuity, bias, ease in and ease out.
constexpr std::size_t keyValueCount(TrackChannel channel) {
    return channel == TrackChannel::Position ? 3 : (channel == TrackChannel::Rotation ? 4 : 7);
}
constexpr std::size_t keyNumberCount(TrackChannel channel, TrackForm form) {
    return keyValueCount(channel) +
           (form == TrackForm::Bezier ? 6 : (form == TrackForm::Tcb ? 5 : 0));
}

// A track's keys are keys [firstKey, firstKey + keyCount) of the animation, in strictly rising
// time order, each with keyNumberCount(channel, form) numbers from firstNumber on.
struct Track {
    TrackChannel channel = TrackChannel::Position;
    TrackForm form = TrackForm::Samples;
    std::size_t firstKey = 0;
    std::size_t keyCount = 0;
    std::size_t firstNumber = 0;
};

// A node: one object block (or a target) in file order.
struct Node {
    std::string name; // *NODE_NAME, UTF-8, quotes removed
    NodeKind kind = NodeKind::Geometry;
    std::int32_t parent = -1;   // index into the nodes by *NODE_PARENT, or -1
    NodeTransform rest;         // *NODE_TM: the node's world transform at the first frame
    std::uint64_t textOffset{}; // where the node's keyword (of its object) begins in the text
    // The node's tracks by channel (indices into the tracks), -1 where it has none.
    std::array<std::int32_t, 3> tracks{-1, -1, -1};

    std::int32_t track(TrackChannel channel) const {
        return tracks[static_cast<std::size_t>(channel)];
    }
};

// The settings of a camera or light node (the first *CAMERA_SETTINGS or *LIGHT_SETTINGS of its
// block).
struct CameraNode {
    std::size_t node = 0;
    CameraSettings settings;
};
struct LightNode {
    std::size_t node = 0;
    LightSettings settings;
};

// The scene's time: frames from *SCENE_FIRSTFRAME to *SCENE_LASTFRAME at *SCENE_FRAMESPEED frames
// a second, *SCENE_TICKSPERFRAME ticks a frame (the unit of every key's time).
struct SceneTime {
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 100;
    std::int32_t frameSpeed = 30;
    std::int32_t ticksPerFrame = 160;

    double ticksPerSecond() const {
        return static_cast<double>(frameSpeed) * static_cast<double>(ticksPerFrame);
    }
    double startSeconds() const {
        return static_cast<double>(firstFrame) / static_cast<double>(frameSpeed);
    }
    double endSeconds() const {
        return static_cast<double>(lastFrame) / static_cast<double>(frameSpeed);
    }
};

// What reading the nodes and tracks met where the file breaks their rules; the result is sound
// all the same (see each kind for what was made of it). Repeats of one kind at one node are
// counted in one warning.
enum class AnimationWarningKind : std::uint8_t {
    KeysOutOfOrder,   // keys put in time order; of keys at one time the last one counts
    KeyCutShort,      // a key line with fewer numbers than its form has: left out
    NonFiniteValue,   // a number beyond the float range: the key left out, a *NODE_TM taken as
                      // the identity, camera or light settings as their defaults
    UnknownTrackForm, // a *CONTROL_ block of a form not read, or a key of another form: skipped
    RepeatedTrack,    // a second track of one channel for a node: the first one counts
    UnknownParent,    // *NODE_PARENT names no node: the node has no parent
    ParentCycle,      // the parents lead back to the node: its parent is dropped
    UnknownAnimation, // *TM_ANIMATION outside an object block: skipped
    BadTimeSettings,  // a frame speed or ticks per frame below 1, or a last frame before the
                      // first: the default (30, 160) or the first frame taken instead
};

struct AnimationWarning {
    AnimationWarningKind kind = AnimationWarningKind::KeysOutOfOrder;
    std::string node; // the node's name, empty for the scene's time
    std::int64_t count = 1;
};

// Everything read of a scene's hierarchy and animation.
struct SceneAnimation {
    SceneTime time;
    std::vector<Node> nodes;
    std::vector<CameraNode> cameras; // in file order
    std::vector<LightNode> lights;   // in file order
    std::vector<Track> tracks;
    std::vector<std::int32_t> keyTicks;
    std::vector<float> keyNumbers;
    std::vector<AnimationWarning> warnings;
    bool readFailed = false; // the stored text could not be read to its end

    bool animated() const { return !tracks.empty(); }
};

} // namespace tessarin
