// The default number of threads: an input below 4 MiB is converted on the program's own thread,
// whatever its encoding might decode to; a larger one, and any input asked for, with threads.
#include "converter/pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace tessarin::test {
namespace {

// A text of about the size given: a small mesh, then a comment line as long as it takes.
std::string textOfSize(std::size_t bytes) {
    std::string text = "*MESH {\r\n*MESH_NUMVERTEX 3\r\n*MESH_NUMFACES 1\r\n"
                       "*MESH_VERTEX_LIST {\r\n*MESH_VERTEX 0 0 0 0\r\n*MESH_VERTEX 1 1 0 0\r\n"
                       "*MESH_VERTEX 2 0 1 0\r\n}\r\n*MESH_FACE_LIST {\r\n"
                       "*MESH_FACE 0: A: 0 B: 1 C: 2\r\n}\r\n}\r\n*COMMENT ";
    text.resize(bytes - 2, 'x');
    return text + "\r\n";
}

constexpr std::size_t kKiB = 1024;

int threadsFor(const std::string& text, int asked) {
    TextSource source(text);
    std::string code;
    SourceSink sink(code);
    Plan plan = dialoguePlan("text.ase", OutputKind::VertexArray);
    plan.run.threads = asked;
    const RunResult result = runPipeline(source, plan, &sink, nullptr);
    EXPECT_EQ(result.outcome, Outcome::Converted);
    return result.threads;
}

TEST(ConversionThreads, AnInputBelowFourMiBStartsNoThread) {
    // 3.5 MiB: half as large again, as a UTF-16 text could decode, would pass 4 MiB.
    EXPECT_EQ(threadsFor(textOfSize(3584 * kKiB), 0), 1);
    EXPECT_EQ(threadsFor(textOfSize(4096 * kKiB - 1), 0), 1);
}

TEST(ConversionThreads, ALargerInputOrAnAskedNumberTakesThreads) {
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(threadsFor(textOfSize(4096 * kKiB + 4096), 0), 1);
    }
    EXPECT_EQ(threadsFor(textOfSize(1024), 3), 3);
}

} // namespace
} // namespace tessarin::test
