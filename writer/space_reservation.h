// File space reserved ahead of the writes that will fill it, on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tessarin {

// Asks the file system, step by step on a thread of its own, for the space of bytes [from,
// from + bytes) of a file, without changing the file's size. A file system takes most of the
// time of writing a large new file in finding and clearing its space (tmpfs pages, disk
// blocks); reserved while the input is still being read, that work overlaps the reading instead
// of following it, and the writes then only copy. The reservation is a hint: a file system that
// cannot reserve, or has no room left, makes it stop early, and the writes go on as they would
// without it. Linux only; elsewhere nothing is reserved. Never throws.
class SpaceReservation {
public:
    SpaceReservation(int fd, std::uint64_t from, std::uint64_t bytes);
    // Stops reserving; what was reserved beyond the end stays unless release() gave it back.
    ~SpaceReservation();

    SpaceReservation(const SpaceReservation&) = delete;
    SpaceReservation& operator=(const SpaceReservation&) = delete;
    SpaceReservation(SpaceReservation&&) = delete;
    SpaceReservation& operator=(SpaceReservation&&) = delete;

    // Stops reserving after the step under way and waits for the thread.
    void stop();
    // Waits until all the space asked for is reserved, or reserving has stopped short.
    void wait();
    // Stops, then gives back the space reserved beyond end, the file's final size: the space a
    // shorter output than expected does not use.
    void release(std::uint64_t end);

    // The end of the space reserved so far.
    std::uint64_t reservedEnd() const { return reservedEnd_.load(); }

private:
    void reserve(std::uint64_t bytes);

    const int fd_;
    const std::uint64_t from_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> reservedEnd_;
    std::thread thread_;
};

} // namespace tessarin
