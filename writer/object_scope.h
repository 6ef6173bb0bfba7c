// The names a unit gives the scopes of a scene's objects, which no object name can make clash
// with the standard library, the GL headers or a macro.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// The namespace that holds one object's data inside the unit's own namespace (the data target):
// "object_" followed by the object's part of its function name (an identifier without "__" or
// a '_' at either end). The standard library, the GL headers and the compilers' predefined
// macros (NULL, SIZE_MAX, CHAR_BIT, errno, stdout, linux, unix, ...) hold no name of that form,
// no keyword has it, and it is never std, so the unit compiles whatever the object is called,
// in every language mode. The other targets need no such name: each of their per-object names
// begins with the unit's name and '_', as no such macro does (unless the unit's name, which its
// user chooses, is itself the start of one, as INT8 is of INT8_MAX).
std::string objectScopeName(std::string_view objectPart);

} // namespace tessarin
