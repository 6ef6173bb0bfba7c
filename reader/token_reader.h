// Cuts the text of an ASE file into words: runs of bytes between blanks.
#pragma once

#include "reader/text_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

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
    std::optional<std::string_view> nextToken();

    // Moves past a run of blanks, to the first other byte or to the end of the input.
    void skipBlanks();

    // True once a call of nextToken has reported the end.
    bool endReported() const { return endReported_; }

    // An upper bound on the number of text bytes not yet taken.
    std::uint64_t remainingBound() const;

private:
    bool refill();
    std::string_view finishSlowWord(const char* start);

    TextSource& source_;
    const char* pos_;
    const char* end_; // *end_ is always 0, which stops every scan
    std::string word_;
    bool endReported_ = false;
};

} // namespace tessarin
