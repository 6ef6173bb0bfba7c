// Read benchmark: times reading an ASE file into the mesh model and prints a digest of the mesh.
//
// Each round reads the whole file from its descriptor, as the program does: word by word, or with
// THREADS above 1 its long lists in slices on that many threads, as -j THREADS reads them. Prints
// the median and fastest wall time, nanoseconds per face, the peak resident set of the process,
// and a digest of every count and array byte, so that two builds can be shown to read the same
// mesh.
//
// Usage: read_timing FILE [ROUNDS [THREADS]]
#include "mesh/mesh.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tessarin {
namespace {

constexpr int kDefaultRounds = 5;

// FNV-1a over bytes: enough to tell two meshes apart, not a security measure.
class Digest {
public:
    void add(std::span<const unsigned char> bytes) {
        for (const unsigned char byte : bytes) {
            value_ = (value_ ^ byte) * 0x100'0000'01b3ULL;
        }
    }
    template <typename T> void addValue(const T& value) {
        add(std::span(reinterpret_cast<const unsigned char*>(&value), sizeof value));
    }
    template <typename T> void addArray(const std::optional<std::vector<T>>& array) {
        addValue(array.has_value());
        if (array) {
            addValue(array->size());
            add(std::span(reinterpret_cast<const unsigned char*>(array->data()),
                          array->size() * sizeof(T)));
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf2'9ce4'8422'2325ULL;
};

std::uint64_t digestOf(const Mesh& mesh) {
    Digest digest;
    digest.addValue(mesh.numFaces);
    digest.addValue(mesh.numVertices);
    digest.addValue(mesh.numTexFaces);
    digest.addValue(mesh.numTexVertices);
    digest.addArray(mesh.vertices);
    digest.addArray(mesh.faces);
    digest.addArray(mesh.faceNormals);
    digest.addArray(mesh.texVertices);
    digest.addArray(mesh.texFaces);
    digest.addArray(mesh.cornerNormals);
    return digest.value();
}

// The smoothing groups apart, so that the digest of the other arrays stays comparable with
// builds that do not read them.
std::uint64_t groupsDigestOf(const Mesh& mesh) {
    Digest digest;
    digest.addArray(mesh.smoothingGroups);
    return digest.value();
}

struct Round {
    double seconds = 0.0;
    std::int32_t faces = 0;
    std::uint64_t digest = 0;
    std::uint64_t groupsDigest = 0;
};

std::optional<Round> readOnce(const char* path, int threads) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "read_timing: cannot open %s: %s\n", path, std::strerror(errno));
        return std::nullopt;
    }
    const auto start = std::chrono::steady_clock::now();
    Mesh mesh;
    {
        TextSource source(fd);
        ReadReport report;
        readMesh(source, mesh, report, ListJobs{threads});
    }
    const auto end = std::chrono::steady_clock::now();
    ::close(fd);
    return Round{std::chrono::duration<double>(end - start).count(), mesh.numFaces, digestOf(mesh),
                 groupsDigestOf(mesh)};
}

int run(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: read_timing FILE [ROUNDS [THREADS]]\n");
        return 1;
    }
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : kDefaultRounds;
    const int threads = argc == 4 ? std::clamp(std::atoi(argv[3]), 1, 256) : 1;
    std::vector<double> seconds;
    Round last;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<Round> round = readOnce(argv[1], threads);
        if (!round) {
            return 1;
        }
        if (i > 0 && (round->digest != last.digest || round->groupsDigest != last.groupsDigest)) {
            std::fprintf(stderr, "read_timing: two reads of the same file differ\n");
            return 1;
        }
        last = *round;
        seconds.push_back(round->seconds);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const double perFace = last.faces > 0 ? median * 1e9 / last.faces : 0.0;
    std::printf("median %.4f s  fastest %.4f s  %.1f ns/face  peak RSS %ld KiB  faces %d  "
                "digest %016llx  groups %016llx\n",
                median, seconds.front(), perFace, usage.ru_maxrss, last.faces,
                static_cast<unsigned long long>(last.digest),
                static_cast<unsigned long long>(last.groupsDigest));
    return 0;
}

} // namespace
} // namespace tessarin

int main(int argc, char** argv) {
    return tessarin::run(argc, argv);
}
