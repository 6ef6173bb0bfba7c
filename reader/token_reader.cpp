// Cuts the text of an ASE file into words: runs of bytes between blanks.
#include "reader/token_reader.h"

namespace tessarin {

namespace {

// Where the reader points before the first block and after the last: a 0 byte, with the eight
// readable bytes every block has after its end.
constexpr char kNoText[16] = {};

} // namespace

TokenReader::TokenReader(TextSource& source) : source_(source), pos_(kNoText), end_(kNoText) {}

bool TokenReader::refill() {
    const std::string_view block = source_.nextBlock();
    if (block.empty()) {
        pos_ = kNoText;
        end_ = kNoText;
        return false;
    }
    pos_ = block.data();
    end_ = block.data() + block.size();
    return true;
}

// The word so far, [start, pos_), stopped at a NUL or at the end of the block: gather it and the
// rest of it into word_.
std::string_view TokenReader::finishSlowWord(const char* start) {
    word_.assign(start, pos_);
    for (;;) {
        if (pos_ != end_) {
            ++pos_; // a NUL inside the word is left out
        } else if (!refill()) {
            return word_; // the last word ran into the end of the input
        }
        start = pos_;
        pos_ = scanWord(pos_);
        word_.append(start, pos_);
        if (*pos_ != '\0') {
            return word_;
        }
    }
}

std::uint64_t TokenReader::remainingBound() const {
    return static_cast<std::uint64_t>(end_ - pos_) + source_.remainingBound();
}

} // namespace tessarin
