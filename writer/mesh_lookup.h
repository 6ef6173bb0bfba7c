// Bounds-checked reads of mesh arrays for the writers: outside an array reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarin {

// Entry index of entries, or a zero record when index lies outside the array (negative
// included). A mesh may carry counts larger than its arrays and indices beyond them; the
// writers print such entries as zeros instead of reading outside.
template <typename Record>
Record entryOrZero(const std::vector<Record>& entries, std::int64_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < entries.size()) {
        return entries[static_cast<std::size_t>(index)];
    }
    return Record{};
}

// Corners a, b and c of a face, texture face or corner normals, as corner 0, 1 and 2.
inline constexpr int kCornersPerFace = 3;

template <typename Triple> auto cornerOf(const Triple& triple, int corner) {
    return corner == 0 ? triple.a : corner == 1 ? triple.b : triple.c;
}

// The number of elements a count asks for: a negative count asks for none.
inline std::int64_t elementCount(std::int32_t count) {
    return count < 0 ? 0 : count;
}

} // namespace tessarin
