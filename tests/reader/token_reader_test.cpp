// The token reader: words between blanks, NUL and byte 255, the end of the input.
#include "reader/number_parse.h"
#include "reader/real_memo.h"
#include "reader/token_reader.h"
#include "tests/reader/reader_test_support.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

using namespace std::string_literals;
using Words = std::vector<std::string>;

std::string repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

struct TokenCase {
    const char* name;
    std::string bytes;
    Words words;
};

TEST(TokenReader, CutsWordsAtEveryChunkSize) {
    const TokenCase cases[] = {
        {"leading blanks are skipped", " \t\n a b", {"a", "b"}},
        {"a word at the very start", "a b", {"a", "b"}},
        {"any run of blanks separates once", "a \t\n\n  \tb\n", {"a", "b"}},
        {"CR LF line ends", "*A 1\r\n*B 2\r\n", {"*A", "1", "*B", "2"}},
        {"CR-only line ends join the lines", "*A 1\r*B 2\r", {"*A", "1\r*B", "2\r"}},
        {"CR then a tab separates", "1\r\t*B", {"1\r", "*B"}},
        {"vertical tab and form feed are word bytes", "a\vb\fc", {"a\vb\fc"}},
        {"byte 255 is an ordinary byte",
         "a\xFF"
         "b \xFF c",
         {"a\xFF"
          "b",
          "\xFF", "c"}},
        {"byte 26 ends the input",
         "a b\x1A"
         "c d",
         {"a", "b"}},
        {"a NUL is left out of its word", "a\0b c\0"s, {"ab", "c"}},
        {"a run of NULs is an empty word", "a \0\0\0 b"s, {"a", "", "b"}},
        {"a run of NULs at the end is an empty word", "a \0\0"s, {"a", ""}},
        {"the last word without a blank is kept", "a bc", {"a", "bc"}},
        {"a last word with a NUL is kept", "a b\0c"s, {"a", "bc"}},
        {"blanks only", " \n\t ", {}},
        {"empty input", "", {}},
        {"UTF-16 reads like bytes", toUtf16("*A 1\r\n*B\t2", false), {"*A", "1", "*B", "2"}},
        {"UTF-16 BE reads like bytes", toUtf16("*A 1\r\n*B\t2", true), {"*A", "1", "*B", "2"}},
    };
    for (const TokenCase& c : cases) {
        for (const std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(tokensOf(c.bytes, chunk), c.words);
        }
    }
}

TEST(TokenReader, LfAndCrLfFilesGiveTheSameWords) {
    const std::string crlf = exampleText("torus_crlf.ase");
    std::string lf;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) {
            lf += crlf[i];
        }
    }
    ASSERT_LT(lf.size(), crlf.size());
    const Words words = tokensOf(lf, TextSource::kDefaultChunkSize);
    for (const std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        EXPECT_EQ(tokensOf(crlf, chunk), words);
    }
    EXPECT_EQ(tokensOf(latin1ToUtf16(crlf, false), 3), words);
    EXPECT_EQ(tokensOf(latin1ToUtf16(crlf, true), 64), words);
}

TEST(TokenReader, EveryCallAfterTheEndReportsTheEnd) {
    TextSource source(std::string_view("last"), 2);
    TokenReader reader(source);
    const auto word = reader.nextToken();
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(*word, "last");
    EXPECT_FALSE(reader.endReported());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(reader.nextToken().has_value());
        EXPECT_TRUE(reader.endReported());
    }
}

TEST(TokenReader, SkipBlanksStopsAtTheFirstOtherByte) {
    TextSource source(std::string_view(" \t\n\rx"), 1);
    TokenReader reader(source);
    reader.skipBlanks();
    reader.skipBlanks(); // nothing more to skip
    const auto word = reader.nextToken();
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(*word, "\rx");
}

TEST(TokenReader, AWordOfAMegabyteIsReturnedWhole) {
    std::string word(1 << 20, 'x');
    word[12345] = '\0'; // left out
    const std::string bytes = "a " + word + " b";
    for (const std::size_t chunk : {std::size_t{4096}, TextSource::kDefaultChunkSize}) {
        const Words words = tokensOf(bytes, chunk);
        ASSERT_EQ(words.size(), 3U);
        EXPECT_EQ(words[1], std::string((1 << 20) - 1, 'x'));
        EXPECT_EQ(words[2], "b");
    }
}

TEST(TokenReader, RemainingBoundCoversTheTextAfterEachWord) {
    const std::string bytes = exampleText("cube.ase"); // LF only: text and bytes agree
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}}) {
        TextSource source(bytes, chunk);
        TokenReader reader(source);
        std::size_t cursor = 0;
        while (const auto word = reader.nextToken()) {
            cursor = bytes.find(*word, cursor) + word->size();
            ASSERT_GE(reader.remainingBound(), bytes.size() - cursor);
        }
        EXPECT_EQ(cursor, bytes.find_last_not_of(" \t\n") + 1);
    }
}

