// The units the tests' build made of models with options (gl_option_units.inc), for the tests
// that draw them.
#pragma once

#include "tests/gl/gl_drawing.h"

#include <ostream>
#include <string_view>

namespace tessarin::test {

// A unit made with options, the model of the table it was made of, and where it is drawn.
struct OptionUnit {
    const char* model;
    int kind;
    const char* options;
    HostDrawing unit;
};

inline constexpr OptionUnit kOptionUnits[] = {
#include "gl_option_units.inc"
};

inline void PrintTo(const OptionUnit& row, std::ostream* out) {
    *out << row.model << " kind " << row.kind << " " << row.options;
}

// The unit of the model made in the kind with exactly these options, or nullptr.
inline const OptionUnit* findOptionUnit(std::string_view model, int kind,
                                        std::string_view options) {
    for (const OptionUnit& row : kOptionUnits) {
        if (row.model == model && row.kind == kind && row.options == options) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace tessarin::test
