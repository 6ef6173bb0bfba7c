// Whether a name can be the drawing function of a generated translation unit.
#pragma once

#include <string_view>

namespace tessarin {

enum class FunctionNameProblem {
    None,
    NotIdentifier, // empty, or not ASCII letters, digits and underscores led by a non-digit
    Keyword,       // a C++ keyword or alternative token, such as int or and
    Reserved,      // holds "__" or starts with "_" and an upper-case letter
    TakenByUnit,   // a name the generated unit declares itself (an array, or main)
};

// Checks a name before it is written into generated source, where anything but a plain free
// identifier would either break the code or put text of the caller's choosing into it.
FunctionNameProblem checkFunctionName(std::string_view name);

} // namespace tessarin
