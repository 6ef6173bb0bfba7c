// The text source: text mode, UTF-16 decoding, block boundaries, real descriptors.
#include "reader/text_source.h"
#include "tests/reader/reader_test_support.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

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

TEST(TextSource, ReadsAPipeWhoseSizeIsUnknown) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes = "a\r\nb\r";
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    TextSource source(fds[0], 2);
    EXPECT_GE(source.remainingBound(), TextSource::kUnknownSizeAllowance);
    EXPECT_EQ(allText(source), "a\nb\r");
    ::close(fds[0]);
}

TEST(TextSource, AFileLargerThanItsSizeSaidCountsAsUnknownSize) {
    const int fd = ::open("/proc/self/status", O_RDONLY); // reports size 0, holds text
    ASSERT_GE(fd, 0);
    TextSource source(fd, 64);
    EXPECT_FALSE(source.nextBlock().empty());
    EXPECT_GE(source.remainingBound(), TextSource::kUnknownSizeAllowance);
    ::close(fd);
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
