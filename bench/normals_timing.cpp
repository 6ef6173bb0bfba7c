// Normals benchmark: times the normal passes alone on the first object of an ASE file, as the
// scene paths read it, and prints a digest of each result so that thread counts can be shown to
// give the same normals.
//
// Each round copies the object's mesh (not timed) and runs one pass on it: flat, smooth, the
// turn to world space, and auto in its three outcomes (the file's normals kept, which costs the
// count of agreeing corners; normals in the node's space, made so by turning them back first,
// which are counted and turned; no normals, which are built from the smoothing groups). Prints
// for each pass the median and fastest wall time over the rounds, nanoseconds per face, and
// the digest, on THREADS threads (default: one a core, up to 8) and on one.
//
// Usage: normals_timing FILE [ROUNDS [THREADS]]
#include "mesh/built_normals.h"
#include "mesh/normals_pass.h"
#include "mesh/world_normals.h"
#include "reader/scene_reader.h"
#include "reader/text_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tessarin {
namespace {

constexpr int kDefaultRounds = 7;
constexpr int kMostDefaultThreads = 8;

// FNV-1a over the normal arrays' bytes: enough to tell two results apart.
class Digest {
public:
    template <typename T> void addArray(const std::optional<std::vector<T>>& array) {
        if (!array) {
            return;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(array->data());
        for (std::size_t i = 0; i < array->size() * sizeof(T); ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100'0000'01b3ULL;
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf2'9ce4'8422'2325ULL;
};

std::uint64_t digestOf(const Mesh& mesh) {
    Digest digest;
    digest.addArray(mesh.faceNormals);
    digest.addArray(mesh.cornerNormals);
    return digest.value();
}

std::optional<SceneObject> firstObject(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "normals_timing: cannot open %s: %s\n", path, std::strerror(errno));
        return std::nullopt;
    }
    TextSource source(fd);
    const SceneText text = readSceneText(source);
    ::close(fd);
    const SceneReader scene(text.text);
    if (text.readFailed || scene.objectCount() == 0) {
        std::fprintf(stderr, "normals_timing: %s holds no object that can be read\n", path);
        return std::nullopt;
    }
    return scene.read(0);
}

// A quarter turn about the file's vertical axis, and its inverse.
NodeTransform quarterTurn(bool inverse) {
    const float sine = inverse ? -1.0F : 1.0F;
    NodeTransform transform;
    transform.rows = {Vec3f{0, sine, 0}, Vec3f{-sine, 0, 0}, Vec3f{0, 0, 1}, Vec3f{}};
    return transform;
}

struct Timed {
    double median = 0.0;
    double fastest = 0.0;
    std::uint64_t digest = 0;
};

Timed timePass(const Mesh& input, int rounds, const std::function<void(Mesh&)>& pass) {
    std::vector<double> seconds;
    std::uint64_t digest = 0;
    for (int round = 0; round < rounds; ++round) {
        Mesh mesh = input;
        const auto start = std::chrono::steady_clock::now();
        pass(mesh);
        const auto end = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        digest = digestOf(mesh);
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front(), digest};
}

int run(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: normals_timing FILE [ROUNDS [THREADS]]\n");
        return 1;
    }
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : kDefaultRounds;
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int threads =
        argc == 4 ? std::clamp(std::atoi(argv[3]), 1, 256) : std::min(cores, kMostDefaultThreads);
    const std::optional<SceneObject> object = firstObject(argv[1]);
    if (!object) {
        return 1;
    }
    const Mesh& mesh = object->mesh;
    const std::int64_t faces = mesh.faces ? std::ssize(*mesh.faces) : 0;
    const NodeTransform turn = quarterTurn(false);
    Mesh inNodeSpace = mesh;
    turnNormalsToWorld(inNodeSpace, quarterTurn(true));
    Mesh withoutNormals = mesh;
    withoutNormals.faceNormals.reset();
    withoutNormals.cornerNormals.reset();

    struct Pass {
        const char* name;
        const Mesh* input;
        std::function<void(Mesh&, int)> run;
    };
    const std::vector<Pass> passes = {
        {"flat", &mesh, [](Mesh& m, int n) { buildFlatNormals(m, n); }},
        {"smooth", &mesh, [](Mesh& m, int n) { buildSmoothNormals(m, n); }},
        {"world", &mesh, [&](Mesh& m, int n) { turnNormalsToWorld(m, turn, n); }},
        {"auto, file's normals kept", &mesh,
         [&](Mesh& m, int n) { applyNormals(m, turn, NormalsMode::Auto, n); }},
        {"auto, turned to world space", &inNodeSpace,
         [&](Mesh& m, int n) { applyNormals(m, turn, NormalsMode::Auto, n); }},
        {"auto, built from groups", &withoutNormals,
         [&](Mesh& m, int n) { applyNormals(m, turn, NormalsMode::Auto, n); }},
    };
    std::printf("%lld faces, %d rounds\n", static_cast<long long>(faces), rounds);
    std::printf("%-28s %7s %10s %10s %8s  %s\n", "pass", "threads", "median ms", "fastest ms",
                "ns/face", "digest");
    for (const Pass& pass : passes) {
        for (const int n : {threads, 1}) {
            const Timed timed = timePass(*pass.input, rounds, [&](Mesh& m) { pass.run(m, n); });
            std::printf("%-28s %7d %10.1f %10.1f %8.1f  %016llx\n", pass.name, n,
                        timed.median * 1e3, timed.fastest * 1e3,
                        faces > 0 ? timed.median * 1e9 / static_cast<double>(faces) : 0.0,
                        static_cast<unsigned long long>(timed.digest));
        }
    }
    return 0;
}

} // namespace
} // namespace tessarin

int main(int argc, char** argv) {
    return tessarin::run(argc, argv);
}
