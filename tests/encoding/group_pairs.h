// The draw groups of one object of a scene unit, once from its text unit and once from its
// bytes unit: the ranges of corners each group draws and the colour it is drawn in.
#pragma once

#include <cstddef>

namespace tessarin::test {

struct DrawGroups {
    int count;
    const int* first;
    const int* corners;
    const int* submaterial;
    const float (*color)[4];
    std::size_t extent; // the arrays' length, which count must equal
};

template <std::size_t N>
DrawGroups groupsOf(int count, const int (&first)[N], const int (&corners)[N],
                    const int (&submaterial)[N], const float (&color)[N][4]) {
    return {count, first, corners, submaterial, color, N};
}

struct GroupPair {
    const char* label;
    DrawGroups text;
    DrawGroups bytes;
};

} // namespace tessarin::test
