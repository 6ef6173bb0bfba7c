// Long runs of array elements formatted by several threads, range by range, and stored in order.
#pragma once

#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessarin {

// Writes putRange(part, first, end) for the elements [0, count) of a run. With jobs.parallel()
// consecutive ranges are formatted each into a sink of its own (lines ended and numbers made
// as in sink, a number memo per thread) on worker threads, while this thread stores the texts
// of finished ranges in order; a few ranges per thread are held at most. The bytes are those
// putRange(sink, 0, count) gives, since every element's text depends on its index alone.
using RangeWriter = std::function<void(SourceSink& part, std::int64_t first, std::int64_t end)>;
void putInRanges(SourceSink& sink, std::int64_t count, const TextJobs& jobs,
                 std::size_t bytesPerElement, const RangeWriter& putRange);

} // namespace tessarin
