// Cuts the text of an ASE file into words: runs of bytes between blanks.
#pragma once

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
// The text is taken 64 bytes at a time as a bit mask of the places where it changes between
// blank and word: a word starts at one such change and ends at the next, so taking a word is
// two counts of trailing zeros, and most words are views into the block, never copied. A block
// that holds a NUL is cut a byte at a time instead, since its words must be copied without it.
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
        // The common case, a word that starts and ends inside the window; anything else takes
        // the general path.
        const std::uint64_t afterStart = changes_ & (changes_ - 1);
        if (afterStart != 0) {
            const char* const start = window_ + std::countr_zero(changes_);
            const char* const end = window_ + std::countr_zero(afterStart);
            changes_ = afterStart & (afterStart - 1);
            taken_ = end;
            return std::string_view(start, static_cast<std::size_t>(end - start));
        }
        return nextTokenSlowly();
    }

    // Moves past a run of blanks, to the first other byte or to the end of the input.
    void skipBlanks();

    // True once a call of nextToken has reported the end.
    bool endReported() const { return endReported_; }

    // An upper bound on the number of text bytes not yet taken, counting a CR LF pair as the one
    // byte it is in text mode. Amortised constant time: the pairs of a block are counted once,
    // at the first call in that block, and later calls only count those passed since the last.
    std::uint64_t remainingBound() const;

    // The raw offset in the source of the reading position: just past the last word taken.
    std::uint64_t rawPosition() const {
        return source_.blockOffset() + static_cast<std::uint64_t>(taken_ - blockBegin_);
    }
    // Goes on from the raw offset just past a word that a reader took on its own (in slices),
    // in exactly the state reaching it word by word would have left: the same block, window
    // and words to come. Only with the source's readsAtOffsets(), at a blank before its end.
    void resumeAt(std::uint64_t rawOffset);

private:
    std::optional<std::string_view> nextTokenSlowly();
    std::optional<std::string_view> nextTokenBytewise();
    const char* findWordEnd();
    void continueWord();
    std::string_view gathered();
    void loadWindow(const char* base);
    bool refill();
    bool startBlock(std::string_view block);

    TextSource& source_;
    const char* end_;           // the end of the block; *end_ is 0
    const char* window_;        // the first byte of the window
    std::uint64_t changes_ = 0; // the window's changes between blank and word not yet taken
    bool wordBefore_ = false;   // the byte before the window belongs to a word
    bool bytewise_ = false;     // the block holds a NUL and is cut a byte at a time
    const char* pos_;           // the reading position when cutting a byte at a time
    const char* taken_;         // just past the last word taken
    const char* blockBegin_;    // the first byte of the block
    std::string word_;          // a gathered word, followed by kReadableAfterWord bytes
    bool endReported_ = false;

    // The CR LF pairs of the block from pairsFrom_ to its end, once remainingBound() has counted
    // them (pairsFrom_ is then not null); a new block forgets them.
    mutable const char* pairsFrom_ = nullptr;
    mutable std::uint64_t pairsAfter_ = 0;
};

} // namespace tessarin
