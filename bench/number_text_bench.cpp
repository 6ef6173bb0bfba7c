// Micro-benchmark of the number text: ns per value of the formatters, the sink and the layouts.
#include "bench/synthetic_mesh.h"
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/number_text.h"
#include "writer/source_sink.h"
#include "writer/vertex_array_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace tessarin::bench {
namespace {

constexpr std::size_t kValueCount = std::size_t{1} << 16;
constexpr std::int32_t kTorusSides = 224; // with twice as many rings: 200,704 faces

const Mesh& benchTorus() {
    static const Mesh mesh = torusMesh(2 * kTorusSides, kTorusSides);
    return mesh;
}

// Every component the vertex-array layout writes, in its order: positions, normals, texture.
std::vector<float> cornerOrderValues(const Mesh& mesh) {
    std::vector<float> values;
    for (const MeshFace& face : *mesh.faces) {
        for (std::int32_t corner : {face.a, face.b, face.c}) {
            const Vec3f& v = (*mesh.vertices)[static_cast<std::size_t>(corner)];
            values.insert(values.end(), {v.x, v.y, v.z});
        }
    }
    for (const CornerNormals& normals : *mesh.cornerNormals) {
        for (const Vec3f& n : {normals.a, normals.b, normals.c}) {
            values.insert(values.end(), {n.x, n.y, n.z});
        }
    }
    for (const TexFace& face : *mesh.texFaces) {
        for (std::int32_t corner : {face.a, face.b, face.c}) {
            const Vec3f& t = (*mesh.texVertices)[static_cast<std::size_t>(corner)];
            values.insert(values.end(), {t.x, t.y});
        }
    }
    return values;
}

// Mesh components in random order, so that no value follows its repeat.
const std::vector<float>& shuffledMeshValues() {
    static const std::vector<float> values = [] {
        std::vector<float> all = cornerOrderValues(benchTorus());
        std::mt19937 random(7);
        std::shuffle(all.begin(), all.end(), random);
        all.resize(kValueCount);
        return all;
    }();
    return values;
}

// Finite floats with uniformly random bits: every exponent alike.
const std::vector<float>& anyExponentValues() {
    static const std::vector<float> values = [] {
        std::vector<float> all;
        std::mt19937 random(11);
        while (all.size() < kValueCount) {
            const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
            if (std::isfinite(value)) {
                all.push_back(value);
            }
        }
        return all;
    }();
    return values;
}

using Formatter = char* (*)(float, char*);

// cppcheck-suppress constParameter ; the benchmark loop steps a mutable state
void formatValues(benchmark::State& state, Formatter format, const std::vector<float>& values) {
    char text[kRealTextCapacity];
    std::size_t next = 0;
    for (auto _ : state) {
        char* const end = format(values[next], text);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        next = (next + 1) & (values.size() - 1); // the sizes are powers of two
    }
}

void BM_FormatRealMeshValues(benchmark::State& state) {
    formatValues(state, formatReal, shuffledMeshValues());
}
void BM_FormatRealReferenceMeshValues(benchmark::State& state) {
    formatValues(state, formatRealReference, shuffledMeshValues());
}
void BM_FormatRealAnyExponent(benchmark::State& state) {
    formatValues(state, formatReal, anyExponentValues());
}
void BM_FormatRealReferenceAnyExponent(benchmark::State& state) {
    formatValues(state, formatRealReference, anyExponentValues());
}
BENCHMARK(BM_FormatRealMeshValues);
BENCHMARK(BM_FormatRealReferenceMeshValues);
BENCHMARK(BM_FormatRealAnyExponent);
BENCHMARK(BM_FormatRealReferenceAnyExponent);

// The sink needs a real descriptor; /dev/null takes the blocks at no cost.
class NullOutput {
public:
    NullOutput() : fd_(::open("/dev/null", O_WRONLY)) {}
    ~NullOutput() { ::close(fd_); }
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Seconds per unit as a counter: Google Benchmark shows it as ns or us per face or value.
benchmark::Counter perUnit(std::size_t units) {
    return {static_cast<double>(units),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}

// putReal over the components in the order the vertex-array layout writes them.
void BM_PutRealCornerOrder(benchmark::State& state, RealTextPath path) {
    static const std::vector<float> values = cornerOrderValues(benchTorus());
    NullOutput output;
    SourceSink sink(output.fd(), path);
    for (auto _ : state) {
        for (float value : values) {
            sink.putReal(value);
        }
    }
    sink.finish();
    state.counters["per_value"] = perUnit(values.size());
}
BENCHMARK_CAPTURE(BM_PutRealCornerOrder, Fast, RealTextPath::Fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PutRealCornerOrder, Reference, RealTextPath::Reference)
    ->Unit(benchmark::kMillisecond);

// A whole layout of the 200k-face torus into /dev/null, the sink made anew each time.
void BM_Write(benchmark::State& state, void (*write)(const Mesh&, SourceSink&), RealTextPath path) {
    const Mesh& mesh = benchTorus();
    NullOutput output;
    for (auto _ : state) {
        SourceSink sink(output.fd(), path);
        write(mesh, sink);
        sink.finish();
    }
    state.counters["per_face"] = perUnit(static_cast<std::size_t>(mesh.numFaces));
}
BENCHMARK_CAPTURE(BM_Write, DisplayList, writeDisplayList, RealTextPath::Fast)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, DisplayListReference, writeDisplayList, RealTextPath::Reference)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, VertexArrays, writeVertexArrays, RealTextPath::Fast)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, VertexArraysReference, writeVertexArrays, RealTextPath::Reference)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, IndexedArrays, writeIndexedArrays, RealTextPath::Fast)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, IndexedArraysReference, writeIndexedArrays, RealTextPath::Reference)
    ->Unit(benchmark::kMillisecond);

// The same with the options for engines: the split's vertex numbering, the float literals.
void BM_WriteWith(benchmark::State& state,
                  void (*write)(const Mesh&, SourceSink&, const LayoutOptions&), bool split,
                  bool floats) {
    const Mesh& mesh = benchTorus();
    LayoutOptions options;
    options.splitVertices = split;
    options.floatNumbers = floats;
    NullOutput output;
    for (auto _ : state) {
        SourceSink sink(output.fd());
        write(mesh, sink, options);
        sink.finish();
    }
    state.counters["per_face"] = perUnit(static_cast<std::size_t>(mesh.numFaces));
}
BENCHMARK_CAPTURE(BM_WriteWith, IndexedSplit, writeIndexedArrays, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteWith, IndexedFloat, writeIndexedArrays, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteWith, VertexArraysFloat, writeVertexArrays, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteWith, DisplayListFloat, writeDisplayList, false, true)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessarin::bench

BENCHMARK_MAIN();
