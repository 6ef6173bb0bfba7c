// The index pass over meshoptimizer: the groups checked and, where it keeps their locality, cut
// into slices; each range ordered alone on a compact vertex numbering of its own (a single
// range of every index in place), then one first-use numbering of the whole list.
#include "mesh/index_optimisation.h"

#include "mesh/parallel_ranges.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace tessarin {
namespace {

constexpr float kOverdrawThreshold = 1.05F;
constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kCorners = 3;

IndexProblem checkGroups(std::span<const IndexRange> groups, std::size_t indexCount) {
    if (groups.empty()) {
        return IndexProblem::None;
    }
    std::size_t end = 0;
    for (const IndexRange& group : groups) {
        if (group.first != end || group.count > indexCount - end) {
            return IndexProblem::GroupsNotInOrder;
        }
        if (group.count % kCorners != 0) {
            return IndexProblem::NotTriangles;
        }
        end += group.count;
    }
    return end == indexCount ? IndexProblem::None : IndexProblem::GroupsNotInOrder;
}

IndexProblem checkTriangles(const IndexedTriangles& triangles, IndexOrder order) {
    if (triangles.indices.size() % kCorners != 0) {
        return IndexProblem::NotTriangles;
    }
    if (triangles.vertexCount > std::numeric_limits<std::uint32_t>::max()) {
        return IndexProblem::TooManyVertices;
    }
    const IndexProblem groups = checkGroups(triangles.groups, triangles.indices.size());
    if (groups != IndexProblem::None) {
        return groups;
    }
    const std::size_t vertexCount = triangles.vertexCount;
    if (std::any_of(triangles.indices.begin(), triangles.indices.end(),
                    [vertexCount](std::uint32_t index) { return index >= vertexCount; })) {
        return IndexProblem::IndexOutOfRange;
    }
    if (order == IndexOrder::VertexCacheAndOverdraw && vertexCount > 0) {
        // The last vertex's x, y, z lie within the positions; its offset is not multiplied out,
        // which could overflow.
        const std::size_t stride = triangles.positionStride;
        const std::size_t size = triangles.positions.size();
        if (stride < kCorners || size < kCorners || (size - kCorners) / stride < vertexCount - 1) {
            return IndexProblem::PositionsMissing;
        }
    }
    return IndexProblem::None;
}

// How many vertices a group's slices may hold beyond the group's own, as a share of those:
// each such vertex is transformed once more, so slicing costs about half this in ACMR. Slices
// of a group listed in spatial order stay within it (a 1M-face torus in file order: 1.5 %);
// slices of triangles in no order share most of their vertices, and such a group is ordered
// whole.
constexpr double kMostSharedAcrossSlices = 0.03;

// The vertices of each slice of a group counted together, and those of the group: whether
// cutting it into those slices keeps the vertices shared across them few.
bool slicesKeepLocality(std::span<const std::uint32_t> group, std::size_t sliceIndices,
                        std::vector<std::uint32_t>& sliceSeen,
                        std::vector<std::uint32_t>& groupSeen, std::uint32_t& stamp) {
    std::size_t inSlices = 0;
    std::size_t inGroup = 0;
    const std::uint32_t groupStamp = ++stamp;
    for (std::size_t first = 0; first < group.size(); first += sliceIndices) {
        const std::uint32_t sliceStamp = ++stamp;
        const std::size_t end = std::min(group.size(), first + sliceIndices);
        for (std::size_t i = first; i < end; ++i) {
            const std::uint32_t vertex = group[i];
            if (sliceSeen[vertex] != sliceStamp) {
                sliceSeen[vertex] = sliceStamp;
                ++inSlices;
            }
            if (groupSeen[vertex] != groupStamp) {
                groupSeen[vertex] = groupStamp;
                ++inGroup;
            }
        }
    }
    return static_cast<double>(inSlices - inGroup) <=
           kMostSharedAcrossSlices * static_cast<double>(inGroup);
}

// A run of indices ordered at once: for the vertex cache, then for overdraw where asked, with
// the overdraw order's threshold.
struct OrderWork {
    IndexRange range;
    bool cache = true;
    bool overdraw = false;
    float threshold = kOverdrawThreshold;
};

// What the overdraw order may cost in cache misses on a group whose cache order was made on
// slices: their order is already about 1 % off meshoptimizer's over the whole group, and 2 % more
// keeps the result within 2 % of meshoptimizer's cache and overdraw orders (on a 1M-face torus,
// ACMR 0.643 against 0.634, overdraw 1.011 against 1.000; with 1.05 it would be 0.660).
constexpr float kSlicedOverdrawThreshold = 1.02F;

// With the overdraw order, groups up to this many indices are ordered whole, as meshoptimizer
// orders them, whose overdraw order takes a few milliseconds: slicing their cache order would
// cost fetch (a 100k-face torus: overfetch 1.288 against 1.136) for little time.
constexpr std::size_t kOverdrawSliceIndices = std::size_t{4} * kCacheSliceTriangles * kCorners;

// The ranges to order, in two stages. First each group cut into runs of at most
// kCacheSliceTriangles triangles, in order, where that keeps the group's locality (with the
// overdraw order, a group of more than four such runs), otherwise the group whole: a whole group gets the cache order and, where asked, the overdraw order,
// exactly as meshoptimizer gives them. Then, with the overdraw order, each sliced group whole
// for overdraw alone: it sorts a group's clusters of triangles front to back as one, which
// slices of it could not.
struct OrderStages {
    std::vector<OrderWork> first;
    std::vector<OrderWork> then;
};

OrderStages orderWork(const IndexedTriangles& triangles, IndexOrder order) {
    const IndexRange whole{0, triangles.indices.size()};
    const std::span<const IndexRange> groups =
        triangles.groups.empty() ? std::span<const IndexRange>(&whole, 1) : triangles.groups;
    const bool overdraw = order == IndexOrder::VertexCacheAndOverdraw;
    constexpr std::size_t kSliceIndices = kCacheSliceTriangles * kCorners;
    OrderStages stages;
    std::vector<std::uint32_t> sliceSeen;
    std::vector<std::uint32_t> groupSeen;
    std::uint32_t stamp = 0;
    for (const IndexRange& group : groups) {
        bool sliced = false;
        if (group.count > (overdraw ? kOverdrawSliceIndices : kSliceIndices)) {
            if (sliceSeen.empty()) {
                sliceSeen.assign(triangles.vertexCount, 0);
                groupSeen.assign(triangles.vertexCount, 0);
            }
            sliced = slicesKeepLocality(triangles.indices.subspan(group.first, group.count),
                                        kSliceIndices, sliceSeen, groupSeen, stamp);
        }
        if (!sliced) {
            stages.first.push_back({group, true, overdraw});
            continue;
        }
        for (std::size_t first = group.first; first < group.first + group.count;
             first += kSliceIndices) {
            stages.first.push_back(
                {{first, std::min(kSliceIndices, group.first + group.count - first)}, true, false});
        }
        if (overdraw) {
            stages.then.push_back({group, false, true, kSlicedOverdrawThreshold});
        }
    }
    return stages;
}

// A range's vertices numbered compactly for meshoptimizer, whose work and memory then follow
// the range's size rather than the whole mesh's vertex count. One per thread: of has an entry
// per vertex of the mesh (made at the first range) and is reset after each range.
struct LocalNumbers {
    std::vector<std::uint32_t> of;     // the range's number of each mesh vertex
    std::vector<std::uint32_t> global; // the mesh vertex of each range number
    std::vector<std::uint32_t> local;  // the range's indices in range numbers
    std::vector<float> positions;      // x, y, z of each range number, for overdraw
};

// A range of every index, whose positions meshoptimizer can read in place, needs no numbering of
// its own.
bool ordersInPlace(const IndexedTriangles& triangles, const OrderWork& work) {
    constexpr std::size_t kMostStrideFloats = 64; // meshoptimizer reads strides up to 256 bytes
    return work.range.count == triangles.indices.size() &&
           (!work.overdraw || triangles.positionStride <= kMostStrideFloats);
}

void orderInPlace(const IndexedTriangles& triangles, const OrderWork& work,
                  std::uint32_t* indices) {
    const std::size_t count = work.range.count;
    if (work.cache) {
        meshopt_optimizeVertexCache(indices, indices, count, triangles.vertexCount);
    }
    if (work.overdraw) {
        meshopt_optimizeOverdraw(indices, indices, count, triangles.positions.data(),
                                 triangles.vertexCount, triangles.positionStride * sizeof(float),
                                 work.threshold);
    }
}

void orderRange(const IndexedTriangles& triangles, const OrderWork& work, std::uint32_t* indices,
                LocalNumbers& numbers) {
    if (ordersInPlace(triangles, work)) {
        orderInPlace(triangles, work, indices);
        return;
    }
    std::uint32_t* const first = indices + work.range.first;
    const std::size_t count = work.range.count;
    if (numbers.of.empty()) {
        numbers.of.assign(triangles.vertexCount, kUnnumbered);
    }
    numbers.global.clear();
    numbers.local.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t& number = numbers.of[first[i]];
        if (number == kUnnumbered) {
            number = static_cast<std::uint32_t>(numbers.global.size());
            numbers.global.push_back(first[i]);
        }
        numbers.local[i] = number;
    }
    const std::size_t vertexCount = numbers.global.size();
    if (work.cache) {
        meshopt_optimizeVertexCache(numbers.local.data(), numbers.local.data(), count,
                                    vertexCount);
    }
    if (work.overdraw) {
        numbers.positions.resize(vertexCount * kCorners);
        for (std::size_t v = 0; v < vertexCount; ++v) {
            const float* position =
                triangles.positions.data() + numbers.global[v] * triangles.positionStride;
            std::copy(position, position + kCorners, numbers.positions.data() + v * kCorners);
        }
        meshopt_optimizeOverdraw(numbers.local.data(), numbers.local.data(), count,
                                 numbers.positions.data(), vertexCount, kCorners * sizeof(float),
                                 work.threshold);
    }
    for (std::size_t i = 0; i < count; ++i) {
        first[i] = numbers.global[numbers.local[i]];
    }
    for (const std::uint32_t vertex : numbers.global) {
        numbers.of[vertex] = kUnnumbered;
    }
}

