// Cuts the text of an ASE file into words: runs of bytes between blanks.
#pragma once

#include "reader/byte_window.h"
#include "reader/text_source.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// Blanks are exactly space, tab and line feed; every other byte, CR, byte 255 and the rest of
// the controls included, belongs to a word, except NUL, which is left out of the word it stands
// in (so a run of NULs between blanks is an empty word). The text is that of the source in text
// mode, so the CR of a CR LF pair is part of the line end. The end of the input is reported out
// of band, never as a word; a last word that runs into the end is still returned, and only the
// call after it reports the end, as every call after that does.
//
// The text is classified 64 bytes at a time into bit masks of blanks and of stops (NUL bytes
// and the end of the block), so that finding where a word starts and ends takes one count of
// trailing zeros each, and most words are views into the block, never copied.
class TokenReader {
public:
    // Bytes after the end of every word handed out that may be read (their values are not part
    // of the word), so that a conversion may load several bytes at a time.
    static constexpr std::size_t kReadableAfterWord = 16;

    explicit TokenReader(TextSource& source);

    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // The next word, or nullopt at the end of the input. The view is valid until the next call.
    // Words of any length are returned whole; one that crosses a block or holds a NUL is copied
    // into storage of the reader, which grows to the longest such word.
    std::optional<std::string_view> nextToken() {
        // The common case, a word that starts and ends inside the current window; anything else
        // (a word across windows, a NUL, the end of the block or of the input, which is a stop
        // at the start) takes the general path from the same place.
        const std::uint64_t wordBytes = ~bits_.blanks & fromHere(at_);
        if (wordBytes != 0) {
            const auto start = static_cast<unsigned>(std::countr_zero(wordBytes));
            const std::uint64_t ends = (bits_.blanks | stops_) & fromHere(start);
            if (ends != 0) {
                const auto end = static_cast<unsigned>(std::countr_zero(ends));
                if (((stops_ >> end) & 1U) == 0) {
                    at_ = end;
                    return std::string_view(window_ + start, end - start);
                }
            }
        }
        return nextTokenSlowly();
    }

    // Moves past a run of blanks, to the first other byte or to the end of the input.
    void skipBlanks() { static_cast<void>(skipToWord()); }

    // True once a call of nextToken has reported the end.
    bool endReported() const { return endReported_; }

    // An upper bound on the number of text bytes not yet taken, counting a CR LF pair as the one
    // byte it is in text mode.
    std::uint64_t remainingBound() const;

private:
    // The bits of the window from offset on; offset is below 64.
    static std::uint64_t fromHere(unsigned offset) { return ~std::uint64_t{0} << offset; }

    std::optional<std::string_view> nextTokenSlowly();
    bool skipToWord();
    const char* findWordEnd();
    bool atStop() const { return ((stops_ >> at_) & 1U) != 0; }
    const char* position() const { return window_ + at_; }
    std::string_view gatherWord(const char* start);
    void stepOverByte();
    void loadWindow(const char* base);
    bool refill();

    TextSource& source_;
    const char* end_;         // the end of the block; *end_ is 0
    const char* window_;      // the first byte of the window
    WindowBits bits_;         // blanks and NULs of the window
    std::uint64_t stops_ = 0; // NULs, and every byte from the end of the block on
    unsigned at_ = 0;         // the reading position's offset in the window, below 64
    std::string word_;        // a gathered word, followed by kReadableAfterWord bytes
    bool endReported_ = false;
};

} // namespace tessarin
