// Reads and writes through a file descriptor, also at offsets. POSIX takes a size_t count; the
// Windows C runtime takes an unsigned int, so a count is cut to a size both take (a read or write
// may do less than asked anyway, and every caller carries on with the rest).
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#endif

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

// Reads count bytes at offset through interruptions and short reads: the bytes read, fewer at
// the end of the file, nullopt when the system refuses. POSIX reads with pread, so several
// threads may read one descriptor at once; Windows has none and moves the descriptor's
// position, so there one thread a descriptor only.
inline std::optional<std::size_t> readFullyAt(int fd, char* into, std::size_t count,
                                              std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
#ifdef _WIN32
        const bool placed = ::_lseeki64(fd, static_cast<__int64>(offset + done), SEEK_SET) >= 0;
        const ssize_t result = placed ? readSome(fd, into + done, count - done) : -1;
#else
        const ssize_t result = ::pread(fd, into + done, transferCount(count - done),
                                       static_cast<off_t>(offset + done));
#endif
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return result < 0 ? std::nullopt : std::optional<std::size_t>(done);
        }
        done += static_cast<std::size_t>(result);
    }
    return done;
}

} // namespace tessarin
