// Text that can be read at any offset, such as a file kept for reading again or parts of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tessarin {

// Bytes of a known size, read at offsets. readAt returns the bytes read (fewer only at the end),
// or nullopt when reading failed; an implementation says whether it may be called from several
// threads at once (concurrentReads).
class RawText {
public:
    RawText() = default;
    RawText(const RawText&) = delete;
    RawText& operator=(const RawText&) = delete;
    virtual ~RawText() = default;

    virtual std::uint64_t size() const = 0;
    virtual std::optional<std::size_t> readAt(std::uint64_t offset, char* into,
                                              std::size_t count) const = 0;
    virtual bool concurrentReads() const = 0;
};

} // namespace tessarin
