// Long runs of array elements formatted by several threads, range by range, and stored in order.
#include "writer/parallel_text.h"

#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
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

// Ranges whose texts go straight into the file at their places, each by the thread that made
// it: a range's place is known once every range before it has been formatted.
class PlacedRanges {
public:
    PlacedRanges(std::int64_t ranges, std::uint64_t start)
        : ranges_(ranges), offsets_(static_cast<std::size_t>(ranges) + 1, 0) {
        offsets_[0] = start;
    }

    std::int64_t take() {
        std::lock_guard lock(mutex_);
        return next_ < ranges_ ? next_++ : -1;
    }

    // Notes the range's size and waits for its place.
    std::uint64_t place(std::int64_t range, std::size_t size) {
        std::unique_lock lock(mutex_);
        sizes_.emplace(range, size);
        bool advanced = false;
        for (auto known = sizes_.find(placed_); known != sizes_.end();
             known = sizes_.find(placed_)) {
            const auto at = static_cast<std::size_t>(placed_);
            offsets_[at + 1] = offsets_[at] + known->second;
            sizes_.erase(known);
            ++placed_;
            advanced = true;
        }
        if (advanced && waiting_ > 0) {
            placeKnown_.notify_all();
        }
        if (placed_ < range) {
            ++waiting_;
            placeKnown_.wait(lock, [&] { return placed_ >= range; });
            --waiting_;
        }
        return offsets_[static_cast<std::size_t>(range)];
    }

    // The end of the last range, once every range has been placed.
    std::uint64_t end() const { return offsets_.back(); }

    void fail(int error) {
        int none = 0;
        error_.compare_exchange_strong(none, error);
    }
    int error() const { return error_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable placeKnown_;
    const std::int64_t ranges_;
    std::int64_t next_ = 0;
    std::int64_t placed_ = 0; // ranges whose ends are known
    int waiting_ = 0;
    std::map<std::int64_t, std::size_t> sizes_; // of formatted ranges not yet placed
    std::vector<std::uint64_t> offsets_;
    std::atomic<int> error_{0};
};

void formatAndPlaceRanges(const SourceSink& sink, std::int64_t count, std::int64_t perRange,
                          PlacedRanges& placed, const RangeWriter& putRange) {
    std::string text;
    SourceSink part(text, sink.realTextPath());
    if (sink.storesLineFeeds()) {
        part.useLineFeeds();
    }
    for (std::int64_t range = placed.take(); range >= 0; range = placed.take()) {
        const std::int64_t first = range * perRange;
        putRange(part, first, std::min(count, first + perRange));
        part.finish();
        const std::uint64_t offset = placed.place(range, text.size());
        if (placed.error() == 0) {
            if (const int error = sink.writeAt(text, offset); error != 0) {
                placed.fail(error);
            }
        }
        text.clear();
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
    // This thread is one of the threads asked for.
    const auto helpers = static_cast<std::size_t>(std::min<std::int64_t>(jobs.threads - 1, ranges));
    // Into a file that can be written at any place, every thread writes its own ranges.
    if (const std::optional<std::uint64_t> start = sink.beginPlacedWrites()) {
        PlacedRanges placed(ranges, *start);
        const auto work = [&] { formatAndPlaceRanges(sink, count, perRange, placed, putRange); };
        std::vector<std::thread> threads = startThreads(helpers, work);
        work();
        joinAll(threads);
        sink.endPlacedWrites(placed.end(), placed.error());
        return;
    }
    // Otherwise this thread stores the texts in order while the others format.
    RangeQueue queue(ranges, helpers * kRangesAheadPerThread);
    std::vector<std::thread> threads =
        startThreads(helpers, [&] { formatRanges(sink, count, perRange, queue, putRange); });
    if (threads.empty()) {
        putRange(sink, 0, count);
        return;
    }
    for (std::int64_t range = 0; range < ranges; ++range) {
        queue.storeInOrder(range, [&](const std::string& text) { sink.putStored(text); });
    }
    joinAll(threads);
}

} // namespace tessarin
