// Reads and writes through a file descriptor. POSIX takes a size_t count; the Windows C runtime
// takes an unsigned int, so a count is cut to a size both take (a read or write may do less
// than asked anyway, and every caller carries on with the rest).
#pragma once

#include <algorithm>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

namespace tessarin {

// The most one call moves: 1 GiB.
inline constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

#ifdef _WIN32
using TransferCount = unsigned int;
#else
using TransferCount = std::size_t;
#endif

inline TransferCount transferCount(std::size_t wanted) {
    return static_cast<TransferCount>(std::min(wanted, kLargestTransfer));
}

// read(2): the bytes read, 0 at the end, -1 with errno set.
inline ssize_t readSome(int fd, void* into, std::size_t capacity) {
    return ::read(fd, into, transferCount(capacity));
}

// write(2): the bytes written, or -1 with errno set.
inline ssize_t writeSome(int fd, const void* bytes, std::size_t size) {
    return ::write(fd, bytes, transferCount(size));
}

} // namespace tessarin
