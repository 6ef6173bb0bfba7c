// Bounds-safe reads of mesh arrays: an entry outside an array, or of an absent one, reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// Entry index of the array, or a value-initialised (all-zero) record when the array is absent
// or the index lies outside it. Never reads outside the array.
template <typename Record>
Record entryOrZero(const std::optional<std::vector<Record>>& array, std::int64_t index) {
    if (!array || index < 0 || static_cast<std::uint64_t>(index) >= array->size()) {
        return Record{};
    }
    return (*array)[static_cast<std::size_t>(index)];
}

// The number of entries of an array, 0 when it is absent.
template <typename Record> std::size_t entryCount(const std::optional<std::vector<Record>>& array) {
    return array ? array->size() : 0;
}

// The smaller of a count from the file and an array's length; a negative count gives 0.
template <typename Record>
std::size_t boundedCount(std::int32_t count, const std::optional<std::vector<Record>>& array) {
    if (count <= 0) {
        return 0;
    }
    const auto wanted = static_cast<std::size_t>(count);
    const std::size_t available = entryCount(array);
    return wanted < available ? wanted : available;
}

} // namespace tessarin
