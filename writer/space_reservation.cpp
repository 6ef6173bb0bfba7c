// File space reserved ahead of the writes that will fill it, on a thread of its own.
#include "writer/space_reservation.h"

#include <algorithm>
#include <system_error>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tessarin {
namespace {

// One request to the file system: small enough that stop() waits only a few milliseconds.
constexpr std::uint64_t kStepBytes = std::uint64_t{8} << 20;

} // namespace

SpaceReservation::SpaceReservation(int fd, std::uint64_t from, std::uint64_t bytes)
    : fd_(fd), from_(from), reservedEnd_(from) {
#if defined(__linux__)
    if (fd_ < 0 || bytes == 0) {
        return;
    }
    try {
        thread_ = std::thread([this, bytes] { reserve(bytes); });
    } catch (const std::system_error&) {
        // Without the thread nothing is reserved, and the writes allocate as they go.
    }
#else
    static_cast<void>(bytes);
#endif
}

SpaceReservation::~SpaceReservation() {
    stop();
}

void SpaceReservation::stop() {
    stopping_ = true;
    wait();
}

void SpaceReservation::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SpaceReservation::reserve(std::uint64_t bytes) {
#if defined(__linux__)
    const std::uint64_t end = from_ + bytes;
    for (std::uint64_t at = from_; at < end && !stopping_; at += kStepBytes) {
        const std::uint64_t length = std::min(kStepBytes, end - at);
        // KEEP_SIZE: the space lies beyond the end until the writes reach it.
        if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at),
                        static_cast<off_t>(length)) != 0) {
            return;
        }
        reservedEnd_ = at + length;
    }
#else
    static_cast<void>(bytes);
#endif
}

void SpaceReservation::release(std::uint64_t end) {
    stop();
#if defined(__linux__)
    const std::uint64_t reserved = reservedEnd_.load();
    if (reserved > end) {
        // Some file systems free space beyond the end by a hole (tmpfs, xfs), others only by a
        // truncation to the size the file has (ext4); neither changes a byte of the file. One
        // that does neither keeps the space with the file.
        static_cast<void>(::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                                      static_cast<off_t>(end), static_cast<off_t>(reserved - end)));
        static_cast<void>(::ftruncate(fd_, static_cast<off_t>(end)));
        reservedEnd_ = end;
    }
#else
    static_cast<void>(end);
#endif
}

} // namespace tessarin
