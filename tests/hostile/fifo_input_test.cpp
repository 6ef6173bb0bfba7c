// Input from a FIFO through the real binary: the program cannot know its size in advance, and
// must still convert it exactly as the same file read from the disk, within the same memory.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

// More faces than 64 MiB could hold at the fewest bytes a face takes (40), so that any assumed
// size for an input that has none would clamp the face count.
constexpr int kFaces = 2'000'000;

// A valid mesh of kFaces short face lines over three vertices: some 126 MiB.
void writeLargeMesh(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES " << kFaces
        << "\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n"
           "*MESH_VERTEX 2 0 1 0\n}\n*MESH_FACE_LIST {\n";
    std::string lines;
    for (int face = 0; face < kFaces; ++face) {
        lines += "*MESH_FACE ";
        lines += std::to_string(face);
        lines += ": A: 0 B: 1 C: 2 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
        if (lines.size() >= std::size_t{1} << 20) {
            out << lines;
            lines.clear();
        }
    }
    out << lines << "}\n}\n}\n";
}

// Writes the file into the FIFO from a thread of its own, as `cat file > fifo` would.
class FifoFeed {
public:
    FifoFeed(std::filesystem::path fifo, std::filesystem::path file)
        : fifo_(std::move(fifo)), writer_([this, file = std::move(file)] { feed(file); }) {
        std::signal(SIGPIPE, SIG_IGN); // a reader that goes away must not end the test
    }
    // A program that never opened the FIFO leaves the writer waiting in open(): opening the
    // reading end lets it go on, to find no reader and stop.
    ~FifoFeed() {
        const int release = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (release >= 0) {
            ::close(release);
        }
        writer_.join();
    }
    FifoFeed(const FifoFeed&) = delete;
    FifoFeed& operator=(const FifoFeed&) = delete;

private:
    void feed(const std::filesystem::path& file) const {
        const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
        std::vector<char> chunk(std::size_t{1} << 16);
        for (ssize_t count = ::read(in, chunk.data(), chunk.size()); count > 0;
             count = ::read(in, chunk.data(), chunk.size())) {
            if (::write(out, chunk.data(), static_cast<std::size_t>(count)) != count) {
                break; // the reader went away
            }
        }
        ::close(out);
        ::close(in);
    }

    std::filesystem::path fifo_;
    std::thread writer_;
};

struct Conversion {
    ProcessResult process;
    long peakResidentKiB = 0;
};

// The program's own peak memory, through GNU time (the child the test starts would count the
// test's memory too).
Conversion convert(const std::filesystem::path& folder, std::string_view input, int kind) {
    const std::filesystem::path peakFile = folder / ("peak." + std::string(input));
    ProcessOptions options;
    options.args = {"/bin/sh",
                    "-c",
                    R"(peak="$1"; shift; exec /usr/bin/time -o "$peak" -f %M "$@")",
                    "sh",
                    peakFile.string(),
                    TESSARIN_BINARY,
                    "-k",
                    std::to_string(kind),
                    "-o",
                    "-",
                    std::string(input)};
    options.workingDirectory = folder;
    Conversion conversion{.process = runProcess(options)};
    std::ifstream peak(peakFile);
    peak >> conversion.peakResidentKiB;
    return conversion;
}

struct KindRuns {
    Conversion fromFile;
    Conversion fromFifo;
};

KindRuns convertBothWays(const std::filesystem::path& folder, int kind) {
    KindRuns runs;
    runs.fromFile = convert(folder, "large.ase", kind);
    const std::string fifoName = "piped" + std::to_string(kind) + ".ase";
    if (::mkfifo((folder / fifoName).c_str(), 0600) == 0) {
        const FifoFeed feed(folder / fifoName, folder / "large.ase");
        runs.fromFifo = convert(folder, fifoName, kind);
    }
    return runs;
}

// Where two long texts first differ, for a failure message that does not print them.
std::string firstDifference(const std::string& a, const std::string& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(at - a.begin());
}

// Memory allowed beyond the run from the disk: far less than the input, so a copy of it held in
// the program would show.
constexpr long kPeakSlackKiB = 32L * 1024;

TEST(FifoInput, ConvertsALargeFileExactlyAsFromTheDiskInEveryKind) {
    const TempDir folder;
    writeLargeMesh(folder / "large.ase");
    // The three kinds at once: each output is large, and the runs are independent.
    std::array<std::future<KindRuns>, 3> pending;
    for (int kind = 1; kind <= 3; ++kind) {
        pending[static_cast<std::size_t>(kind - 1)] =
            std::async(std::launch::async, convertBothWays, folder.path(), kind);
    }
    // Every face drawn, as the file announces them.
    const std::array<std::string, 3> allFaces = {
        "\t//face number " + std::to_string(kFaces) + "\r\n",
        "glDrawArrays( GL_TRIANGLES, 0, " + std::to_string(3 * kFaces) + ");",
        "glDrawElements( GL_TRIANGLES," + std::to_string(3 * kFaces) + ","};
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto index = static_cast<std::size_t>(kind - 1);
        const KindRuns runs = pending[index].get();
        // Kind 1 of that many faces is told to compile slowly; nothing else is told.
        const std::string told = " has " + std::to_string(kFaces) +
                                 " faces: immediate-mode code (-k 1) of that size compiles very "
                                 "slowly; -k 2 or 3 with --wrap NAME and --encoding bytes "
                                 "compiles in seconds\n";
        for (const Conversion* run : {&runs.fromFile, &runs.fromFifo}) {
            const std::string& messages = run->process.standardError;
            EXPECT_EQ(run->process.exitCode, 0);
            if (kind == 1) {
                EXPECT_TRUE(messages.starts_with("Warning: ") && messages.ends_with(told) &&
                            std::count(messages.begin(), messages.end(), '\n') == 1)
                    << messages;
            } else {
                EXPECT_EQ(messages, "");
            }
            EXPECT_GT(run->peakResidentKiB, 0) << "no measurement";
        }
        const std::string& fromFile = runs.fromFile.process.standardOutput;
        const std::string& fromFifo = runs.fromFifo.process.standardOutput;
        EXPECT_NE(fromFile.find(allFaces[index]), std::string::npos) << allFaces[index];
        EXPECT_TRUE(fromFifo == fromFile) << firstDifference(fromFifo, fromFile);
        EXPECT_LE(runs.fromFifo.peakResidentKiB, runs.fromFile.peakResidentKiB + kPeakSlackKiB);
    }
}

} // namespace
} // namespace tessarin::test