// Orders every range of the work in place, each thread taking the next range until none is
// left; the ranges are disjoint and a range's result does not depend on which thread orders it.
void orderOnThreads(const IndexedTriangles& triangles, std::span<const OrderWork> work,
                    std::uint32_t* indices, int threads) {
    if (work.empty()) {
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto takeWork = [&] {
        LocalNumbers numbers;
        for (std::size_t at = next.fetch_add(1); at < work.size(); at = next.fetch_add(1)) {
            orderRange(triangles, work[at], indices, numbers);
        }
    };
    const std::size_t helpers =
        std::min(static_cast<std::size_t>(std::max(threads, 1)), work.size()) - 1;
    std::vector<std::thread> workers = startThreads(helpers, takeWork);
    takeWork();
    joinAll(workers);
}

// The first-use numbering of the ordered list, completed with the unused vertices after the
// used ones, and the list renumbered by it.
std::vector<std::uint32_t> numberInFirstUse(std::vector<std::uint32_t>& indices,
                                            std::size_t vertexCount, int threads) {
    std::vector<std::uint32_t> remap(vertexCount);
    std::size_t used =
        meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), vertexCount);
    for (std::uint32_t& number : remap) {
        if (number == kUnnumbered) {
            number = static_cast<std::uint32_t>(used++);
        }
    }
    constexpr std::int64_t kIndicesPerRange = std::int64_t{1} << 20;
    forRangesOnThreads(static_cast<std::int64_t>(indices.size()), threads, kIndicesPerRange,
                       [&](std::int64_t first, std::int64_t end) {
                           for (auto i = static_cast<std::size_t>(first);
                                i < static_cast<std::size_t>(end); ++i) {
                               indices[i] = remap[indices[i]];
                           }
                       });
    return remap;
}

} // namespace

OptimisedIndices optimiseIndices(const IndexedTriangles& triangles, IndexOrder order, int threads) {
    OptimisedIndices result;
    result.problem = checkTriangles(triangles, order);
    if (!result.ok()) {
        return result;
    }
    result.indices.assign(triangles.indices.begin(), triangles.indices.end());
    const OrderStages stages = orderWork(triangles, order);
    orderOnThreads(triangles, stages.first, result.indices.data(), threads);
    orderOnThreads(triangles, stages.then, result.indices.data(), threads);
    result.remap = numberInFirstUse(result.indices, triangles.vertexCount, threads);
    return result;
}

bool indexOptimisationAvailable() {
    return true;
}

} // namespace tessarin
