// The output sink: line-end translation, block writes to a descriptor, and write failures.
#include "writer/source_sink.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessarin {
namespace {

using test::readFile;
using test::TempDir;

// Some text that crosses several buffer boundaries, with line ends at varied offsets.
void putLargeText(SourceSink& sink, std::string& expected) {
    for (int i = 0; i < 40000; ++i) {
        const std::string piece = "\tline " + std::to_string(i) + (i % 7 == 0 ? ",\n" : ",");
        sink.putText(piece);
        sink.putReal(static_cast<float>(i) * 0.5F);
        sink.putChar(',');
        sink.putInt(-i);
        expected += piece.back() == '\n' ? piece.substr(0, piece.size() - 1) + "\r\n" : piece;
        expected +=
            std::to_string(i / 2) + "." + (i % 2 == 1 ? "5" : "") + "," + std::to_string(-i);
    }
}

TEST(SourceSink, StoresEveryLineEndAsCarriageReturnLineFeed) {
    std::string memory;
    SourceSink sink(memory);
    sink.putText("glBegin(GL_TRIANGLES);\n");
    sink.putText("\n\na\rb\n");
    sink.putChar('\n');
    sink.putChar(',');
    sink.putText("");
    sink.putText("glEnd();");
    ASSERT_TRUE(sink.finish());
    EXPECT_EQ(memory, "glBegin(GL_TRIANGLES);\r\n\r\n\r\na\rb\r\n\r\n,glEnd();");
}

TEST(SourceSink, NumbersGoThroughTheirTexts) {
    std::string memory;
    SourceSink sink(memory);
    sink.putReal(1.0F);
    sink.putChar(',');
    sink.putReal(-0.0F);
    sink.putChar(',');
    sink.putInt(INT32_MIN);
    sink.putChar(',');
    sink.putInt64(std::int64_t{3} * INT32_MAX);
    ASSERT_TRUE(sink.finish());
    EXPECT_EQ(memory, "1.,0.,-2147483648,6442450941");
}

TEST(SourceSink, LargeOutputCrossesBufferBoundariesIntact) {
    TempDir dir;
    const int fd = ::open((dir / "out.cpp").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    std::string expected;
    std::string memory;
    {
        SourceSink fileSink(fd);
        SourceSink memorySink(memory);
        std::string unused;
        putLargeText(fileSink, expected);
        putLargeText(memorySink, unused);
        // One piece larger than the whole buffer, line ends included.
        std::string huge(3 * SourceSink::kBufferSize + 17, 'x');
        for (std::size_t i = 0; i < huge.size(); i += 1000) {
            huge[i] = '\n';
        }
        fileSink.putText(huge);
        memorySink.putText(huge);
        for (char c : huge) {
            expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        ASSERT_TRUE(fileSink.finish());
        ASSERT_TRUE(memorySink.finish());
    }
    ::close(fd);
    ASSERT_GT(expected.size(), 4 * SourceSink::kBufferSize);
    EXPECT_EQ(readFile(dir / "out.cpp"), expected);
    EXPECT_EQ(memory, expected);
}

TEST(SourceSink, TextPutAfterFinishIsWrittenByTheNextFinish) {
    std::string memory;
    SourceSink sink(memory);
    sink.putText("a\n");
    ASSERT_TRUE(sink.finish());
    sink.putText("b");
    ASSERT_TRUE(sink.finish());
    EXPECT_EQ(memory, "a\r\nb");
}

TEST(SourceSink, UnfinishedTextIsWrittenWhenTheSinkEnds) {
    std::string memory;
    {
        SourceSink sink(memory);
        sink.putText("tail\n");
    }
    EXPECT_EQ(memory, "tail\r\n");
}

TEST(SourceSink, FullDeviceMakesFinishFail) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    SourceSink sink(fd);
    sink.putText("a few bytes that stay buffered until the end\n");
    EXPECT_FALSE(sink.finish());
    // The sink keeps taking text after the failure and goes on reporting it.
    std::string ignored;
    putLargeText(sink, ignored);
    EXPECT_FALSE(sink.finish());
    ::close(fd);
}

TEST(SourceSink, ClosedPipeMakesFinishFail) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    SourceSink sink(ends[1]);
    std::string ignored;
    putLargeText(sink, ignored);
    const bool finished = sink.finish();
    std::signal(SIGPIPE, previous);
    ::close(ends[1]);
    EXPECT_FALSE(finished);
}

// Under a file size limit the last write is taken only in part, then refused: the file holds
// exactly the bytes up to the limit and the failure is reported. Run in a child process so the
// limit does not reach the test runner.
TEST(SourceSink, PartialWriteAtFileSizeLimitKeepsPrefixAndFails) {
    TempDir dir;
    const auto path = dir / "limited.cpp";
    constexpr rlim_t kLimit = 100000; // not a multiple of the buffer size
    std::string expected;
    {
        std::string memory;
        SourceSink reference(memory);
        putLargeText(reference, expected);
    }
    ASSERT_GT(expected.size(), kLimit);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        bool finished = false;
        {
            SourceSink sink(fd);
            std::string ignored;
            putLargeText(sink, ignored);
            finished = sink.finish();
        }
        ::_exit(fd >= 0 && !finished ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the sink did not report the refused write";
    EXPECT_EQ(readFile(path), expected.substr(0, kLimit));
}

// The number texts of values one after another, every one from the plain to_chars path.
std::string referenceTexts(const std::vector<float>& values) {
    std::string texts;
    for (const float value : values) {
        char text[kRealTextCapacity];
        texts.append(text, formatRealReference(value, text));
    }
    return texts;
}

std::string putThroughSink(const std::vector<float>& values) {
    std::string memory;
    SourceSink sink(memory);
    for (const float value : values) {
        sink.putReal(value);
    }
    EXPECT_TRUE(sink.finish());
    return memory;
}

// The memo of recent texts must never hand out the text of another value: values sharing one
// slot in turn, signed zeros met by empty slots (whose zeroed key is the bits of +0), the longest
// texts, and a long run of repeats drawn from a pool of floats of every exponent.
TEST(SourceSinkNumbers, RepeatedValuesAndValuesSharingASlotKeepTheirOwnTexts) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0F, -0.0F, 1.0F, -1.0F, -0.0F, 0.0F};
    std::vector<float> sharing;
    // Sharing a slot of the full table, they share one of the small table too.
    constexpr unsigned kSlotBits = RealTextMemo::kFullSlotBits;
    const std::size_t slot = RealTextMemo::slotOf(std::bit_cast<std::uint32_t>(1.5F), kSlotBits);
    for (auto bits = std::bit_cast<std::uint32_t>(1.5F); sharing.size() < 4; ++bits) {
        if (RealTextMemo::slotOf(bits, kSlotBits) == slot) {
            sharing.push_back(std::bit_cast<float>(bits));
        }
    }
    for (int round = 0; round < 3; ++round) {
        values.insert(values.end(), sharing.begin(), sharing.end());
        values.insert(values.end(),
                      {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(),
                       kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::denorm_min()});
    }
    std::mt19937 random(5);
    std::vector<float> pool;
    while (pool.size() < 20000) {
        pool.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    }
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    for (int i = 0; i < 300000; ++i) {
        values.push_back(pool[pick(random)]);
    }

    const std::string written = putThroughSink(values);
    ASSERT_GT(written.size(), 2 * SourceSink::kBufferSize);
    EXPECT_EQ(written, referenceTexts(values));
}

} // namespace
} // namespace tessarin
