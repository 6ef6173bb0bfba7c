// The dialogue's two answers read from standard input: one word, then one integer.
#include "app/console_input.h"

#include <algorithm>
#include <limits>

namespace tessarin {
namespace {

constexpr std::int64_t kBeyondInt32 = std::int64_t{1} << 32;

bool isWhiteSpace(int character) {
    switch (character) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f':
        return true;
    default:
        return false;
    }
}

// The value of character as a digit of base, or -1 when it is not one.
int digitValue(int character, int base) {
    int value = -1;
    if (character >= '0' && character <= '9') {
        value = character - '0';
    } else if (character >= 'a' && character <= 'f') {
        value = character - 'a' + 10;
    } else if (character >= 'A' && character <= 'F') {
        value = character - 'A' + 10;
    }
    return value < base ? value : -1;
}

std::int32_t saturatedInt32(std::int64_t magnitude, bool negative) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > kMax) {
        return static_cast<std::int32_t>(kMax);
    }
    if (value < kMin) {
        return static_cast<std::int32_t>(kMin);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::string ConsoleInput::readWord() {
    std::string word;
    std::fflush(tiedOutput_);
    if (!skipWhiteSpace()) {
        return word;
    }
    for (int character = take(); character != EOF; character = take()) {
        if (isWhiteSpace(character)) {
            giveBack(character);
            return word;
        }
        word.push_back(static_cast<char>(character));
    }
    // The input ended right after the word: the word counts, but nothing more can be read.
    usable_ = false;
    return word;
}

std::int32_t ConsoleInput::readInteger() {
    if (!usable_) {
        return 0;
    }
    std::fflush(tiedOutput_);
    if (!skipWhiteSpace()) {
        return 0;
    }
    int character = take();
    const int sign = character == '+' || character == '-' ? character : 0;
    if (sign != 0) {
        character = take();
    }
    bool anyDigit = false;
    const std::int64_t magnitude = readMagnitude(character, anyDigit);
    if (!anyDigit) {
        if (sign != 0) {
            giveBack(sign);
        }
        return 0;
    }
    return saturatedInt32(magnitude, sign == '-');
}

// Reads the digits that begin with first, choosing the base by the prefix; the character that
// ends the number is given back. The magnitude stops growing once it is beyond any 32-bit value.
std::int64_t ConsoleInput::readMagnitude(int first, bool& anyDigit) {
    int base = 10;
    int character = first;
    if (character == '0') {
        anyDigit = true;
        character = take();
        base = 8;
        if (character == 'x' || character == 'X') {
            const int marker = character;
            character = take();
            if (digitValue(character, 16) < 0) {
                // "0x" with no hexadecimal digit is the number 0 followed by the 'x'.
                giveBack(character);
                giveBack(marker);
                return 0;
            }
            base = 16;
        }
    }
    std::int64_t magnitude = 0;
    for (int digit = digitValue(character, base); digit >= 0;
         character = take(), digit = digitValue(character, base)) {
        anyDigit = true;
        magnitude = std::min(magnitude * base + digit, kBeyondInt32);
    }
    giveBack(character);
    return magnitude;
}

// Skips white space; false (and no longer usable) when the input ends first.
bool ConsoleInput::skipWhiteSpace() {
    for (int character = take(); character != EOF; character = take()) {
        if (!isWhiteSpace(character)) {
            giveBack(character);
            return true;
        }
    }
    usable_ = false;
    return false;
}

int ConsoleInput::take() {
    if (!givenBack_.empty()) {
        const int character = givenBack_.back();
        givenBack_.pop_back();
        return character;
    }
    // A read error counts as the end of the input.
    return std::getc(input_);
}

void ConsoleInput::giveBack(int character) {
    if (character != EOF) {
        givenBack_.push_back(character);
    }
}

} // namespace tessarin
