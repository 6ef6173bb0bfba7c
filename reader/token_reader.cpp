// Cuts the text of an ASE file into words: runs of bytes between blanks.
#include "reader/token_reader.h"

#include <algorithm>

namespace tessarin {

namespace {

// Where the reader points before the first block and after the last: an empty block, with the
// bytes a window and a word may read after it.
constexpr std::size_t kNoTextSize = kWindowSize + TextSource::kReadableAfterBlock;
constexpr char kNoText[kNoTextSize] = {};

static_assert(TextSource::kReadableAfterBlock >= kWindowSize,
              "a window that starts inside a block reads 65 bytes");
static_assert(TextSource::kReadableAfterBlock >= TokenReader::kReadableAfterWord,
              "a word that ends at the end of a block is followed by its readable bytes");

} // namespace

TokenReader::TokenReader(TextSource& source) : source_(source), end_(kNoText), window_(kNoText) {
    loadWindow(kNoText);
}

void TokenReader::loadWindow(const char* base) {
    window_ = base;
    at_ = 0;
    bits_ = classifyWindow(base);
    stops_ = bits_.nuls;
    const auto inBlock = static_cast<std::size_t>(end_ - base);
    if (inBlock < kWindowSize) {
        // The bytes from the end on are no text: each of them stops a scan, none is a blank.
        const std::uint64_t beyond = fromHere(static_cast<unsigned>(inBlock));
        stops_ |= beyond;
        bits_.blanks &= ~beyond;
    }
}

bool TokenReader::refill() {
    const std::string_view block = source_.nextBlockKeepingCrLf();
    end_ = block.empty() ? kNoText : block.data() + block.size();
    loadWindow(block.empty() ? kNoText : block.data());
    return !block.empty();
}

// Moves to the first byte that is no blank, over windows and blocks; false at the end of the
// input. That byte starts a word, or is a NUL inside one.
bool TokenReader::skipToWord() {
    for (;;) {
        const std::uint64_t wordBytes = ~bits_.blanks & fromHere(at_);
        if (wordBytes == 0) {
            loadWindow(window_ + kWindowSize); // only blanks, so the block goes on
            continue;
        }
        at_ = static_cast<unsigned>(std::countr_zero(wordBytes));
        if (position() != end_) {
            return true;
        }
        if (!refill()) {
            return false;
        }
    }
}

// Moves to the first blank or stop at or after the reading position, over windows of the
// block, and returns where it is.
const char* TokenReader::findWordEnd() {
    for (;;) {
        const std::uint64_t ends = (bits_.blanks | stops_) & fromHere(at_);
        if (ends != 0) {
            at_ = static_cast<unsigned>(std::countr_zero(ends));
            return position();
        }
        loadWindow(window_ + kWindowSize); // no stop, so the block goes on
    }
}

// Moves past the byte at the reading position, a NUL inside the block.
void TokenReader::stepOverByte() {
    if (++at_ == kWindowSize) {
        loadWindow(window_ + kWindowSize);
    }
}

std::optional<std::string_view> TokenReader::nextTokenSlowly() {
    if (endReported_) {
        return std::nullopt;
    }
    if (!skipToWord()) {
        endReported_ = true;
        return std::nullopt;
    }
    const char* const start = position();
    const char* const end = findWordEnd();
    if (!atStop()) {
        return std::string_view(start, static_cast<std::size_t>(end - start));
    }
    return gatherWord(start);
}

// The word from start up to the reading position stopped at a NUL or at the end of the block:
// gathers it and the rest of it into word_.
std::string_view TokenReader::gatherWord(const char* start) {
    word_.assign(start, position());
    for (;;) {
        if (position() != end_) {
            stepOverByte(); // a NUL inside the word is left out
        } else if (!refill()) {
            break; // the last word ran into the end of the input
        }
        const char* const from = position();
        word_.append(from, findWordEnd());
        if (!atStop()) {
            break;
        }
    }
    const std::size_t size = word_.size();
    word_.append(kReadableAfterWord, '\0');
    return std::string_view(word_.data(), size);
}

std::uint64_t TokenReader::remainingBound() const {
    // The block holds its CR LF pairs whole; text mode makes each of them one byte.
    const char* const from = position();
    std::uint64_t pairs = 0;
    for (const char* p = from; p < end_; ++p) {
        pairs += static_cast<std::uint64_t>(p[0] == '\r' && p[1] == '\n');
    }
    return static_cast<std::uint64_t>(end_ - from) - pairs + source_.remainingBound();
}

} // namespace tessarin
