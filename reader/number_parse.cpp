// Turns the words of an ASE file into numbers; a word that is not a number reads as 0.
#include "reader/number_parse.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Any word: the scan of the whole notation, exact with one operation where the digits and the
// power of ten allow it, std::from_chars otherwise.
double parseGeneralReal(std::string_view word) {
    RealText text;
    if (!scanReal(word.data(), word.data() + word.size(), text)) {
        return 0.0;
    }
    double value = 0.0;
    if (text.mantissaExact &&
        fastReal(text.negative, text.mantissa, text.exponent - text.fractionDigits, value)) {
        return value;
    }
    return slowReal(text);
}

// Eight bytes of text as one number, the first byte lowest (the order of a little-endian load).
std::uint64_t loadEight(const char* p) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

constexpr std::uint64_t kEachByte = 0x0101'0101'0101'0101ULL;

// How many of the eight bytes, from the first, are digits. A byte is a digit when its high half
// is 3 and adding 6 leaves the high half 3. Adding 6 carries into the next byte only from a byte
// of 0xFA or more, which is no digit itself, so every byte before the first non-digit is judged
// right, and only the first non-digit is looked for.
unsigned leadingDigits(std::uint64_t bytes) {
    constexpr std::uint64_t kHighHalves = 0xF0 * kEachByte;
    constexpr std::uint64_t kThrees = 0x30 * kEachByte;
    const std::uint64_t notDigits =
        ((bytes & kHighHalves) ^ kThrees) | (((bytes + 6 * kEachByte) & kHighHalves) ^ kThrees);
    return notDigits == 0 ? 8U : static_cast<unsigned>(std::countr_zero(notDigits)) / 8;
}

// The value of the first count bytes, 1 to 8 digits. Subtracting '0' borrows only from a byte
// after the digits, which the shift then drops; the shift also puts the digits last, behind
// zeros. Then neighbouring digits are joined into pairs, the pairs into groups of four, and the
// two groups into the value: each byte holds at most 99 on the way, so nothing carries across.
std::uint32_t digitsValue(std::uint64_t bytes, unsigned count) {
    std::uint64_t digits = (bytes - '0' * kEachByte) << (8 * (8 - count));
    digits = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kPairs = 0x0000'00FF'0000'00FFULL;
    constexpr std::uint64_t kOuterPairs = 100 + (1'000'000ULL << 32);
    constexpr std::uint64_t kInnerPairs = 1 + (10'000ULL << 32);
    digits = ((digits & kPairs) * kOuterPairs + ((digits >> 16) & kPairs) * kInnerPairs) >> 32;
    return static_cast<std::uint32_t>(digits);
}

constexpr bool kLoadsInTextOrder = std::endian::native == std::endian::little;

// The text from the first byte after an optional sign, eight bytes of it from there and from
// one byte further on. The three loads do not wait for the sign, only the choice among them.
struct SignedText {
    bool negative = false;
    std::size_t length = 0; // of the word without its sign; wraps for an empty word
    std::uint64_t head = 0;
    std::uint64_t afterHead = 0;
};

SignedText splitSign(std::string_view word) {
    const char* const p = word.data();
    const std::uint64_t at0 = loadEight(p);
    const std::uint64_t at1 = loadEight(p + 1);
    const std::uint64_t at2 = loadEight(p + 2);
    const bool negative = p[0] == '-';
    const bool sign = negative || p[0] == '+';
    return {negative, word.size() - std::size_t{sign}, sign ? at1 : at0, sign ? at2 : at1};
}

// A short decimal that is the whole word: an optional sign, then one to seven digits with at
// most one point among them, nothing else.
struct ShortDecimal {
    std::uint32_t digits = 0; // below 10^7, so exact in a float as well as in a double
    std::size_t fractionDigits = 0;
    bool negative = false;
};

bool readShortDecimal(std::string_view word, ShortDecimal& decimal) {
    constexpr std::size_t kMostDigits = 7;
    const SignedText text = splitSign(word);
    const std::size_t point = std::min<std::size_t>(leadingDigits(text.head), text.length);
    const bool hasPoint = point != text.length;
    const std::size_t digitCount = text.length - std::size_t{hasPoint};
    // With at most seven digits the point lies in the first eight bytes: no shift reaches 64.
    if (digitCount > kMostDigits || digitCount == 0 ||
        (hasPoint && ((text.head >> (8 * point)) & 0xFF) != '.')) {
        return false;
    }
    // The digits without the point: those before it from head, the rest one byte further on.
    const std::uint64_t before = (std::uint64_t{1} << (8 * point)) - 1;
    const std::uint64_t digits = (text.head & before) | (text.afterHead & ~before);
    if (leadingDigits(digits) < digitCount) {
        return false;
    }
    decimal.digits = digitsValue(digits, static_cast<unsigned>(digitCount));
    decimal.fractionDigits = digitCount - point;
    decimal.negative = text.negative;
    return true;
}

// Powers of ten up to 10^7 with either sign, exact in both formats. Dividing by the negative
// power gives the negated quotient (rounding to nearest is symmetric), -0 for 0 included, with
// no branch on the sign: signs of coordinates follow no pattern.
template <typename Real> constexpr std::array<std::array<Real, 8>, 2> signedPowersOfTen() {
    return {{
        {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7},
        {-1, -1e1, -1e2, -1e3, -1e4, -1e5, -1e6, -1e7},
    }};
}
constexpr auto kSignedPowersOfTenDouble = signedPowersOfTen<double>();
constexpr auto kSignedPowersOfTenFloat = signedPowersOfTen<float>();

// The digits and the power of ten are both exact, so one division gives the correctly rounded
// double, which is what std::from_chars gives.
double shortDecimalAsDouble(const ShortDecimal& decimal) {
    return static_cast<double>(decimal.digits) /
           kSignedPowersOfTenDouble[decimal.negative][decimal.fractionDigits];
}

// One float division gives what rounding the exact quotient to a double and then to a float
// gives: both operands are floats, and a format of at least 2 * 24 + 2 bits between makes double
// rounding of a quotient harmless. The tests check this for every digit count and power.
float shortDecimalAsFloat(const ShortDecimal& decimal) {
    return static_cast<float>(decimal.digits) /
           kSignedPowersOfTenFloat[decimal.negative][decimal.fractionDigits];
}

// A word short enough for the padded conversions, copied in front of zeros.
class PaddedCopy {
public:
    static constexpr std::size_t kLongest = 32;

    explicit PaddedCopy(std::string_view word) : size_(word.size()) {
        if (!word.empty()) {
            std::memcpy(bytes_.data(), word.data(), word.size());
        }
    }
    std::string_view view() const { return {bytes_.data(), size_}; }

private:
    std::array<char, kLongest + kNumberReadAhead> bytes_{};
    std::size_t size_;
};

} // namespace

