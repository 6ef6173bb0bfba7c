// The generated code of a scene's animation: the node table, camera and light settings, the
// prepared tracks as arrays, and node_world and object_transform, which compute what
// nodeWorld and objectTransform (mesh/animation_pose.h) compute.
#pragma once

#include "mesh/animation.h"
#include "mesh/animation_pose.h"
#include "writer/material_constants.h"
#include "writer/source_sink.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tessarin {

// What a unit's animation is written from: the nodes as read (names, cameras, lights), their
// prepared motion, and the node of each of the unit's objects in the unit's order.
struct AnimationSource {
    const SceneAnimation& animation;
    const MotionTable& motion;
    std::span<const std::int32_t> objectNodes;
};

// The standard headers the animation code needs beyond those every unit includes (<cstddef>).
void putAnimationIncludes(SourceSink& sink);

// A data unit's animation, written inside the unit's namespace (C++17, every definition inline):
// node_record, nodes[], node_count, camera_record, cameras[], camera_count, light_record,
// lights[], light_count, start_seconds, end_seconds, node_world(node, seconds, out) and
// object_transform(object, seconds, out), with the arrays and steps they use in a nested
// namespace animation.
void putDataAnimation(SourceSink& sink, const AnimationSource& source);

// A GL unit's animation, every public name following prefix ("scene_" gives scene_nodes,
// scene_node_world, ...): the records' types, for the header (or the unit without one); the
// constants, as style says (inline definitions in the header or the unit; or external
// definitions in the unit and their declarations in the header); the functions' declarations,
// for a header; and their definitions with the arrays they use, in a namespace of their own
// (prefix followed by "animation"), for the unit. Every piece compiles as C++11 except inline
// definitions, which need C++17.
void putGlAnimationTypes(SourceSink& sink, std::string_view prefix);
void putGlAnimationConstants(SourceSink& sink, std::string_view prefix,
                             const AnimationSource& source, ConstantStyle style);
void putGlAnimationDeclarations(SourceSink& sink, std::string_view prefix);
void putGlAnimationFunctions(SourceSink& sink, std::string_view prefix,
                             const AnimationSource& source);

} // namespace tessarin
