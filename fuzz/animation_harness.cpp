// Checks the animation reader's properties on one input.
#include "fuzz/animation_harness.h"

#include "mesh/animation_pose.h"
#include "reader/animation_reader.h"
#include "writer/animation_code.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarin {
namespace {

// Caps the posing loop at 64 nodes with three times each, so one input costs at most 192 pairs of
// matrices however many nodes it names.
constexpr std::size_t kPosedNodes = 64;

// True for an empty list; a NaN or either infinity makes it false.
bool finite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

std::string trackFault(const SceneAnimation& animation) {
    for (const Track& track : animation.tracks) {
        // The bounds come first because the loop below indexes keyTicks by them: firstKey 4 with
        // keyCount 3 needs at least 7 ticks. A track without keys fails here too.
        if (track.keyCount == 0 || track.firstKey + track.keyCount > animation.keyTicks.size() ||
            track.firstNumber + track.keyCount * keyNumberCount(track.channel, track.form) >
                animation.keyNumbers.size()) {
            return "a track outside its arrays";
        }
        for (std::size_t k = 1; k < track.keyCount; ++k) {
            // Equal neighbours fail as well as falling ones, so no two keys of a track share a
            // tick.
            if (animation.keyTicks[track.firstKey + k - 1] >=
                animation.keyTicks[track.firstKey + k]) {
                return "keys not in rising time order";
            }
        }
    }
    // Covers the whole array, including numbers that no track refers to.
    return finite(animation.keyNumbers) ? "" : "a key number beyond the float range";
}

std::string nodeFault(const SceneAnimation& animation) {
    const std::size_t count = animation.nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Node& node = animation.nodes[i];
        std::size_t steps = 0;
        // A negative parent ends the walk. The range test in the body runs before the loop step
        // uses the index to fetch the next parent.
        for (std::int32_t at = node.parent; at >= 0;
             at = animation.nodes[static_cast<std::size_t>(at)].parent) {
            // Without a ring, a walk among 3 nodes meets at most 2 parents, so a step count above
            // the node count proves that a node repeats.
            if (static_cast<std::size_t>(at) >= count || ++steps > count) {
                return "a parent out of range or a ring of parents";
            }
        }
        for (const std::int32_t track : node.tracks) {
            if (track >= static_cast<std::int32_t>(animation.tracks.size())) {
                return "a node's track out of range";
            }
        }
        for (const Vec3f& row : node.rest.rows) {
            if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z)) {
                return "a rest beyond the float range";
            }
        }
    }
    return "";
}

// Numbers whose products stay far inside the float range.
bool moderate(const SceneAnimation& animation) {
    // A NaN compares false and so counts as not small. Two numbers under the limit multiply to
    // less than 1e12, against a float maximum near 3.4e38.
    const auto small = [](float v) { return std::abs(v) < 1e6F; };
    for (const Node& node : animation.nodes) {
        for (const Vec3f& row : node.rest.rows) {
            if (!small(row.x) || !small(row.y) || !small(row.z)) {
                return false;
            }
        }
    }
    return std::all_of(animation.keyNumbers.begin(), animation.keyNumbers.end(), small);
}

std::string codeOf(const SceneAnimation& animation, const MotionTable& motion) {
    std::string code;
    SourceSink sink(code);
    const std::vector<std::int32_t> objects = geometryNodes(animation);
    // The motion comes from the caller, so that the text of two separate preparations can be
    // compared.
    putDataAnimation(sink, {animation, motion, objects});
    sink.finish();
    return code;
}

} // namespace

std::string findAnimationFault(std::string_view bytes) {
    const SceneAnimation animation = readAnimation(bytes);
    std::string fault = trackFault(animation);
    if (fault.empty()) {
        fault = nodeFault(animation);
    }
    // Preparing and posing start only once the indices and parent walks have passed.
    if (!fault.empty()) {
        return fault;
    }
    const MotionTable motion = prepareMotion(animation);
    if (!finite(motion.keyValues) || !finite(motion.keyShapes)) {
        return "a prepared number beyond the float range";
    }
    // Larger numbers may overflow when multiplied, so their poses are still computed but not
    // judged.
    const bool checkFinite = moderate(animation);
    const std::size_t posed = std::min(animation.nodes.size(), kPosedNodes);
    for (std::size_t node = 0; node < posed; ++node) {
        // One time lies a second before the start, one is fixed whatever the motion's range, and
        // one is exactly its end.
        for (const double seconds : {motion.startSeconds - 1.0, 0.5, motion.endSeconds}) {
            const Matrix4f world = nodeWorld(motion, node, seconds);
            const Matrix4f moved = objectTransform(motion, node, seconds);
            const auto isFinite = [](float v) { return std::isfinite(v); };
            if (checkFinite && !(std::all_of(world.begin(), world.end(), isFinite) &&
                                 std::all_of(moved.begin(), moved.end(), isFinite))) {
                return "a pose beyond the float range from moderate numbers";
            }
        }
    }
    // Preparing and writing again gives the same bytes.
    const std::string code = codeOf(animation, motion);
    // Empty code is reported with the same message as a difference.
    if (code.empty() || code != codeOf(animation, prepareMotion(animation))) {
        return "the code differs between two preparations";
    }
    return "";
}

} // namespace tessarin
