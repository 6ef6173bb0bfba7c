// Cuts the text of an ASE file into words: runs of bytes between blanks.
#include "reader/token_reader.h"

#include "reader/byte_window.h"

#include <cstring>

namespace tessarin {

namespace {

// Where the reader points before the first block and after the last: an empty block, with the
// bytes a window and a word may read after it.
constexpr char kNoText[TextSource::kReadableAfterBlock] = {};

static_assert(TextSource::kReadableAfterBlock >= kWindowSize,
              "a window that starts inside a block reads 65 bytes");
static_assert(TextSource::kReadableAfterBlock >= TokenReader::kReadableAfterWord,
              "a word that ends at the end of a block is followed by its readable bytes");

// A blank in text whose CR LF pairs are whole: the byte after p is always readable.
bool blankAt(const char* p) {
    return *p == ' ' || *p == '\t' || *p == '\n' || (*p == '\r' && p[1] == '\n');
}

// The CR LF pairs that start in [from, to); the byte at to is always readable. Hops from CR to
// CR, so text with few of them is passed at the speed of memchr.
std::uint64_t pairsBetween(const char* from, const char* to) {
    std::uint64_t pairs = 0;
    for (const char* p = from; p < to; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(to - p)));
        if (p == nullptr) {
            break;
        }
        pairs += static_cast<std::uint64_t>(p[1] == '\n');
    }
    return pairs;
}

} // namespace

TokenReader::TokenReader(TextSource& source)
    : source_(source), end_(kNoText), window_(kNoText), pos_(kNoText), taken_(kNoText),
      blockBegin_(kNoText) {}

// The changes between blank and word in the window at base, in the block only: a word that
// runs into the end of the block has a start there but no end.
void TokenReader::loadWindow(const char* base) {
    window_ = base;
    const auto left = static_cast<std::size_t>(end_ - base);
    const std::uint64_t inBlock =
        left >= kWindowSize ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    const std::uint64_t wordBytes = ~blankBits(base) & inBlock;
    changes_ = (wordBytes ^ ((wordBytes << 1) | std::uint64_t{wordBefore_})) & inBlock;
    wordBefore_ = (wordBytes >> (kWindowSize - 1)) != 0;
}

bool TokenReader::refill() {
    return startBlock(source_.nextBlockKeepingCrLf());
}

bool TokenReader::startBlock(std::string_view block) {
    const char* const begin = block.empty() ? kNoText : block.data();
    blockBegin_ = begin;
    end_ = begin + block.size();
    pos_ = begin;
    taken_ = begin;
    wordBefore_ = false;
    pairsFrom_ = nullptr;
    bytewise_ = std::memchr(begin, '\0', block.size()) != nullptr;
    if (bytewise_ || block.empty()) {
        window_ = begin;
        changes_ = 0;
    } else {
        loadWindow(begin);
    }
    return !block.empty();
}

void TokenReader::resumeAt(std::uint64_t rawOffset) {
    startBlock(source_.restartAtBlockHolding(rawOffset));
    const char* const position = blockBegin_ + (rawOffset - source_.blockOffset());
    pos_ = position;
    taken_ = position;
    if (bytewise_) {
        return;
    }
    // The window holding the position, with the changes before it and the word end at it taken.
    const auto into = static_cast<std::size_t>(position - blockBegin_);
    const char* const base = blockBegin_ + into / kWindowSize * kWindowSize;
    wordBefore_ = base != blockBegin_ && !blankAt(base - 1);
    loadWindow(base);
    const auto at = static_cast<unsigned>(position - base);
    changes_ &= at + 1 >= kWindowSize ? 0 : ~std::uint64_t{0} << (at + 1);
}