// Texts of random bytes from a small alphabet, with long runs so that words and blank runs
// cross the 64-byte windows and the blocks; compared with the plain cut of the text-mode text.
TEST(TokenReader, CutsRandomTextLikeThePlainWayAtEveryChunkSize) {
    const std::array<std::string_view, 9> pieces = {
        " ", "\t", "\n", "\r", "\r\n", std::string_view("\0", 1), "a", "\x1A", "\xFF"};
    std::mt19937_64 random(4242);
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        const std::size_t length = random() % 3000;
        const bool withEnd = random() % 8 == 0; // byte 26 cuts the text short
        while (bytes.size() < length) {
            const std::string_view piece = pieces[random() % (withEnd ? 9 : 8)];
            const std::size_t run = random() % 4 == 0 ? random() % 150 : 1;
            for (std::size_t i = 0; i < run; ++i) {
                bytes += piece;
            }
        }
        const std::vector<std::string> expected = plainWords(textOf(bytes, bytes.size() + 1));
        for (const std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
            ASSERT_EQ(tokensOf(bytes, chunk), expected);
        }
    }
}

// Every word of every example, as the reader hands it out (a view into a block, or a gathered
// copy), with the bytes after it that the fast conversions read: the words must be the plain
// cut's, and their numbers those of the plain conversions.
TEST(TokenReader, CutsAndConvertsEveryExampleLikeThePlainWay) {
    for (const std::string& name : exampleNames()) {
        std::string lf;
        for (const char c : exampleText(name)) {
            if (c != '\r') {
                lf += c;
            }
        }
        std::string crlf;
        for (const char c : lf) {
            crlf += c == '\n' ? "\r\n" : std::string(1, c);
        }
        for (const std::string* bytes : {&lf, &crlf}) {
            const std::vector<std::string> expected = plainWords(textOf(*bytes, bytes->size() + 1));
            ASSERT_GT(expected.size(), 10U);
            for (const std::size_t chunk : kChunkSizes) {
                SCOPED_TRACE(name + (bytes == &lf ? " LF" : " CR LF") + ", chunk " +
                             std::to_string(chunk));
                TextSource source(*bytes, chunk);
                TokenReader reader(source);
                RealMemo memo;
                std::vector<std::string> words;
                while (const auto word = reader.nextToken()) {
                    words.emplace_back(*word);
                    const auto plain = static_cast<float>(parseRealAsDoublePlain(*word));
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(parsePaddedReal(*word)),
                              std::bit_cast<std::uint32_t>(plain))
                        << *word;
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(memo.parse(*word)),
                              std::bit_cast<std::uint32_t>(plain))
                        << *word;
                    ASSERT_EQ(parsePaddedInteger(*word), parseIntegerPlain(*word)) << *word;
                }
                EXPECT_EQ(words, expected);
            }
        }
    }
}

// Counts read from a file are bounded by what the rest of it can hold, so the bound must be
// the same whether the lines end in LF or in CR LF: a pair is one byte of text.
TEST(TokenReader, RemainingBoundCountsACrLfPairAsOneByte) {
    const std::string lf = exampleText("cube.ase");
    std::string crlf;
    for (const char c : lf) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    TextSource lfSource(lf, crlf.size() + 1);
    TextSource crlfSource(crlf, crlf.size() + 1);
    TokenReader lfReader(lfSource);
    TokenReader crlfReader(crlfSource);
    std::size_t words = 0;
    while (const auto word = lfReader.nextToken()) {
        const auto crlfWord = crlfReader.nextToken();
        ASSERT_TRUE(crlfWord.has_value());
        ASSERT_EQ(*crlfWord, *word);
        ASSERT_EQ(crlfReader.remainingBound(), lfReader.remainingBound()) << "after " << *word;
        ++words;
    }
    EXPECT_FALSE(crlfReader.nextToken().has_value());
    EXPECT_GT(words, 100U);
}

// The bound never falls below the text still to come after a word, wherever the blocks end and
// whatever NULs and CR LF pairs the text holds: counts are cut by it, lists must never be.
TEST(TokenReader, RemainingBoundNeverUnderstatesTheTextAfterAWord) {
    const std::array<std::string_view, 6> pieces = {" ",  "\r\n", "\r", std::string_view("\0", 1),
                                                    "ab", "\t"};
    std::mt19937_64 random(99);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        for (std::size_t i = random() % 400; i > 0; --i) {
            bytes += pieces[random() % pieces.size()];
        }
        const std::string text = textOf(bytes, bytes.size() + 1);
        // Where each word of the text ends, found the plain way.
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto blank = [&](std::size_t at) {
                return text[at] == ' ' || text[at] == '\t' || text[at] == '\n';
            };
            if (!blank(i) && (i + 1 == text.size() || blank(i + 1))) {
                ends.push_back(i + 1);
            }
        }
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
            TextSource source(bytes, chunk);
            TokenReader reader(source);
            for (const std::size_t end : ends) {
                ASSERT_TRUE(reader.nextToken().has_value());
                ASSERT_GE(reader.remainingBound(), text.size() - end);
            }
            EXPECT_FALSE(reader.nextToken().has_value());
        }
    }
}

