// What the proof of the byte encoding needs around the units it includes: the headers every unit
// includes (so that a unit included inside a namespace of its own adds only its own code there),
// and the arrays of a unit, found by name whether the unit declares them or not.
#pragma once

#include <GL/gl.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <limits>

namespace tessarin::test {

// One array of a unit: its bytes, or none when the unit declares no array of that name.
struct ArrayBytes {
    const char* name;
    const void* data;
    std::size_t size;
    std::size_t elementSize;
};

// The arrays of one fixed-function unit (or of one object of a scene unit), and its function.
struct UnitArrays {
    const char* label;
    void (*draw)();
    ArrayBytes arrays[6];
};

namespace probe {

// The names of the fixed-function arrays, each standing for no array. Seen through a
// using-directive from a unit's namespace, each is found only where the unit declares none.
struct Absent {};
inline constexpr Absent Farray{}, Varray{}, Narray{}, VNarray{}, TCarray{}, Carray{};

template <typename T, std::size_t N> ArrayBytes exported(const char* name, const T (&array)[N]) {
    return {name, array, sizeof array, sizeof(T)};
}

inline ArrayBytes exported(const char* name, Absent /*unused*/) {
    return {name, nullptr, 0, 0};
}

} // namespace probe

} // namespace tessarin::test

// The arrays Farray, Varray, ... as the unit's namespace sees them.
#define TESSARIN_UNIT_ARRAYS                                                                       \
    {                                                                                              \
        tessarin::test::probe::exported("Farray", Farray),                                         \
            tessarin::test::probe::exported("Varray", Varray),                                     \
            tessarin::test::probe::exported("Narray", Narray),                                     \
            tessarin::test::probe::exported("VNarray", VNarray),                                   \
            tessarin::test::probe::exported("TCarray", TCarray),                                   \
            tessarin::test::probe::exported("Carray", Carray)                                      \
    }
