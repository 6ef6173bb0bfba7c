// Reads the nodes and tracks of one file as the program would (its stored text), prepares the
// motion, writes a data unit's animation to /dev/null and poses the first and the last node:
// for measuring the memory and time hostile inputs cost. Prints the counts read.
#include "mesh/animation_pose.h"
#include "reader/animation_reader.h"
#include "reader/stored_text.h"
#include "reader/text_source.h"
#include "writer/animation_code.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace tessarin;
    if (argc != 2) {
        std::fputs("usage: animation_probe FILE\n", stderr);
        return 2;
    }
    const int input = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (input < 0 || output < 0) {
        std::perror("animation_probe");
        return 1;
    }
    TextSource source(input);
    const StoredText text(source);
    const SceneAnimation animation = readAnimation(text);
    const MotionTable motion = prepareMotion(animation);
    const std::vector<std::int32_t> objects = geometryNodes(animation);
    bool written = false;
    {
        SourceSink sink(output);
        putDataAnimation(sink, {animation, motion, objects});
        written = sink.finish();
    }
    // The first node and the last (at the end of the longest chain of parents a file can hold).
    double sum = 0.0;
    for (const std::size_t node : {std::size_t{0}, animation.nodes.size() - 1}) {
        for (const double seconds : {motion.startSeconds, motion.endSeconds}) {
            sum += static_cast<double>(objectTransform(motion, node, seconds)[12]);
        }
    }
    std::printf("nodes %zu tracks %zu keys %zu warnings %zu written %d pose %s\n",
                animation.nodes.size(), animation.tracks.size(), animation.keyTicks.size(),
                animation.warnings.size(), written ? 1 : 0, sum == sum ? "number" : "nan");
    ::close(input);
    ::close(output);
    return text.readFailed() ? 1 : 0;
}
