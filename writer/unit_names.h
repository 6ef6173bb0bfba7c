// The names a unit gives its objects and the names it keeps for itself, so that no two of them
// clash in any target.
#pragma once

#include "writer/code_form.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// The record type of a fixed-function or GL unit's material constants.
std::string legacyMaterialRecordName(std::string_view wrapName);

// True when any of the objects is drawn with its material.
bool anyMaterial(std::span<const DrawnObject> objects);

// The functions a scene unit draws its objects with, in their order: wrapName followed by each
// object's part (see sceneFunctionNames), kept free of the names the form's target makes of
// them and of the unit's own names (its release function, object list, material record).
std::vector<std::string> objectFunctionNames(std::span<const DrawnObject> objects,
                                             const CodeForm& form);

} // namespace tessarin