std::optional<std::string_view> TokenReader::nextTokenSlowly() {
    for (;;) {
        if (endReported_) {
            return std::nullopt;
        }
        if (bytewise_) {
            if (const auto word = nextTokenBytewise()) {
                return word;
            }
        } else if ((changes_ & (changes_ - 1)) != 0) {
            return nextToken(); // a new window or block with a whole word in it
        } else if (changes_ != 0) {
            // A word that starts here and ends in a later window, or runs into the block's end.
            const char* const start = window_ + std::countr_zero(changes_);
            changes_ = 0;
            if (const char* const end = findWordEnd()) {
                taken_ = end;
                return std::string_view(start, static_cast<std::size_t>(end - start));
            }
            word_.assign(start, end_);
            continueWord();
            return gathered();
        } else if (window_ + kWindowSize < end_) {
            loadWindow(window_ + kWindowSize);
            continue;
        }
        if (!refill()) {
            endReported_ = true;
            return std::nullopt;
        }
    }
}

// The next word of a block that holds a NUL, or nullopt when the block has no more.
std::optional<std::string_view> TokenReader::nextTokenBytewise() {
    while (pos_ != end_ && blankAt(pos_)) {
        ++pos_;
    }
    if (pos_ == end_) {
        return std::nullopt;
    }
    word_.clear();
    while (pos_ != end_ && !blankAt(pos_)) {
        if (*pos_ != '\0') {
            word_ += *pos_;
        }
        ++pos_;
    }
    taken_ = pos_;
    if (pos_ == end_) {
        continueWord();
    }
    return gathered();
}

// The end of the word whose start has been taken: the next change, in this window or a later
// one of the block; nullptr when the word runs into the end of the block.
const char* TokenReader::findWordEnd() {
    for (;;) {
        if (changes_ != 0) {
            const char* const end = window_ + std::countr_zero(changes_);
            changes_ &= changes_ - 1;
            return end;
        }
        if (window_ + kWindowSize >= end_) {
            return nullptr;
        }
        loadWindow(window_ + kWindowSize);
    }
}

// word_ holds a word that ran into the end of its block: appends what follows of it in the next
// blocks, up to a blank or the end of the input.
void TokenReader::continueWord() {
    while (refill()) {
        const char* const begin = pos_;
        if (bytewise_) {
            while (pos_ != end_ && !blankAt(pos_)) {
                if (*pos_ != '\0') {
                    word_ += *pos_;
                }
                ++pos_;
            }
            taken_ = pos_;
            if (pos_ != end_) {
                return;
            }
            continue;
        }
        if ((changes_ & 1U) == 0) {
            return; // the block starts with a blank
        }
        changes_ &= changes_ - 1; // the start of the block is no new word
        if (const char* const end = findWordEnd()) {
            word_.append(begin, end);
            taken_ = end;
            return;
        }
        word_.append(begin, end_);
    }
}

std::string_view TokenReader::gathered() {
    const std::size_t size = word_.size();
    word_.append(kReadableAfterWord, '\0');
    return {word_.data(), size};
}

void TokenReader::skipBlanks() {
    for (;;) {
        if (endReported_) {
            return;
        }
        if (bytewise_) {
            while (pos_ != end_ && blankAt(pos_)) {
                ++pos_;
            }
            taken_ = pos_;
            if (pos_ != end_) {
                return;
            }
        } else if (changes_ != 0) {
            taken_ = window_ + std::countr_zero(changes_);
            return;
        } else if (window_ + kWindowSize < end_) {
            loadWindow(window_ + kWindowSize);
            continue;
        }
        if (!refill()) {
            return;
        }
    }
}

std::uint64_t TokenReader::remainingBound() const {
    // The block holds its CR LF pairs whole; text mode makes each of them one byte. The reading
    // position only moves forward in a block, so the pairs after it are counted once and then
    // kept up to date with the few it has passed since: a count keyword costs no rescan of the
    // rest of the block.
    if (pairsFrom_ == nullptr || taken_ < pairsFrom_) {
        pairsAfter_ = pairsBetween(taken_, end_);
    } else {
        pairsAfter_ -= pairsBetween(pairsFrom_, taken_);
    }
    pairsFrom_ = taken_;
    return static_cast<std::uint64_t>(end_ - taken_) - pairsAfter_ + source_.remainingBound();
}

} // namespace tessarin