std::int32_t parseIntegerPlain(std::string_view word) {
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

std::int64_t parseWideInteger(std::string_view word) {
    const char* const end = word.data() + word.size();
    const char* p = skipSpace(word.data(), end);
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The magnitude of INT64_MIN, where the gathering stops: further digits only make it larger.
    constexpr std::uint64_t kCap = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + 1;
    std::uint64_t magnitude = 0;
    while (p != end && isDigit(*p)) {
        const auto digit = static_cast<std::uint64_t>(digitValue(*p));
        magnitude = magnitude <= (kCap - digit) / 10 ? magnitude * 10 + digit : kCap;
        ++p;
    }
    if (negative) {
        return magnitude >= kCap ? std::numeric_limits<std::int64_t>::min()
                                 : -static_cast<std::int64_t>(magnitude);
    }
    return magnitude >= kCap ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(magnitude);
}

std::int32_t parsePaddedInteger(std::string_view word) {
    if constexpr (kLoadsInTextOrder) {
        // The common form: one to eight digits, perhaps after a sign, and nothing else.
        const SignedText text = splitSign(word);
        if (text.length - 1 < 8 && leadingDigits(text.head) >= text.length) {
            const auto magnitude = static_cast<std::int32_t>(
                digitsValue(text.head, static_cast<unsigned>(text.length)));
            return text.negative ? -magnitude : magnitude;
        }
    }
    return parseIntegerPlain(word);
}

double parsePaddedRealAsDouble(std::string_view word) {
    ShortDecimal decimal;
    if (kLoadsInTextOrder && readShortDecimal(word, decimal)) {
        return shortDecimalAsDouble(decimal);
    }
    return parseGeneralReal(word);
}

float parsePaddedReal(std::string_view word) {
    ShortDecimal decimal;
    if (kLoadsInTextOrder && readShortDecimal(word, decimal)) {
        return shortDecimalAsFloat(decimal);
    }
    // Rounded twice on purpose: first to the nearest double, then that double to a float.
    return static_cast<float>(parseGeneralReal(word));
}

std::int32_t parseInteger(std::string_view word) {
    if (word.size() <= PaddedCopy::kLongest) {
        return parsePaddedInteger(PaddedCopy(word).view());
    }
    return parseIntegerPlain(word);
}

namespace {

constexpr std::int32_t kLastSmoothingGroup = 32;

template <typename ParsePiece>
std::uint32_t smoothingGroupsOf(std::string_view word, ParsePiece parsePiece) {
    std::uint32_t groups = 0;
    for (;;) {
        const std::size_t comma = word.find(',');
        const std::int32_t group = parsePiece(word.substr(0, comma));
        if (group >= 1 && group <= kLastSmoothingGroup) {
            groups |= std::uint32_t{1} << static_cast<unsigned>(group - 1);
        }
        if (comma == std::string_view::npos) {
            return groups;
        }
        word.remove_prefix(comma + 1);
    }
}

} // namespace

std::uint32_t parseSmoothingGroups(std::string_view word) {
    return smoothingGroupsOf(word, [](std::string_view piece) { return parseInteger(piece); });
}

// A piece of a padded word is followed by the rest of the word and its padding: padded too.
std::uint32_t parsePaddedSmoothingGroups(std::string_view word) {
    return smoothingGroupsOf(word,
                             [](std::string_view piece) { return parsePaddedInteger(piece); });
}

double parseRealAsDouble(std::string_view word) {
    if (word.size() <= PaddedCopy::kLongest) {
        return parsePaddedRealAsDouble(PaddedCopy(word).view());
    }
    return parseGeneralReal(word);
}

double parseRealAsDoublePlain(std::string_view word) {
    RealText text;
    if (!scanReal(word.data(), word.data() + word.size(), text)) {
        return 0.0;
    }
    return slowReal(text);
}

float parseReal(std::string_view word) {
    if (word.size() <= PaddedCopy::kLongest) {
        return parsePaddedReal(PaddedCopy(word).view());
    }
    // Rounded twice on purpose: first to the nearest double, then that double to a float.
    return static_cast<float>(parseGeneralReal(word));
}

} // namespace tessarin