// The bound after a word, worked out the plain way: the text-mode bytes left in the block the
// reader stands in, plus the source's bound for the blocks after it. The blocks are those of a
// second source over the same bytes, which cuts them at the same places.
class PlainBound {
public:
    PlainBound(std::string_view bytes, std::size_t chunk) {
        TextSource twin(bytes, chunk);
        for (std::string_view block = twin.nextBlockKeepingCrLf(); !block.empty();
             block = twin.nextBlockKeepingCrLf()) {
            kept_ += block;
            blockEnds_.push_back(kept_.size());
            sourceBounds_.push_back(twin.remainingBound());
        }
        // A block never ends between the two bytes of a pair, so the pairs of a stretch of a
        // block are those of the same stretch of the whole text.
        pairsBefore_.push_back(0);
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            pairsBefore_.push_back(pairsBefore_.back() + static_cast<std::uint64_t>(pairAt(i)));
        }
    }

    // Where each word ends in the text with its CR LF pairs whole.
    std::vector<std::size_t> wordEnds() const {
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            if (!blank(i) && (i + 1 == kept_.size() || blank(i + 1))) {
                ends.push_back(i + 1);
            }
        }
        return ends;
    }

    // A word that ends at a block's end leaves the reader at the start of the next block.
    std::uint64_t after(std::size_t wordEnd) const {
        const auto block = std::upper_bound(blockEnds_.begin(), blockEnds_.end(), wordEnd);
        if (block == blockEnds_.end()) {
            return 0; // the text has ended
        }
        const std::size_t blockEnd = *block;
        const std::uint64_t pairs = pairsBefore_[blockEnd] - pairsBefore_[wordEnd];
        return blockEnd - wordEnd - pairs +
               sourceBounds_[static_cast<std::size_t>(block - blockEnds_.begin())];
    }

private:
    bool pairAt(std::size_t i) const {
        return kept_[i] == '\r' && i + 1 < kept_.size() && kept_[i + 1] == '\n';
    }
    bool blank(std::size_t i) const {
        const char c = kept_[i];
        return c == ' ' || c == '\t' || c == '\n' || pairAt(i);
    }

    std::string kept_;
    std::vector<std::size_t> blockEnds_;
    std::vector<std::uint64_t> sourceBounds_;
    std::vector<std::uint64_t> pairsBefore_; // the pairs that start before each place
};

// Counts are clamped by the bound, so it must be exactly the plain one however often it is
// asked for: after every word, after runs of words, twice in a row. The texts hold NULs (cut a
// byte at a time), lone CRs, CR LF pairs and long runs across windows and blocks, and one is a
// file of nothing but count keywords.
TEST(TokenReader, RemainingBoundIsTheRestOfTheBlockPlusTheSourcesBound) {
    const std::array<std::string_view, 8> pieces = {" ",  "\r\n", "\r", std::string_view("\0", 1),
                                                    "ab", "\t",   "\n", "*MESH_NUMVERTEX 1\r\n"};
    std::mt19937_64 random(2718);
    std::vector<std::string> texts;
    for (int round = 0; round < 150; ++round) {
        std::string bytes;
        for (std::size_t i = random() % 600; i > 0; --i) {
            const std::string_view piece = pieces[random() % pieces.size()];
            for (std::size_t run = random() % 4 == 0 ? random() % 90 : 1; run > 0; --run) {
                bytes += piece;
            }
        }
        texts.push_back(bytes);
    }
    texts.push_back(repeated("*MESH_NUMVERTEX 1\n*MESH_NUMFACES 2\r\n", 6000));
    for (std::size_t t = 0; t < texts.size(); ++t) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64},
                                        std::size_t{4096}, TextSource::kDefaultChunkSize}) {
            SCOPED_TRACE("text " + std::to_string(t) + ", chunk " + std::to_string(chunk));
            const PlainBound plain(texts[t], chunk);
            TextSource source(texts[t], chunk);
            TokenReader reader(source);
            for (const std::size_t end : plain.wordEnds()) {
                ASSERT_TRUE(reader.nextToken().has_value());
                const auto asks = random() % 4; // none, once, twice or three times
                for (std::uint64_t ask = 0; ask < asks; ++ask) {
                    ASSERT_EQ(reader.remainingBound(), plain.after(end))
                        << "word ending at " << end;
                }
            }
            EXPECT_FALSE(reader.nextToken().has_value());
            EXPECT_EQ(reader.remainingBound(), 0U);
        }
    }
}

} // namespace
} // namespace tessarin::test
