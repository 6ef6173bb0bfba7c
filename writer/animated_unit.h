// The pieces an animated unit (--animation) adds to its target's unit: the nodes, their poses and
// NAME_draw_at, which draws every object of the unit's table posed at a time.
#pragma once

#include "writer/animation_code.h"
#include "writer/buffer_pieces.h"
#include "writer/code_form.h"
#include "writer/shader_source.h"
#include "writer/source_sink.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessarin {

// The node of each object in the unit's order (-1: none), which object_transform indexes.
std::vector<std::int32_t> objectNodesOf(std::span<const DrawnObject> objects);
std::vector<std::int32_t> meshNodesOf(std::span<const UnitMesh> meshes);

// What the unit's animation is written from, objectNodes being its objects' nodes; empty for a
// unit without --animation.
std::optional<AnimationSource> animationSourceOf(const CodeForm& form,
                                                 std::span<const std::int32_t> objectNodes);

// The names of the unit's object table that NAME_draw_at walks: the records' array and count.
struct DrawnTable {
    std::string_view objects;
    std::string_view objectCount;
};

// A fixed-function unit's animation (C++11): for its header, the record types, the constants'
// and functions' declarations and NAME_draw_at's; for the unit, at its end, what the header
// holds when there is none, the constants' definitions, the functions and NAME_draw_at, which
// draws each object between glPushMatrix and glPopMatrix with its transform multiplied on.
void putLegacyAnimationDeclarations(SourceSink& header, std::string_view wrapName);
void putLegacyAnimation(SourceSink& unit, bool withHeader, std::string_view wrapName,
                        const AnimationSource& source, const DrawnTable& table);

// A GL unit's animation (C++17): its declarations where the unit's declarations go (the record
// types, the constants as inline definitions, the functions' declarations; a header first
// includes the API's GL header, for GLint), and its functions at the unit's end with
// NAME_draw_at(seconds, model_location), which writes each object's transform to the mat4
// uniform at model_location (-1: none) before drawing it.
void putGlAnimationPart(SourceSink& declarations, bool header, const GlApi& api,
                        std::string_view wrapName, const AnimationSource& source);
void putGlAnimationEnd(SourceSink& unit, std::string_view wrapName, const AnimationSource& source,
                       const DrawnTable& table);

} // namespace tessarin
