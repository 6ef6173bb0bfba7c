// Cuts the text of an ASE file into words: runs of bytes between blanks.
#include "reader/token_reader.h"

#include <array>

namespace tessarin {

namespace {

enum ByteClass : unsigned char { kWordByte = 0, kBlank = 1, kNul = 2 };

constexpr std::array<unsigned char, 256> makeByteClasses() {
    std::array<unsigned char, 256> classes{};
    classes[' '] = kBlank;
    classes['\t'] = kBlank;
    classes['\n'] = kBlank;
    classes[0] = kNul;
    return classes;
}

constexpr std::array<unsigned char, 256> kByteClass = makeByteClasses();

// Where the reader points before the first block and after the last: one 0 byte.
constexpr char kNoText[1] = {'\0'};

unsigned char classOf(const char* p) {
    return kByteClass[static_cast<unsigned char>(*p)];
}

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

void TokenReader::skipBlanks() {
    for (;;) {
        while (classOf(pos_) == kBlank) {
            ++pos_;
        }
        if (pos_ != end_ || !refill()) {
            return;
        }
    }
}

std::optional<std::string_view> TokenReader::nextToken() {
    if (endReported_) {
        return std::nullopt;
    }
    skipBlanks();
    if (pos_ == end_) {
        endReported_ = true;
        return std::nullopt;
    }
    const char* start = pos_;
    while (classOf(pos_) == kWordByte) {
        ++pos_;
    }
    if (*pos_ != '\0') {
        return std::string_view(start, static_cast<std::size_t>(pos_ - start));
    }
    return finishSlowWord(start);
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
        while (classOf(pos_) == kWordByte) {
            ++pos_;
        }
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
