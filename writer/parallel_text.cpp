// Long runs of array elements formatted by several threads, range by range, and stored in order.
#include "writer/parallel_text.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarin {
namespace {

// A range's text is about this size: large enough that handing it over costs nothing, small
// enough that the texts held at once stay within a few MiB a thread.
constexpr std::size_t kRangeTextBytes = std::size_t{256} * 1024;
// Ranges a thread may have finished ahead of the one being stored.
constexpr std::size_t kRangesAheadPerThread = 2;

class RangeQueue {
public:
    RangeQueue(std::int64_t ranges, std::size_t window)
        : ranges_(ranges), texts_(window), ready_(window, false) {}

    // The next range to format, once its slot is free; -1 when none is left.
    std::int64_t take() {
        std::unique_lock lock(mutex_);
        if (next_ >= ranges_) {
            return -1;
        }
        const std::int64_t range = next_++;
        if (range >= stored_ + window()) {
            ++waitingForSlots_;
            slotFree_.wait(lock, [&] { return range < stored_ + window(); });
            --waitingForSlots_;
        }
        return range;
    }

    // Hands over a range's text; text gets the slot's old storage back, emptied.
    void finish(std::int64_t range, std::string& text) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            const std::size_t slot = slotOf(range);
            texts_[slot].swap(text);
            ready_[slot] = true;
            wake = awaited_ == range;
        }
        text.clear();
        // Only the range being waited for wakes the storing thread.
        if (wake) {
            textReady_.notify_one();
        }
    }

    // Waits for the range's text, lets store write it, then frees the slot.
    template <typename Store> void storeInOrder(std::int64_t range, Store store) {
        const std::size_t slot = slotOf(range);
        {
            std::unique_lock lock(mutex_);
            awaited_ = range;
            textReady_.wait(lock, [&] { return ready_[slot]; });
            awaited_ = -1;
        }
        // The slot is this thread's until it is marked free again.
        store(texts_[slot]);
        texts_[slot].clear();
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            ready_[slot] = false;
            stored_ = range + 1;
            wake = waitingForSlots_ > 0;
        }
        if (wake) {
            slotFree_.notify_all();
        }
    }

private:
    std::int64_t window() const { return static_cast<std::int64_t>(texts_.size()); }
    std::size_t slotOf(std::int64_t range) const {
        return static_cast<std::size_t>(range % window());
    }

    std::mutex mutex_;
    std::condition_variable slotFree_;
    std::condition_variable textReady_;
    const std::int64_t ranges_;
    std::int64_t next_ = 0;
    std::int64_t stored_ = 0;
    std::int64_t awaited_ = -1; // the range the storing thread waits for
    int waitingForSlots_ = 0;   // formatting threads waiting for a free slot
    std::vector<std::string> texts_;
    std::vector<bool> ready_;
};

void formatRanges(const SourceSink& sink, std::int64_t count, std::int64_t perRange,
                  RangeQueue& queue, const RangeWriter& putRange) {
    std::string text;
    SourceSink part(text, sink.realTextPath());
    if (sink.storesLineFeeds()) {
        part.useLineFeeds();
    }
    for (std::int64_t range = queue.take(); range >= 0; range = queue.take()) {
        const std::int64_t first = range * perRange;
        putRange(part, first, std::min(count, first + perRange));
        part.finish();
        queue.finish(range, text);
    }
}

} // namespace

void putInRanges(SourceSink& sink, std::int64_t count, const TextJobs& jobs,
                 std::size_t bytesPerElement, const RangeWriter& putRange) {
    const std::int64_t perRange =
        jobs.elementsPerRange > 0
            ? jobs.elementsPerRange
            : std::max<std::int64_t>(
                  1, static_cast<std::int64_t>(kRangeTextBytes /
                                               std::max<std::size_t>(bytesPerElement, 1)));
    if (!jobs.parallel() || count <= perRange) {
        putRange(sink, 0, count);
        return;
    }
    const std::int64_t ranges = (count + perRange - 1) / perRange;
    const auto threads = static_cast<std::size_t>(std::min<std::int64_t>(jobs.threads, ranges));
    RangeQueue queue(ranges, threads * kRangesAheadPerThread);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    try {
        for (std::size_t i = 0; i < threads; ++i) {
            workers.emplace_back([&] { formatRanges(sink, count, perRange, queue, putRange); });
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for only make it slower; none at all, the plain path.
        if (workers.empty()) {
            putRange(sink, 0, count);
            return;
        }
    }
    for (std::int64_t range = 0; range < ranges; ++range) {
        queue.storeInOrder(range, [&](const std::string& text) { sink.putStored(text); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

} // namespace tessarin
