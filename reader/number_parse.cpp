// Turns the words of an ASE file into numbers; a word that is not a number reads as 0.
#include "reader/number_parse.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace tessarin {

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digitValue(char c) {
    return c - '0';
}

const char* skipSpace(const char* p, const char* end) {
    while (p != end && isCSpace(*p)) {
        ++p;
    }
    return p;
}

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The largest integer below which every integer is a double.
constexpr std::uint64_t kExactMantissaLimit = std::uint64_t{1} << 53;

// Exponents are gathered up to this size: beyond any word that fits in memory, so the sign of
// the leading digit's power of ten computed with it is always the true one.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000; // times 10 still fits

// What the scan of a real found: where its text lies and what the fast path needs.
struct RealText {
    const char* begin = nullptr; // the sign, or the first digit or point
    const char* end = nullptr;   // just past the last character of the notation
    bool negative = false;
    bool plusSign = false;
    const char* exponentLetter = nullptr; // nullptr when there is no exponent
    std::uint64_t mantissa = 0;           // the digits as an integer, when exact
    bool mantissaExact = true;
    std::int64_t fractionDigits = 0;
    std::int64_t exponent = 0;          // saturated at kExponentCap
    std::int64_t leadingDigitPower = 0; // power of ten of the first non-zero digit
};

// Scans the notation; false when the word holds no digit where a number must start.
bool scanReal(const char* p, const char* end, RealText& text) {
    p = skipSpace(p, end);
    text.begin = p;
    if (p != end && (*p == '+' || *p == '-')) {
        text.negative = *p == '-';
        text.plusSign = *p == '+';
        ++p;
    }
    std::int64_t integerDigits = 0;
    std::int64_t digitsSeen = 0;
    std::int64_t firstNonZero = -1; // position of the first non-zero digit among all digits
    auto takeDigit = [&](char c) {
        const int value = digitValue(c);
        if (value != 0 && firstNonZero < 0) {
            firstNonZero = digitsSeen;
        }
        ++digitsSeen;
        if (text.mantissaExact) {
            text.mantissa = text.mantissa * 10 + static_cast<std::uint64_t>(value);
            text.mantissaExact = text.mantissa < kExactMantissaLimit;
        }
    };
    while (p != end && isDigit(*p)) {
        takeDigit(*p);
        ++p;
        ++integerDigits;
    }
    if (p != end && *p == '.') {
        ++p;
        while (p != end && isDigit(*p)) {
            takeDigit(*p);
            ++p;
            ++text.fractionDigits;
        }
    }
    if (digitsSeen == 0) {
        return false;
    }
    text.leadingDigitPower = integerDigits - 1 - firstNonZero;
    text.end = p;
    if (p != end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        const char* letter = p;
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if (p != end && isDigit(*p)) {
            std::int64_t exponent = 0;
            while (p != end && isDigit(*p)) {
                exponent = std::min(exponent * 10 + digitValue(*p), kExponentCap);
                ++p;
            }
            text.exponent = negativeExponent ? -exponent : exponent;
            text.exponentLetter = letter;
            text.end = p;
        }
    }
    return true;
}

double signedValue(bool negative, double magnitude) {
    return negative ? -magnitude : magnitude;
}

// The exactly rounded value when both the digits and the power of ten are exact doubles: one
// correctly rounded multiplication or division then gives the nearest double.
inline bool fastReal(bool negative, std::uint64_t mantissa, std::int64_t power, double& value) {
    constexpr auto kPowers = static_cast<std::int64_t>(kExactPowersOfTen.size());
    if (mantissa >= kExactMantissaLimit || power <= -kPowers || power >= kPowers) {
        return false;
    }
    const auto magnitude = static_cast<double>(mantissa);
    const double scaled = power >= 0
                              ? magnitude * kExactPowersOfTen[static_cast<std::size_t>(power)]
                              : magnitude / kExactPowersOfTen[static_cast<std::size_t>(-power)];
    value = signedValue(negative, scaled);
    return true;
}

double slowReal(const RealText& text) {
    // std::from_chars reads the same notation with e or E, a leading "-" but no "+".
    const char* begin = text.plusSign ? text.begin + 1 : text.begin;
    const auto length = static_cast<std::size_t>(text.end - begin);
    double value = 0.0;
    std::from_chars_result result{};
    const bool needsLetterE = text.exponentLetter != nullptr &&
                              (*text.exponentLetter == 'd' || *text.exponentLetter == 'D');
    if (needsLetterE) {
        constexpr std::size_t kSmall = 512;
        std::array<char, kSmall> small{};
        std::string large;
        char* copy = small.data();
        if (length > kSmall) {
            large.assign(begin, length);
            copy = large.data();
        } else {
            std::memcpy(copy, begin, length);
        }
        copy[text.exponentLetter - begin] = 'e';
        result = std::from_chars(copy, copy + length, value);
    } else {
        result = std::from_chars(begin, begin + length, value);
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Only values far beyond the double range or far below its smallest step get here; the
        // power of ten of the leading digit tells which.
        const std::int64_t power = text.leadingDigitPower + text.exponent;
        const double magnitude = power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return signedValue(text.negative, magnitude);
    }
    return value;
}

} // namespace

std::int32_t parseInteger(std::string_view word) {
    const char* const end = word.data() + word.size();
    const char* p = skipSpace(word.data(), end);
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Gathered as a magnitude in 64 bits, capped just past the 32-bit range.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (p != end && isDigit(*p)) {
        magnitude = magnitude * 10 + digitValue(*p);
        if (magnitude > kCap) {
            magnitude = kCap; // stays there: the further digits only make it larger
        }
        ++p;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

double parseRealAsDouble(std::string_view word) {
    // The common shape first: an optional sign, at most 19 digits around an optional point, a
    // short exponent or none. Anything else takes the general scan.
    const char* p = word.data();
    const char* const end = p + word.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    const char* const digits = p;
    while (p != end && isDigit(*p)) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(digitValue(*p));
        ++p;
    }
    std::int64_t digitCount = p - digits;
    std::int64_t fractionDigits = 0;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        while (p != end && isDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digitValue(*p));
            ++p;
        }
        fractionDigits = p - fraction;
        digitCount += fractionDigits;
    }
    constexpr std::int64_t kMostExactDigits = 19; // 19 digits never overflow 64 bits
    const bool plainShape = digitCount > 0 && digitCount <= kMostExactDigits &&
                            (p == end || (*p != 'e' && *p != 'E' && *p != 'd' && *p != 'D'));
    double value = 0.0;
    if (plainShape && fastReal(negative, mantissa, -fractionDigits, value)) {
        return value;
    }
    RealText text;
    if (!scanReal(word.data(), end, text)) {
        return 0.0;
    }
    if (text.mantissaExact &&
        fastReal(text.negative, text.mantissa, text.exponent - text.fractionDigits, value)) {
        return value;
    }
    return slowReal(text);
}

float parseReal(std::string_view word) {
    // Rounded twice on purpose: first to the nearest double, then that double to a float.
    return static_cast<float>(parseRealAsDouble(word));
}

} // namespace tessarin
