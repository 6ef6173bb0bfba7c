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

// The identifier of each object, in their order (see numberedIdentifiers): the same in every
// target and for every unit name, so that --list can show it, kept free of every name any target
// makes of its objects and of itself. With a unit name, an identifier whose function would not be
// a usable name is numbered on (a name such as char8 with an object "t" would make a keyword).
std::vector<std::string> objectIdentifiers(std::span<const std::string> objectNames,
                                           std::string_view wrapName = {});

// The name of an object's function in the unit wrapName: wrapName, '_' and the identifier ('_'
// left out after a unit name that ends in one, so that no "__" is made).
std::string objectFunctionName(std::string_view wrapName, std::string_view identifier);

// The identifiers of the objects of the form, and the functions a scene unit draws them with.
std::vector<std::string> objectIdentifiers(std::span<const DrawnObject> objects,
                                           const CodeForm& form);
std::vector<std::string> objectFunctionNames(std::span<const DrawnObject> objects,
                                             const CodeForm& form);

} // namespace tessarin
