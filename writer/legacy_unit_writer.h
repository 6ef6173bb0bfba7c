// The code of the fixed-function target: fragments and units of the three kinds, for one object
// or a scene, composed whole from the layouts.
#pragma once

#include "mesh/placement.h"
#include "writer/code_form.h"
#include "writer/source_sink.h"

#include <optional>
#include <span>

namespace tessarin {

// One object alone: its layout as a fragment, or with --wrap a unit (its declaration into header
// when not null), ending with the placement's constants when the selection was placed and with
// its material's constants. A scene: a fragment of one block per object, or a unit with a
// function per object and the scene's function, its declarations into header when not null.
void writeLegacyCode(std::span<const DrawnObject> objects, const CodeForm& form,
                     const std::optional<Placement>& placement, SourceSink& code,
                     SourceSink* header);

} // namespace tessarin
