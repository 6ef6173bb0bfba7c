// Animation benchmark: times reading a scene's nodes and tracks from its file (as the program
// reads a file: its stored text, word by word), preparing them, posing every node, and writing a
// data unit's animation code.
//
// Each round reads the whole file again from its descriptor. A pose is every node's world
// matrix at one time; the poses of a round run over times spread across the scene's span.
// Prints the median and fastest of each step, the peak resident set, and the counts read.
//
// Usage: animation_timing FILE [ROUNDS [POSES]]
#include "mesh/animation_pose.h"
#include "reader/animation_reader.h"
#include "reader/stored_text.h"
#include "reader/text_source.h"
#include "writer/animation_code.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tessarin {
namespace {

constexpr int kDefaultRounds = 21;
constexpr int kDefaultPoses = 1000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Timings {
    std::vector<double> read;
    std::vector<double> prepare;
    std::vector<double> pose; // one pose of every node
    std::vector<double> write;
};

void printStep(const char* step, std::vector<double> times, double scale, const char* unit) {
    std::sort(times.begin(), times.end());
    std::printf("%-8s median %10.3f %s   fastest %10.3f %s\n", step,
                times[times.size() / 2] * scale, unit, times.front() * scale, unit);
}

int run(const char* file, int rounds, int poses) {
    Timings timings;
    SceneAnimation last;
    std::size_t codeBytes = 0;
    float sink = 0.0F; // keeps the poses from being optimised away
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::perror(file);
            return 1;
        }
        SceneAnimation animation;
        {
            TextSource source(fd);
            const StoredText text(source);
            animation = readAnimation(text);
        }
        ::close(fd);
        timings.read.push_back(secondsSince(start));

        start = Clock::now();
        const MotionTable motion = prepareMotion(animation);
        timings.prepare.push_back(secondsSince(start));

        start = Clock::now();
        const double span = motion.endSeconds - motion.startSeconds;
        for (int pose = 0; pose < poses; ++pose) {
            const double seconds = motion.startSeconds + span * pose / poses;
            for (std::size_t node = 0; node < animation.nodes.size(); ++node) {
                sink += nodeWorld(motion, node, seconds)[13];
            }
        }
        timings.pose.push_back(secondsSince(start) / poses);

        start = Clock::now();
        std::string code;
        {
            SourceSink out(code);
            const std::vector<std::int32_t> objects = geometryNodes(animation);
            putDataAnimation(out, {animation, motion, objects});
            out.finish();
        }
        timings.write.push_back(secondsSince(start));
        codeBytes = code.size();
        last = std::move(animation);
    }
    std::printf("%s: %zu nodes, %zu tracks, %zu keys, %zu warnings; %zu bytes of code\n", file,
                last.nodes.size(), last.tracks.size(), last.keyTicks.size(), last.warnings.size(),
                codeBytes);
    printStep("read", timings.read, 1e3, "ms");
    printStep("prepare", timings.prepare, 1e3, "ms");
    printStep("pose", timings.pose, 1e6, "us");
    std::printf("         (a pose is every node's world matrix; per node %.0f ns at the median)\n",
                [&] {
                    std::vector<double> sorted = timings.pose;
                    std::sort(sorted.begin(), sorted.end());
                    return sorted[sorted.size() / 2] * 1e9 /
                           static_cast<double>(std::max<std::size_t>(last.nodes.size(), 1));
                }());
    printStep("write", timings.write, 1e3, "ms");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident %ld KiB (checksum %g)\n", usage.ru_maxrss,
                static_cast<double>(sink));
    return 0;
}

} // namespace
} // namespace tessarin

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: animation_timing FILE [ROUNDS [POSES]]\n", stderr);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : tessarin::kDefaultRounds;
    const int poses = argc > 3 ? std::atoi(argv[3]) : tessarin::kDefaultPoses;
    if (rounds < 1 || poses < 1) {
        std::fputs("animation_timing: ROUNDS and POSES are counts from 1\n", stderr);
        return 2;
    }
    return tessarin::run(argv[1], rounds, poses);
}
