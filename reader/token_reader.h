// Cuts the text of an ASE file into words: runs of bytes between blanks.
#pragma once

#include "reader/text_source.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// How the word cutter sees each byte: blanks separate words, NUL is left out of them.
namespace word_bytes {

enum Class : unsigned char { kWordByte = 0, kBlank = 1, kNul = 2 };

constexpr std::array<unsigned char, 256> makeClasses() {
    std::array<unsigned char, 256> classes{};
    classes[' '] = kBlank;
    classes['\t'] = kBlank;
    classes['\n'] = kBlank;
    classes[0] = kNul;
    return classes;
}

inline constexpr std::array<unsigned char, 256> kClasses = makeClasses();

} // namespace word_bytes

// Blanks are exactly space, tab and line feed; every other byte, CR, byte 255 and the rest of
// the controls included, belongs to a word, except NUL, which is left out of the word it stands
// in (so a run of NULs between blanks is an empty word). The end of the input is reported out of
// band, never as a word; a last word that runs into the end is still returned, and only the call
// after it reports the end, as every call after that does.
class TokenReader {
public:
    explicit TokenReader(TextSource& source);

    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // The next word, or nullopt at the end of the input. The view is valid until the next call.
    // Words of any length are returned whole; one that crosses a block or holds a NUL is copied
    // into storage of the reader, which grows to the longest such word.
    std::optional<std::string_view> nextToken() {
        if (endReported_) {
            return std::nullopt;
        }
        skipBlanks();
        if (pos_ == end_) {
            endReported_ = true;
            return std::nullopt;
        }
        const char* const start = pos_;
        pos_ = scanWord(pos_);
        if (*pos_ != '\0') {
            return std::string_view(start, static_cast<std::size_t>(pos_ - start));
        }
        return finishSlowWord(start);
    }

    // Moves past a run of blanks, to the first other byte or to the end of the input.
    void skipBlanks() {
        for (;;) {
            while (classOf(*pos_) == word_bytes::kBlank) {
                ++pos_;
            }
            if (pos_ != end_ || !refill()) {
                return;
            }
        }
    }

    // True once a call of nextToken has reported the end.
    bool endReported() const { return endReported_; }

    // An upper bound on the number of text bytes not yet taken.
    std::uint64_t remainingBound() const;

private:
    static unsigned char classOf(char c) {
        return word_bytes::kClasses[static_cast<unsigned char>(c)];
    }

    // The first blank or NUL at or after p. Eight bytes at a time: the blanks and NUL are all
    // below 0x21, and the lowest byte the test flags is always a true one. Blocks keep eight
    // readable bytes after their end for this.
    static const char* scanWord(const char* p) {
        if constexpr (std::endian::native != std::endian::little) {
            while (classOf(*p) == word_bytes::kWordByte) {
                ++p;
            }
            return p;
        }
        constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101ULL;
        constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080ULL;
        for (;;) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, p, sizeof bytes);
            const std::uint64_t low = (bytes - kOnes * 0x21) & ~bytes & kHighBits;
            if (low == 0) {
                p += sizeof bytes;
                continue;
            }
            p += static_cast<unsigned>(__builtin_ctzll(low)) / 8;
            if (classOf(*p) != word_bytes::kWordByte) {
                return p;
            }
            ++p; // a control byte that belongs to the word, such as CR
        }
    }

    bool refill();
    std::string_view finishSlowWord(const char* start);

    TextSource& source_;
    const char* pos_;
    const char* end_; // *end_ is always 0, which stops every scan
    std::string word_;
    bool endReported_ = false;
};

} // namespace tessarin
