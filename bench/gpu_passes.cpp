// GPU passes benchmark: the index pass and the vertex quantisation on the kind 3 form of
// generated tori of 100k and 1M faces (file order, and the same triangles shuffled), one thread
// and several. Prints the median time of the rounds, meshoptimizer's own vertex cache pass over
// the whole mesh beside it, the ACMR (16-entry FIFO), ATVR, overfetch and overdraw before and
// after, and the bytes per vertex and per triangle before and after quantisation.
//
// Usage: gpu_passes [ROUNDS [THREADS]]
#include "bench/synthetic_mesh.h"
#include "mesh/index_optimisation.h"
#include "writer/interleaved_vertices.h"
#include "writer/vertex_quantisation.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tessarin::bench {
namespace {

// Measures the speed and effect of the index pass and the vertex quantisation on tori built in
// memory, with meshoptimizer's whole-mesh passes as the yardstick for the index pass. benchTorus
// interleaves a mesh once and hands the same vertices to benchIndices, in two triangle orders, and
// to benchQuantisation. Timed work runs as a lambda in medianMs and leaves its output in a
// captured variable, so what is printed afterwards describes the last round. The analysis stays
// outside the timing.
constexpr int kDefaultRounds = 5;
constexpr int kDefaultThreads = 8;
// Only the analysis simulates this cache; none of the optimising calls is given its size.
constexpr unsigned kCacheSize = 16;

// Needs rounds of at least 1, since the result is read from the sorted times without a check for
// none; main clamps the argument for this. An even count gives the upper of the two middle times:
// with 4 rounds, index 2, the third fastest.
double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Lower is better in all four. ACMR and ATVR divide the same cache misses by triangles and by
// vertices, so with twice as many triangles as vertices an ACMR of 0.7 is an ATVR of 1.4.
struct Figures {
    double acmr = 0.0;
    double atvr = 0.0;
    double overfetch = 0.0;
    double overdraw = 0.0;
};

Figures figuresOf(std::span<const std::uint32_t> indices, const InterleavedVertices& v,
                  std::span<const float> floats) {
    Figures figures;
    const std::size_t count = v.vertexCount();
    const meshopt_VertexCacheStatistics cache =
        meshopt_analyzeVertexCache(indices.data(), indices.size(), count, kCacheSize, 0, 0);
    figures.acmr = static_cast<double>(cache.acmr);
    figures.atvr = static_cast<double>(cache.atvr);
    figures.overfetch = static_cast<double>(
        meshopt_analyzeVertexFetch(indices.data(), indices.size(), count, v.format.stride())
            .overfetch);
    // The one figure that reads positions: it looks them up in floats through the indices, using
    // the stride of v.
    figures.overdraw =
        static_cast<double>(meshopt_analyzeOverdraw(indices.data(), indices.size(), floats.data(),
                                                    count, v.format.stride())
                                .overdraw);
    return figures;
}

void printFigures(const char* what, const Figures& f) {
    std::printf("    %-34s ACMR %.3f  ATVR %.3f  overfetch %.3f  overdraw %.3f\n", what, f.acmr,
                f.atvr, f.overfetch, f.overdraw);
}

// The triangles in a random order (a fixed seed), corners kept: what a file whose faces are
// listed in no spatial order gives.
std::vector<std::uint32_t> shuffledTriangles(std::span<const std::uint32_t> indices) {
    // Shuffles triangle numbers rather than indices, so corners stay together and keep their
    // winding: number 2 later copies indices 6 to 8.
    std::vector<std::size_t> order(indices.size() / 3);
    for (std::size_t t = 0; t < order.size(); ++t) {
        order[t] = t;
    }
    std::mt19937_64 random(31);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<std::uint32_t> shuffled;
    shuffled.reserve(indices.size());
    for (const std::size_t t : order) {
        shuffled.insert(shuffled.end(), indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                        indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
    }
    return shuffled;
}

void benchIndices(const char* name, std::span<const std::uint32_t> indices,
                  const InterleavedVertices& v, int rounds, int threads) {
    std::printf("  %s\n", name);
    const IndexedTriangles triangles{
        indices, v.vertexCount(), {}, v.floats, v.format.floatsPerVertex()};
    printFigures("before", figuresOf(indices, v, v.floats));

    // Allocated before the timing, so the rounds measure the cache pass alone.
    std::vector<std::uint32_t> whole(indices.size());
    const double wholeMs = medianMs(rounds, [&] {
        meshopt_optimizeVertexCache(whole.data(), indices.data(), indices.size(), v.vertexCount());
    });
    // The table gives old vertices new numbers in order of first use: if the first triangle is 7 2
    // 5, it becomes 0 1 2. Triangle order stays as the cache pass left it.
    std::vector<std::uint32_t> wholeRemap(v.vertexCount());
    meshopt_optimizeVertexFetchRemap(wholeRemap.data(), whole.data(), whole.size(),
                                     v.vertexCount());
    std::vector<std::uint32_t> wholeFetched(whole.size());
    meshopt_remapIndexBuffer(wholeFetched.data(), whole.data(), whole.size(), wholeRemap.data());
    std::printf("    meshoptimizer's cache pass, whole mesh, 1 thread: %.1f ms\n", wholeMs);
    printFigures("meshoptimizer cache + fetch, whole", figuresOf(wholeFetched, v, v.floats));
    std::vector<std::uint32_t> overdrawn(whole.size());
    // Starts from the cache-optimised order, which this pass requires, and its time excludes the
    // cache pass. The threshold of 1.05 lets it worsen the ACMR by up to about 5% in exchange for
    // less overdraw.
    const double overdrawMs = medianMs(rounds, [&] {
        meshopt_optimizeOverdraw(overdrawn.data(), whole.data(), whole.size(), v.floats.data(),
                                 v.vertexCount(), v.format.stride(), 1.05F);
    });
    meshopt_optimizeVertexFetchRemap(wholeRemap.data(), overdrawn.data(), overdrawn.size(),
                                     v.vertexCount());
    meshopt_remapIndexBuffer(wholeFetched.data(), overdrawn.data(), overdrawn.size(),
                             wholeRemap.data());
    // The indices now use the new numbers, so the vertex records must move by the same table
    // before positions are looked up through them.
    std::vector<float> overdrawnFloats(v.floats.size());
    meshopt_remapVertexBuffer(overdrawnFloats.data(), v.floats.data(), v.vertexCount(),
                              v.format.stride(), wholeRemap.data());
    std::printf("    meshoptimizer's overdraw pass, whole mesh, 1 thread: %.1f ms\n", overdrawMs);
    printFigures("meshoptimizer cache + overdraw + fetch",
                 figuresOf(wholeFetched, v, overdrawnFloats));

    for (const IndexOrder order : {IndexOrder::VertexCache, IndexOrder::VertexCacheAndOverdraw}) {
        const char* label = order == IndexOrder::VertexCache ? "cache" : "cache + overdraw";
        OptimisedIndices result;
        const double oneMs =
            medianMs(rounds, [&] { result = optimiseIndices(triangles, order, 1); });
        // Overwrites the one-thread result, so the figures below come from the run on several
        // threads.
        const double manyMs =
            medianMs(rounds, [&] { result = optimiseIndices(triangles, order, threads); });
        std::printf("    index pass (%s): %.1f ms on 1 thread, %.1f ms on %d\n", label, oneMs,
                    manyMs, threads);
        const std::vector<float> floats =
            remapVertexRecords<float>(v.floats, v.format.floatsPerVertex(), result.remap);
        printFigures(order == IndexOrder::VertexCache ? "after the index pass"
                                                      : "after it, with overdraw",
                     figuresOf(result.indices, v, floats));
    }
}

void benchQuantisation(const InterleavedVertices& v, int rounds, int threads) {
    QuantisedVertices packed;
    const double oneMs =
        medianMs(rounds, [&] { packed = quantiseVertices(v.floats, v.format, 1); });
    const double manyMs =
        medianMs(rounds, [&] { packed = quantiseVertices(v.floats, v.format, threads); });
    const auto vertices = static_cast<double>(v.vertexCount());
    const double triangles = static_cast<double>(v.indices.size()) / 3.0;
    // Indices count as 32-bit on both sides, 12 bytes a triangle, which dilutes the gain. With
    // half as many vertices as triangles, going from 32 to 16 bytes a vertex halves the vertex
    // data, but a triangle only goes from 28 to 20 bytes, 1.4 times.
    const auto indexBytes = static_cast<double>(v.indices.size() * sizeof(std::uint32_t));
    const double floatBytes = vertices * static_cast<double>(v.format.stride());
    const auto packedBytes = static_cast<double>(packed.bytes.size());
    std::printf("  quantisation: %.1f ms on 1 thread, %.1f ms on %d\n", oneMs, manyMs, threads);
    std::printf(
        "    bytes per vertex %zu -> %zu (%.2f times smaller); per triangle, 32-bit indices "
        "included, %.1f -> %.1f (%.2f times)\n",
        v.format.stride(), packed.layout.stride, floatBytes / packedBytes,
        (floatBytes + indexBytes) / triangles, (packedBytes + indexBytes) / triangles,
        (floatBytes + indexBytes) / (packedBytes + indexBytes));
}

void benchTorus(std::int32_t rings, std::int32_t sides, int rounds, int threads) {
    const Mesh mesh = torusMesh(rings, sides);
    const InterleavedVertices v = interleaveVertices(mesh, true, false);
    std::printf("torus of %d faces: %zu vertices of %zu bytes, %zu indices\n", mesh.numFaces,
                v.vertexCount(), v.format.stride(), v.indices.size());
    benchIndices("file order", v.indices, v, rounds, threads);
    // The temporary vector lives until the call returns, so the span taken of it stays valid
    // throughout.
    benchIndices("triangles shuffled", shuffledTriangles(v.indices), v, rounds, threads);
    benchQuantisation(v, rounds, threads);
}

} // namespace
} // namespace tessarin::bench

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and becomes 1 round, not the default.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : tessarin::bench::kDefaultRounds;
    const int threads =
        argc > 2 ? std::max(1, std::atoi(argv[2])) : tessarin::bench::kDefaultThreads;
    tessarin::bench::benchTorus(250, 200, rounds, threads);
    tessarin::bench::benchTorus(1000, 500, rounds, threads);
    return 0;
}
