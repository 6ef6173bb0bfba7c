// Work over the elements of a long array shared among a few threads, range by range.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarin {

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
    const int helpers = static_cast<int>(std::min<std::int64_t>(threads, ranges)) - 1;
    std::vector<std::thread> workers;
    try {
        workers.reserve(static_cast<std::size_t>(helpers));
        for (int i = 0; i < helpers; ++i) {
            workers.emplace_back(takeRanges);
        }
    } catch (const std::system_error&) {
        // Fewer threads only make it slower; this one takes what is left.
    }
    takeRanges();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

} // namespace tessarin
