// Reads the node hierarchy and the animation of an ASE scene: every object block's node, its
// *NODE_TM and *NODE_PARENT, camera and light settings, and the tracks of its *TM_ANIMATION.
#pragma once

#include "mesh/animation.h"
#include "reader/raw_text.h"

#include <string>
#include <string_view>

namespace tessarin {

// The nodes of every *GEOMOBJECT, *HELPEROBJECT, *CAMERAOBJECT, *LIGHTOBJECT and *SHAPEOBJECT in
// file order (each keyword begins a node, as the scene reader begins an object at each
// *GEOMOBJECT, so the geometry nodes are its objects in the same order), a camera's or light's
// target right after it, with the scene's time settings. The text is read where it is stored, a
// window at a time; what memory the result takes is bounded by the text's size, whatever counts
// or times it claims. Never fails: input that breaks the rules gives warnings (see
// AnimationWarningKind) and a result that is sound (keys in rising time order, parents that lead
// to a root, finite numbers).
SceneAnimation readAnimation(const RawText& text);
SceneAnimation readAnimation(std::string_view text);

// One line of English for a warning, without the file's name: "node 'Bip01': 3 keys out of time
// order, put in order".
std::string describeAnimationWarning(const AnimationWarning& warning);

} // namespace tessarin
