// Bounds-checked reads of the mesh arrays: an entry outside an array, or of an absent array,
// reads as a zero record. Every reader of a finished mesh goes through these, so a file's counts
// and indices can never make a later step read outside an array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// Entry index of entries, or a value-initialised (all-zero) record when index lies outside the
// array, negative included.
template <typename Record>
Record entryOrZero(const std::vector<Record>& entries, std::int64_t index) {
    if (index >= 0 && static_cast<std::uint64_t>(index) < entries.size()) {
        return entries[static_cast<std::size_t>(index)];
    }
    return Record{};
}

// The same for an array that may be absent: an absent array reads as zeros throughout.
template <typename Record>
Record entryOrZero(const std::optional<std::vector<Record>>& array, std::int64_t index) {
    return array ? entryOrZero(*array, index) : Record{};
}

// The number of entries of an array, 0 when it is absent.
template <typename Record> std::size_t entryCount(const std::optional<std::vector<Record>>& array) {
    return array ? array->size() : 0;
}

// The number of elements a count asks for: a negative count asks for none.
inline std::int64_t elementCount(std::int32_t count) {
    return count < 0 ? 0 : count;
}

// The smaller of a count from the file and an array's length; a negative count gives 0.
template <typename Record>
std::size_t boundedCount(std::int32_t count, const std::optional<std::vector<Record>>& array) {
    const auto wanted = static_cast<std::uint64_t>(elementCount(count));
    const std::size_t available = entryCount(array);
    return wanted < available ? static_cast<std::size_t>(wanted) : available;
}

// Corners a, b and c of a face, texture face or corner normals, as corner 0, 1 and 2.
inline constexpr int kCornersPerFace = 3;

template <typename Triple> auto cornerOf(const Triple& triple, int corner) {
    return corner == 0 ? triple.a : corner == 1 ? triple.b : triple.c;
}

} // namespace tessarin
