// Work over the elements of a long array shared among a few threads, range by range, and the
// starting of those threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarin {

// Starts up to count threads running work and returns those started: a system that refuses a
// thread only makes the work slower, never fail.
template <typename Work> std::vector<std::thread> startThreads(std::size_t count, Work work) {
    std::vector<std::thread> threads;
    try {
        threads.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the others take what is left.
    }
    return threads;
}

inline void joinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Calls work(first, end) for consecutive ranges of elementsPerRange elements covering
// [0, count), on up to threads threads, this one among them; it returns once every range is
// done. The ranges are disjoint, so work that writes only its own range's elements, or adds its
// integer counts up atomically, gives what one pass over [0, count) gives. One thread, or a
// count of one range or less, runs the work here without starting any thread.
template <typename Work>
void forRangesOnThreads(std::int64_t count, int threads, std::int64_t elementsPerRange, Work work) {
    const std::int64_t perRange = std::max<std::int64_t>(elementsPerRange, 1);
    if (threads <= 1 || count <= perRange) {
        if (count > 0) {
            work(std::int64_t{0}, count);
        }
        return;
    }
    std::atomic<std::int64_t> next{0};
    const auto takeRanges = [&] {
        for (std::int64_t first = next.fetch_add(perRange); first < count;
             first = next.fetch_add(perRange)) {
            work(first, std::min(count, first + perRange));
        }
    };
    const auto ranges = (count + perRange - 1) / perRange;
    const auto helpers = static_cast<std::size_t>(std::min<std::int64_t>(threads, ranges) - 1);
    std::vector<std::thread> workers = startThreads(helpers, takeRanges);
    takeRanges();
    joinAll(workers);
}

} // namespace tessarin
