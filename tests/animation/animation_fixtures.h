// Small scene texts for the animation tests: a scene header and node blocks with tracks.
#pragma once

#include <string>
#include <string_view>

namespace tessarin::test {

// The scene's time block: frames 0 to 100 at 30 frames a second, 160 ticks a frame (4800 ticks
// a second), as Max exports.
std::string sceneHeader(int firstFrame = 0, int lastFrame = 100);

// A node block: the keyword (as "*GEOMOBJECT"), name, parent (none when empty), *NODE_TM rows
// (identity with the translation when rows is empty) and the body (tracks inside a
// *TM_ANIMATION, or anything else, given whole).
std::string nodeBlock(std::string_view keyword, std::string_view name, std::string_view parent,
                      std::string_view rows, std::string_view body);

// A *TM_ANIMATION block of the node with the given track blocks.
std::string animationBlock(std::string_view name, std::string_view tracks);

// A scene with every track form: a geometry root with Bezier positions, TCB rotations and TCB
// scales; a helper child with TCB positions, Bezier scales and Bezier rotations; a grandchild
// with linear keys of all three channels; a flat object (its rest has no inverse); a target
// camera and a light with their settings.
std::string everyFormScene();

} // namespace tessarin::test
