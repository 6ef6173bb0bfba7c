// Split benchmark: times the numbering of the split vertices alone, in memory, on a smooth torus
// of a million faces and on the corner-key meshes of corner_keys.h, colliding and random, from
// 10k to 160k faces (the colliding ones only up to MOST_COLLIDING, if given: a build hashing with a
// fixed function takes minutes for them at the larger sizes). Prints the median time of the rounds
// and nanoseconds per corner, so that time growing with the square of the size would show at once.
//
// Usage: split_timing [ROUNDS [MOST_COLLIDING]]
#include "bench/corner_keys.h"
#include "bench/synthetic_mesh.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "writer/split_vertices.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessarin::bench {
namespace {

constexpr int kDefaultRounds = 5;
constexpr std::int64_t kFewestFaces = 10'000;
constexpr std::int64_t kMostFaces = 160'000;

struct Timing {
    double medianMs = 0.0;
    std::int64_t vertices = 0;
};

Timing timeSplit(const Mesh& mesh, int rounds) {
    std::vector<double> times;
    Timing timing;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const SplitVertices split(mesh, mesh.numFaces);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        timing.vertices = split.count();
    }
    std::sort(times.begin(), times.end());
    timing.medianMs = times[times.size() / 2];
    return timing;
}

// The mesh read from the corner-key file, as the program reads it.
Mesh cornerKeyMesh(CornerKeys kind, std::int64_t faces) {
    const std::string text = cornerKeyFile(kind, faces);
    TextSource source(text, TextSource::kDefaultChunkSize);
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

void report(const std::string& name, const Mesh& mesh, int rounds) {
    const Timing timing = timeSplit(mesh, rounds);
    const double corners = 3.0 * mesh.numFaces;
    std::printf("%-18s %9d faces %9lld vertices %10.2f ms %8.1f ns/corner\n", name.c_str(),
                mesh.numFaces, static_cast<long long>(timing.vertices), timing.medianMs,
                timing.medianMs * 1e6 / corners);
}

} // namespace
} // namespace tessarin::bench

int main(int argc, char** argv) {
    using namespace tessarin::bench;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    const long long mostColliding = argc > 2 ? std::atoll(argv[2]) : kMostFaces;
    if (argc > 3 || rounds < 1 || mostColliding < 0) {
        std::fprintf(stderr, "usage: split_timing [ROUNDS [MOST_COLLIDING]]\n");
        return 2;
    }
    report("torus", torusMesh(1000, 500), rounds);
    for (std::int64_t faces = kFewestFaces; faces <= kMostFaces; faces *= 2) {
        report("random keys", cornerKeyMesh(CornerKeys::Random, faces), rounds);
        if (faces <= mostColliding) {
            report("colliding keys", cornerKeyMesh(CornerKeys::Colliding, faces), rounds);
        }
    }
    return 0;
}
