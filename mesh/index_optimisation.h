// The index pass for the GPU: triangles reordered for the post-transform vertex cache (and
// optionally for overdraw), vertices renumbered in the order the triangles first use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessarin {

// A run of indices drawn by one call, three per triangle: one material group.
struct IndexRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

// An indexed triangle list as a buffer target draws it. positions holds vertex i's x, y, z at
// positions[i * positionStride]; only the overdraw order reads it.
struct IndexedTriangles {
    std::span<const std::uint32_t> indices;
    std::size_t vertexCount = 0;
    // Consecutive ranges that cover the indices in order; none means one range of them all.
    std::span<const IndexRange> groups;
    std::span<const float> positions;
    std::size_t positionStride = 3; // floats from one vertex's position to the next one's
};

enum class IndexOrder {
    VertexCache,
    // The vertex cache order, then triangles clustered and sorted to draw front faces first
    // (meshoptimizer's overdraw order, allowed to cost at most 5 % in cache misses).
    VertexCacheAndOverdraw,
};

enum class IndexProblem {
    None,
    LibraryMissing,   // this build was made without meshoptimizer
    NotTriangles,     // a group, or the whole list, is not a multiple of three indices
    GroupsNotInOrder, // the groups leave a gap, overlap, or end before or after the indices
    IndexOutOfRange,  // an index at or past vertexCount
    TooManyVertices,  // more vertices than 32-bit indices can number
    PositionsMissing, // the overdraw order needs every vertex's position
};

// What optimiseIndices gives: on success the new index list, as long as the old one, each group
// at the same range as before; and the new number of every vertex (remap[old] = new), a
// permutation of [0, vertexCount): vertices no triangle uses keep their relative order after the
// used ones. Renumbering every vertex array with remap (remapVertexRecords) and drawing the new
// indices draws the same triangles, each with the same corners in the same order, so the same
// values and the same winding; only the triangles' order within their group and the vertices'
// numbering change.
struct OptimisedIndices {
    IndexProblem problem = IndexProblem::None;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> remap;

    bool ok() const { return problem == IndexProblem::None; }
};

// The triangles the vertex cache order takes at once: a group of more is cut into consecutive
// slices of this many triangles, each ordered on its own (on several threads where allowed),
// where its triangles are listed in an order that keeps the slices' vertices apart (as a file
// lists a surface's faces); a group in no such order is ordered whole. With the overdraw order
// only groups of more than four slices are sliced, and the overdraw order then takes every
// group whole (a sliced one with a threshold of 1.02, which keeps its cache misses within 2 % of
// meshoptimizer's whole orders). The result depends on the mesh alone, never on
// the number of threads; a group ordered whole is ordered exactly as meshoptimizer orders it.
inline constexpr std::size_t kCacheSliceTriangles = 65536;

// Orders each group's triangles for a 16-entry FIFO vertex cache (meshopt_optimizeVertexCache),
// then, with VertexCacheAndOverdraw, for overdraw (meshopt_optimizeOverdraw, threshold 1.05),
// and numbers the vertices in first-use order of the result (meshopt_optimizeVertexFetchRemap),
// with up to threads threads (over slices and groups). Never throws; a problem leaves indices and
// remap empty.
OptimisedIndices optimiseIndices(const IndexedTriangles& triangles, IndexOrder order,
                                 int threads = 1);

// True when this build has meshoptimizer, so optimiseIndices can work; kIndexPassLibrary names
// what a build without it lacks, for the message that refuses the pass.
bool indexOptimisationAvailable();
inline constexpr std::string_view kIndexPassLibrary = "meshoptimizer";

// A vertex array renumbered: record remap[i] of the result is record i of records, each record
// recordSize elements long (floats of an interleaved vertex, bytes of a packed one, ...). remap
// is a permutation of the records' numbers, as optimiseIndices gives it; a number outside them
// is skipped.
template <typename T>
std::vector<T> remapVertexRecords(std::span<const T> records, std::size_t recordSize,
                                  std::span<const std::uint32_t> remap) {
    std::vector<T> result(records.size());
    for (std::size_t old = 0; old < remap.size() && (old + 1) * recordSize <= records.size();
         ++old) {
        const std::size_t from = old * recordSize;
        const std::size_t to = std::size_t{remap[old]} * recordSize;
        if (to + recordSize > result.size()) {
            continue;
        }
        for (std::size_t k = 0; k < recordSize; ++k) {
            result[to + k] = records[from + k];
        }
    }
    return result;
}

} // namespace tessarin
