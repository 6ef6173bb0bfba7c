// The text source: text mode, UTF-16 decoding, block boundaries, real descriptors.
#include "reader/text_source.h"
#include "tests/reader/reader_test_support.h"
#include "tests/support/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

std::string euros(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "\xE2\x82\xAC";
    }
    return text;
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// Every case is read with every chunk size, so a CR LF pair, a surrogate pair or a UTF-16 unit
// split by a block boundary is covered wherever it falls.
TEST(TextSource, AppliesTextModeAtEveryChunkSize) {
    using namespace std::string_literals;
    const TextCase cases[] = {
        {"plain bytes pass unchanged", "ab c\td\n", "ab c\td\n"},
        {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n"},
        {"a lone CR is an ordinary byte", "a\rb\r", "a\rb\r"},
        {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
        {"CR at the very end stays", "ab\r", "ab\r"},
        {"byte 26 ends the text",
         "ab\x1A"
         "cd\r\n",
         "ab"},
        {"CR before byte 26 stays", "ab\r\x1A\n", "ab\r"},
        {"only the first byte 26 counts",
         "\x1A"
         "ab\x1A",
         ""},
        {"byte 255 is ordinary",
         "a\xFF"
         "b",
         "a\xFF"
         "b"},
        {"NUL bytes pass", "a\0b"s, "a\0b"s},
        {"a lone FF is not a mark", "\xFF", "\xFF"},
        {"FF FF is not a mark",
         "\xFF\xFF"
         "a",
         "\xFF\xFF"
         "a"},
        {"a UTF-8 mark is left alone",
         "\xEF\xBB\xBF"
         "a",
         "\xEF\xBB\xBF"
         "a"},
        {"empty input", "", ""},
        {"UTF-16 LE with CR LF", toUtf16("a\r\nb c\r", false), "a\nb c\r"},
        {"UTF-16 BE with CR LF", toUtf16("a\r\nb c\r", true), "a\nb c\r"},
        {"UTF-16 of every width", toUtf16("x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80y", false),
         "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80y"},
        {"UTF-16 BE surrogate pair", toUtf16("\xF0\x9F\x98\x80", true), "\xF0\x9F\x98\x80"},
        {"UTF-16 NUL units become NUL bytes", toUtf16("a\0b"s, false), "a\0b"s},
        {"UTF-16 unit 26 ends the text",
         toUtf16("a\x1A"
                 "b",
                 false),
         "a"},
        {"UTF-16 unit 255 is a character", latin1ToUtf16("\xFF", false), "\xC3\xBF"},
        {"the mark alone is empty", "\xFF\xFE", ""},
        {"lone high surrogate then a letter",
         "\xFF\xFE"
         "\x00\xD8"
         "A\x00"s,
         "\xEF\xBF\xBD"
         "A"},
        {"lone low surrogate",
         "\xFF\xFE"
         "\x00\xDC"
         "A\x00"s,
         "\xEF\xBF\xBD"
         "A"},
        {"high surrogate at the end",
         "\xFF\xFE"
         "A\x00"
         "\x00\xD8"s,
         "A\xEF\xBF\xBD"},
        {"two high surrogates then a low",
         "\xFE\xFF"
         "\xD8\x00"
         "\xD8\x3D\xDE\x00"s,
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"odd byte at the end",
         "\xFF\xFE"
         "A\x00"
         "B"s,
         "A\xEF\xBF\xBD"},
    };
    for (const TextCase& c : cases) {
        for (const std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(textOf(c.bytes, chunk), c.text);
        }
    }
}

TEST(TextSource, BlocksAreBoundedByTheChunkAndEndedByZero) {
    const std::string bytes = toUtf16(euros(30'000), false); // 2 bytes each become 3
    const std::string text = exampleText("torus_crlf.ase");
    for (const std::string* input : {&bytes, &text}) {
        TextSource source(*input, 4096);
        std::size_t blocks = 0;
        for (std::string_view block = source.nextBlock(); !block.empty();
             block = source.nextBlock()) {
            ++blocks;
            EXPECT_LE(block.size(), 3 * 4096 / 2 + 16);
            EXPECT_EQ(block.data()[block.size()], '\0');
        }
        EXPECT_GT(blocks, 10U);
    }
}

TEST(TextSource, EndIsReportedAgainAndAgain) {
    TextSource source(std::string_view("ab"), 1);
    EXPECT_EQ(allText(source), "ab");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(source.nextBlock().empty());
    }
    EXPECT_EQ(source.remainingBound(), 0U);
}

TEST(TextSource, RemainingBoundNeverUnderstatesTheTextStillToCome) {
    const std::string inputs[] = {exampleText("cube.ase"),
                                  latin1ToUtf16(exampleText("cube.ase"), false),
                                  toUtf16(euros(1000), true)};
    for (const std::string& bytes : inputs) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            const std::size_t total = textOf(bytes, chunk).size();
            TextSource source(bytes, chunk);
            std::size_t delivered = 0;
            std::string_view block = source.nextBlock();
            while (!block.empty()) {
                delivered += block.size();
                ASSERT_GE(source.remainingBound(), total - delivered);
                block = source.nextBlock();
            }
            EXPECT_EQ(delivered, total);
        }
    }
}

TEST(TextSource, ReadsARegularFileLikeTheSameBytesInMemory) {
    TempDir dir;
    const std::string bytes = exampleText("torus_crlf.ase");
    writeFile(dir / "t.ase", bytes);
    const int fd = ::open((dir / "t.ase").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    TextSource source(fd, 1000);
    EXPECT_GE(source.remainingBound(), bytes.size());
    EXPECT_EQ(allText(source), textOf(bytes, 64));
    EXPECT_FALSE(source.readFailed());
    ::close(fd);
}

// A pipe whose writing end a thread of its own fills with the bytes and then closes, so that
// inputs larger than a pipe holds can be read from it.
class FedPipe {
public:
    explicit FedPipe(std::string bytes) : bytes_(std::move(bytes)) {
        std::signal(SIGPIPE, SIG_IGN); // a reader that stops early must not end the test
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        readEnd_ = ends[0];
        writer_ = std::thread([this, writeEnd = ends[1]] {
            std::string_view rest(bytes_);
            while (!rest.empty()) {
                const ssize_t written = ::write(writeEnd, rest.data(), rest.size());
                if (written <= 0) {
                    break;
                }
                rest.remove_prefix(static_cast<std::size_t>(written));
            }
            ::close(writeEnd);
        });
    }
    ~FedPipe() {
        if (readEnd_ >= 0) {
            ::close(readEnd_);
        }
        if (writer_.joinable()) {
            writer_.join();
        }
    }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    int readEnd() const { return readEnd_; }

private:
    std::string bytes_;
    int readEnd_ = -1;
    std::thread writer_;
};

// Everything a source hands out: each block (taken with CR LF whole and in text mode by turns,
// as the two may be mixed) with the bound that follows it, and whether reading failed.
struct Reading {
    std::vector<std::pair<std::string, std::uint64_t>> blocks;
    bool readFailed = false;
    bool operator==(const Reading&) const = default;
};

Reading readingOf(TextSource& source) {
    Reading reading;
    for (bool keepCrLf = true;; keepCrLf = !keepCrLf) {
        const std::string_view block =
            keepCrLf ? source.nextBlockKeepingCrLf() : source.nextBlock();
        if (block.empty()) {
            break;
        }
        reading.blocks.emplace_back(block, source.remainingBound());
    }
    reading.readFailed = source.readFailed();
    return reading;
}

std::ostream& operator<<(std::ostream& out, const Reading& reading) {
    out << reading.blocks.size() << " blocks";
    for (const auto& [block, bound] : reading.blocks) {
        out << " [" << block.size() << " bytes, bound " << bound << "]";
    }
    return out << (reading.readFailed ? ", read failed" : "");
}

// Puts a resource limit in place for one scope.
class ScopedLimit {
public:
    ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
        ::getrlimit(resource_, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = soft;
        EXPECT_EQ(::setrlimit(resource_, &lowered), 0);
    }
    ~ScopedLimit() { ::setrlimit(resource_, &old_); }
    ScopedLimit(const ScopedLimit&) = delete;
    ScopedLimit& operator=(const ScopedLimit&) = delete;

private:
    int resource_;
    rlimit old_{};
};

class ScopedIgnoredSignal {
public:
    explicit ScopedIgnoredSignal(int signal)
        : signal_(signal), previous_(std::signal(signal, SIG_IGN)) {}
    ~ScopedIgnoredSignal() { std::signal(signal_, previous_); }
    ScopedIgnoredSignal(const ScopedIgnoredSignal&) = delete;
    ScopedIgnoredSignal& operator=(const ScopedIgnoredSignal&) = delete;

private:
    int signal_;
    void (*previous_)(int);
};

// Where the copy of a pipe can go: a temporary file where it should, and memory when no
// descriptor is left for a temporary file.
enum class CopyPlace { Default, NoDescriptorLeft };

TextSource sourceOverPipe(const FedPipe& pipe, std::size_t chunk, CopyPlace place) {
    if (place == CopyPlace::NoDescriptorLeft) {
        const ScopedLimit limit(RLIMIT_NOFILE, 0); // those open stay usable
        return TextSource(pipe.readEnd(), chunk);
    }
    return TextSource(pipe.readEnd(), chunk);
}

// A pipe gives what the same bytes in memory give, block for block and bound for bound, wherever
// its copy is kept: its size is known once it is copied, so counts are never clamped sooner. The
// example is larger than a pipe holds.
TEST(TextSource, APipeReadsLikeTheSameBytesInMemory) {
    using namespace std::string_literals;
    const std::string inputs[] = {"",
                                  "a\r\nb\r",
                                  "ab\r\x1A"s + "cd\r\n",
                                  "a\0\xFF\r\r\nb"s,
                                  toUtf16("a\r\nb c\r\xF0\x9F\x98\x80", true),
                                  "\xFF\xFE"s + "A\x00"s + "B",
                                  exampleText("torus_crlf.ase"),
                                  latin1ToUtf16(exampleText("cube.ase"), false)};
    for (const CopyPlace place : {CopyPlace::Default, CopyPlace::NoDescriptorLeft}) {
        for (const std::string& bytes : inputs) {
            for (const std::size_t chunk : kChunkSizes) {
                SCOPED_TRACE("copy place " + std::to_string(static_cast<int>(place)) + ", " +
                             std::to_string(bytes.size()) + " bytes, chunk " +
                             std::to_string(chunk));
                TextSource inMemory(bytes, chunk);
                const Reading expected = readingOf(inMemory);
                const FedPipe pipe(bytes);
                TextSource fromPipe = sourceOverPipe(pipe, chunk, place);
                EXPECT_EQ(readingOf(fromPipe), expected);
            }
        }
    }
}

// A copy the temporary file cannot take (its disk is full, here a limit of 1 byte on the files
// this process writes) fails like a read error: an input that never ends must fill neither the
// disk nor then the memory.
TEST(TextSource, APipeWhoseCopyCannotBeKeptReadsAsFailed) {
    const std::string bytes = exampleText("cube.ase");
    // Small enough for the pipe to hold whole: written and closed before the copy is made.
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    const ScopedIgnoredSignal quiet(SIGXFSZ); // a write beyond the limit fails instead
    std::optional<TextSource> source;
    {
        const ScopedLimit limit(RLIMIT_FSIZE, 1);
        source.emplace(ends[0]);
    }
    const std::string text = allText(*source);
    EXPECT_TRUE(source->readFailed());
    EXPECT_TRUE(bytes.starts_with(text)) << text;
    ::close(ends[0]);
}

// A pipe that fails after a few bytes (it would block, and nothing is written to it any more):
// those bytes are delivered, and the failure is reported once the copy's end is reached, as it
// is when reading a file fails, not from the start.
TEST(TextSource, AReadErrorWhileCopyingAPipeEndsTheInputThere) {
    for (const std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        const std::string bytes = "ab\r\ncd \r";
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        TextSource source(ends[0], chunk);
        std::string text(source.nextBlock());
        EXPECT_FALSE(source.readFailed()) << "after " << text;
        text += allText(source);
        EXPECT_EQ(text, "ab\ncd \r");
        EXPECT_TRUE(source.readFailed());
        EXPECT_EQ(source.remainingBound(), 0U);
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

// A file of /proc reports size 0 and holds text: once that shows, the rest of it is copied, and
// the bound is again that of a known size, beyond the text still to come by no more than the
// few bytes a source holds back (a CR, a surrogate, an odd byte), never an allowance.
TEST(TextSource, TheRestOfAFileLargerThanItsSizeSaidIsBoundByItsCopy) {
    constexpr std::uint64_t kHeldBackAtMost = 16;
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{64}}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        TextSource source(fd, chunk);
        const Reading reading = readingOf(source);
        ::close(fd);
        std::uint64_t total = 0;
        for (const auto& block : reading.blocks) {
            total += block.first.size();
        }
        ASSERT_GT(reading.blocks.size(), 1U);
        std::uint64_t delivered = 0;
        for (const auto& [block, bound] : reading.blocks) {
            delivered += block.size();
            EXPECT_GE(bound, total - delivered);
            EXPECT_LE(bound, total - delivered + kHeldBackAtMost);
        }
        EXPECT_FALSE(reading.readFailed);
    }
}

TEST(TextSource, AReadErrorEndsTheInputAndIsReported) {
    TempDir dir;
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY); // read() fails: EISDIR
    ASSERT_GE(fd, 0);
    TextSource source(fd);
    EXPECT_EQ(allText(source), "");
    EXPECT_TRUE(source.readFailed());
    ::close(fd);
}

// Blocks with CR LF left whole never end in the first half of a pair, and give the text-mode
// text once every CR before an LF is dropped.
TEST(TextSource, BlocksKeepingCrLfAreTheTextWithItsPairsWhole) {
    const std::string inputs[] = {exampleText("torus_crlf.ase"), "a\r\r\nb\r\n\r\n\rc\r",
                                  "a\r\nb\r\x1A\r\n", toUtf16("x\r\ny\r\rz\r", false)};
    for (const std::string& bytes : inputs) {
        for (const std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            TextSource source(bytes, chunk);
            std::string kept;
            std::string_view block = source.nextBlockKeepingCrLf();
            while (!block.empty()) {
                kept += block;
                EXPECT_EQ(block.data()[block.size()], '\0');
                const bool more = !(block = source.nextBlockKeepingCrLf()).empty();
                if (more && kept.back() == '\r') {
                    EXPECT_EQ(block.front(), '\r');
                }
            }
            std::string translated;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (!(kept[i] == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n')) {
                    translated += kept[i];
                }
            }
            EXPECT_EQ(translated, textOf(bytes, chunk));
        }
    }
}

} // namespace
} // namespace tessarin::test
