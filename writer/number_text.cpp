// The integer text and the number text of coordinates in the generated source.
#include "writer/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessarin {
namespace {

constexpr int kSignificantDigits = 17;
// An infinity as a constant expression that every C++ compiler evaluates to infinity without a
// header, in double and float initialisers alike (a float operand keeps float braces free of
// narrowing): the generated code must compile.
constexpr std::string_view kInfinityText = "(1e38f*10)";
constexpr std::string_view kNanText = "1.#QNAN";
// A float's bits without the sign, and the first such bits of no finite value.
constexpr std::uint32_t kMagnitudeMask = 0x7FFFFFFF;
constexpr std::uint32_t kInfinityBits = 0x7F800000;

char* putPiece(std::string_view piece, char* out) {
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

// The 17 correctly rounded significant digits of a positive finite magnitude with trailing
// zeros removed, and the decimal exponent of the first: magnitude ~ d0.d1d2... times 10^exponent.
struct Digits {
    char text[32]; // holds the scientific text; digit k ends up at text[k + 1]
    int count = 0; // 1 to 17
    int exponent = 0;
    const char* begin() const { return text + 1; }
};

void roundDigits(double magnitude, Digits& digits) {
    // "d.dddddddddddddddde+XX": to_chars rounds the exact binary value, ties to even.
    char* const text = digits.text;
    const char* const end = std::to_chars(text, text + sizeof digits.text, magnitude,
                                          std::chars_format::scientific, kSignificantDigits - 1)
                                .ptr;
    const char* const exponentText = text + 1 + kSignificantDigits; // at the 'e'
    int exponent = 0;
    for (const char* p = exponentText + 2; p < end; ++p) {
        exponent = exponent * 10 + (*p - '0');
    }
    digits.exponent = exponentText[1] == '-' ? -exponent : exponent;
    // The first digit moves over the point so that all 17 stand together.
    text[1] = text[0];
    int count = kSignificantDigits;
    while (count > 1 && text[count] == '0') {
        --count;
    }
    digits.count = count;
}

char* putDigits(const char* digits, int count, char* out) {
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    return out + count;
}

// Magnitudes from 0.1 up: the integer part (zeros beyond the digits), the point, the rest.
char* putPositional(const Digits& digits, int pointPosition, char* out) {
    const char* const d = digits.begin();
    if (pointPosition == 0) {
        *out++ = '0';
        *out++ = '.';
        return putDigits(d, digits.count, out);
    }
    if (pointPosition >= digits.count) {
        out = putDigits(d, digits.count, out);
        const auto zeros = static_cast<std::size_t>(pointPosition - digits.count);
        std::memset(out, '0', zeros);
        out += zeros;
        *out++ = '.';
        return out;
    }
    out = putDigits(d, pointPosition, out);
    *out++ = '.';
    return putDigits(d + pointPosition, digits.count - pointPosition, out);
}

// Magnitudes below 0.1: one digit, the point, the rest, then "e-" and three exponent digits.
char* putExponentForm(const Digits& digits, char* out) {
    const char* const d = digits.begin();
    *out++ = d[0];
    *out++ = '.';
    out = putDigits(d + 1, digits.count - 1, out);
    const int exponent = -digits.exponent; // 2 to 45 for floats
    *out++ = 'e';
    *out++ = '-';
    *out++ = static_cast<char>('0' + exponent / 100 % 10);
    *out++ = static_cast<char>('0' + exponent / 10 % 10);
    *out++ = static_cast<char>('0' + exponent % 10);
    return out;
}

// The fast path: the same digits found by integer arithmetic from the float's bits.

// NOLINTNEXTLINE(modernize-use-using): __extension__, which quiets -Wpedantic, takes no alias.
__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kSeventeenDigitsStart = 10'000'000'000'000'000; // 10^16
constexpr std::uint64_t kEighteenDigitsStart = 100'000'000'000'000'000; // 10^17
// A scaled magnitude is cut into an integer and a 64-bit fraction; that holds it exactly while
// its binary point lies at most 64 bits from the end of the product, which reaches down to
// magnitudes of 2^-82 (about 2e-25). Below that the reference path writes the text.
constexpr int kFractionBits = 64;
// A 24-bit significand times 5^44 still fits 128 bits (5^44 < 2^103); more than that range needs.
constexpr int kMaxScale = 44;
// The largest power of ten below 2^128; floats stay below 10^39.
constexpr int kMaxPowerOfTen = 38;

template <std::size_t Count> constexpr std::array<Uint128, Count> powersOf(unsigned base) {
    std::array<Uint128, Count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < Count; ++i) {
        powers[i] = powers[i - 1] * base;
    }
    return powers;
}

constexpr auto kPowersOfFive = powersOf<kMaxScale + 1>(5);
constexpr auto kPowersOfTen = powersOf<kMaxPowerOfTen + 1>(10);

constexpr char kDigitPairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

// A positive finite magnitude as significand times 2^exponent, exactly.
struct BinaryValue {
    std::uint32_t significand = 0;
    int exponent = 0;
};

BinaryValue decompose(std::uint32_t magnitudeBits) {
    constexpr std::uint32_t kFractionMask = 0x7FFFFF;
    constexpr std::uint32_t kHiddenBit = 0x800000;
    constexpr int kExponentBias = 150; // the bias 127 plus the 23 fraction bits
    const std::uint32_t storedExponent = magnitudeBits >> 23;
    const std::uint32_t fraction = magnitudeBits & kFractionMask;
    if (storedExponent == 0) {
        return {fraction, 1 - kExponentBias}; // subnormal: no hidden bit
    }
    return {fraction | kHiddenBit, static_cast<int>(storedExponent) - kExponentBias};
}

// floor(log10(2^power)) for the powers a float's magnitude spans.
constexpr int floorLog10OfPowerOfTwo(int power) {
    return (power * 78913) >> 18; // 78913 / 2^18 is log10(2) to enough places
}

// The 17 correctly rounded digits as an integer in [10^16, 10^17), and the decimal exponent of
// the first: magnitude ~ significand * 10^(exponent - 16).
struct DecimalValue {
    std::uint64_t significand = 0;
    int exponent = 0;
};

// kept plus one when the rest beyond it is more than half a unit, or exactly half and kept is
// odd. Written without branches: these are the unpredictable decisions.
std::uint64_t roundHalfToEven(std::uint64_t kept, Uint128 rest, Uint128 half) {
    const bool up = (rest > half) | ((rest == half) & ((kept & 1) != 0));
    return kept + static_cast<std::uint64_t>(up);
}

// A significand of 99...9 rounded up to 10^17 becomes 10^16 one decimal place further.
DecimalValue normalized(std::uint64_t significand, int exponent) {
    if (significand == kEighteenDigitsStart) {
        return {kSeventeenDigitsStart, exponent + 1};
    }
    return {significand, exponent};
}

// Magnitudes from 10^exponent to below 10^(exponent + 2), exponent at most 16: times 10^scale
// they are significand * 5^scale * 2^(binary exponent + scale), one exact 128-bit product, whose
// integer part has 17 or 18 digits. False where the product's fraction would need more than 64
// bits.
bool scaleUp(BinaryValue value, int exponent, DecimalValue& decimal) {
    const int scale = kSignificantDigits - 1 - exponent;
    const int shift = -(value.exponent + scale); // binary places after the point
    if (scale > kMaxScale || shift > kFractionBits) {
        return false;
    }
    const Uint128 product =
        Uint128{value.significand} * kPowersOfFive[static_cast<std::size_t>(scale)];
    std::uint64_t integer = 0;
    std::uint64_t fraction = 0; // in units of 2^-64
    if (shift <= 0) {
        integer = static_cast<std::uint64_t>(product << -shift);
    } else {
        integer = static_cast<std::uint64_t>(product >> shift);
        fraction = static_cast<std::uint64_t>(product << (kFractionBits - shift));
    }
    // With 18 digits the last one joins the rest: the rest and the half unit are then counted
    // in units of 2^-64 with the dropped digit above the fraction.
    const bool eighteen = integer >= kEighteenDigitsStart;
    const std::uint64_t kept = eighteen ? integer / 10 : integer;
    const std::uint64_t dropped = eighteen ? integer % 10 : 0;
    const Uint128 rest = (Uint128{dropped} << kFractionBits) | fraction;
    const Uint128 half = eighteen ? Uint128{5} << kFractionBits : Uint128{1} << (kFractionBits - 1);
    decimal = normalized(roundHalfToEven(kept, rest, half), exponent + (eighteen ? 1 : 0));
    return true;
}

// Magnitudes of 10^17 and more: integers below 2^128, divided by the power of ten that leaves 17
// digits, the remainder deciding the rounding.
DecimalValue scaleDown(BinaryValue value, int exponent) {
    const Uint128 whole = Uint128{value.significand} << value.exponent;
    const int nextPower = exponent + 1;
    if (exponent < kMaxPowerOfTen && whole >= kPowersOfTen[static_cast<std::size_t>(nextPower)]) {
        ++exponent;
    }
    const int divisorPower = exponent - kSignificantDigits + 1;
    const Uint128 divisor = kPowersOfTen[static_cast<std::size_t>(divisorPower)];
    const auto kept = static_cast<std::uint64_t>(whole / divisor);
    return normalized(roundHalfToEven(kept, whole % divisor, divisor / 2), exponent);
}

// False for the magnitudes below 2^-82 (about 2e-25), which the reference path writes.
bool exactDecimal(BinaryValue value, DecimalValue& decimal) {
    // 2^topBit <= value < 2^(topBit + 1), so 10^exponent <= value < 10^(exponent + 2).
    const int topBit = value.exponent + static_cast<int>(std::bit_width(value.significand)) - 1;
    const int exponent = floorLog10OfPowerOfTwo(topBit);
    if (exponent >= kSignificantDigits) {
        decimal = scaleDown(value, exponent);
        return true;
    }
    return scaleUp(value, exponent, decimal);
}

// The eight decimal digits of value (below 10^8) as numbers 0 to 9, the first in the lowest byte:
// four parallel divisions in the lanes of one 64-bit word (multiplications by reciprocals that
// are exact for the lane ranges).
std::uint64_t eightDigitBytes(std::uint32_t value) {
    const std::uint64_t tenThousands = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    const std::uint64_t hundreds = ((tenThousands * 10486) >> 20) & 0x0000007F0000007F;
    const std::uint64_t pairs = ((tenThousands - 100 * hundreds) << 16) + hundreds;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
    return tens + ((pairs - 10 * tens) << 8);
}

// Stores the bytes of word at out, lowest byte first.
void storeBytes(std::uint64_t word, char* out) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, sizeof word);
    } else {
        for (std::size_t i = 0; i < sizeof word; ++i) {
            out[i] = static_cast<char>(word >> (8 * i));
        }
    }
}

void storeBytes(Uint128 word, char* out) {
    storeBytes(static_cast<std::uint64_t>(word), out);
    storeBytes(static_cast<std::uint64_t>(word >> 64), out + 8);
}

char byteOf(std::uint64_t word, int index) {
    return static_cast<char>(word >> (8 * index));
}

// The 17 digit characters of a significand: the first, then two words of eight, and how many
// remain once the trailing zeros are dropped.
struct DigitText {
    char first = '0';
    std::uint64_t middle = 0; // digits 1 to 8, the earliest in the lowest byte
    std::uint64_t last = 0;   // digits 9 to 16
    int length = 0;           // 1 to 17
};

DigitText digitText(std::uint64_t significand) {
    constexpr std::uint64_t kEightDigits = 100'000'000;
    constexpr std::uint64_t kZeroCharacters = 0x3030303030303030;
    const std::uint64_t high = significand / kEightDigits; // the first nine digits
    const std::uint64_t middle = eightDigitBytes(static_cast<std::uint32_t>(high % kEightDigits));
    const std::uint64_t last =
        eightDigitBytes(static_cast<std::uint32_t>(significand % kEightDigits));
    // Trailing zero digits are zero bytes at the top of a word.
    const int lastZeros = std::countl_zero(last) / 8;
    const int middleZeros = last == 0 ? std::countl_zero(middle) / 8 : 0;
    return {static_cast<char>('0' + high / kEightDigits), middle + kZeroCharacters,
            last + kZeroCharacters, kSignificantDigits - lastZeros - middleZeros};
}

// The text of a positive magnitude from its 17 digits, laid out as formatRealReference does.
// Whole words are stored from registers and may reach past the returned end, never past
// kRealTextCapacity bytes.
char* putDecimalText(DecimalValue decimal, char* out) {
    const DigitText digits = digitText(decimal.significand);
    const int point = decimal.exponent + 1; // digits before the point

    if (point < 0) { // below 0.1: d.ddd then "e-XXX"
        out[0] = digits.first;
        out[1] = '.';
        storeBytes(digits.middle, out + 2);
        storeBytes(digits.last, out + 10);
        out += digits.length + 1;
        const auto exponent = static_cast<std::uint32_t>(-decimal.exponent);
        out[0] = 'e';
        out[1] = '-';
        out[2] = static_cast<char>('0' + exponent / 100);
        std::memcpy(out + 3, kDigitPairs + std::ptrdiff_t{2} * (exponent % 100), 2);
        return out + 5;
    }
    if (point >= kSignificantDigits - 1) { // 16 or more digits before the point
        out[0] = digits.first;
        storeBytes(digits.middle, out + 1);
        storeBytes(digits.last, out + 9);
        if (point > kSignificantDigits) {
            std::memset(out + kSignificantDigits, '0',
                        static_cast<std::size_t>(point - kSignificantDigits));
        }
        if (point == kSignificantDigits - 1) {
            out[point + 1] = byteOf(digits.last, 7);
        }
        out[point] = '.';
        return out + std::max(digits.length, point) + 1;
    }
    // Up to 15 digits before the point, or a 0 before it below 1: the first 16 digits as one
    // 128-bit word, the point put in by moving the bytes after it up by one, and the last two
    // digits after the word. Digits beyond the length are '0', so a whole number's zeros before
    // the point come with the word.
    const int lead = point == 0 ? 1 : 0;
    out[0] = '0';
    out += lead;
    const Uint128 firstSixteen = Uint128{static_cast<unsigned char>(digits.first)} |
                                 (Uint128{digits.middle} << 8) | (Uint128{digits.last} << 72);
    const Uint128 before = (Uint128{1} << (8 * point)) - 1;
    const Uint128 after = ~((before << 8) | 0xFF);
    const Uint128 withPoint =
        (firstSixteen & before) | (Uint128{'.'} << (8 * point)) | ((firstSixteen << 8) & after);
    storeBytes(withPoint, out);
    out[16] = byteOf(digits.last, 6);
    out[17] = byteOf(digits.last, 7);
    return out + std::max(digits.length, point) + 1;
}

} // namespace

char* formatRealReference(float value, char* out) {
    const auto wide = static_cast<double>(value);
    if (std::signbit(wide) && wide != 0.0) {
        *out++ = '-';
    }
    if (std::isnan(wide)) {
        return putPiece(kNanText, out);
    }
    if (std::isinf(wide)) {
        return putPiece(kInfinityText, out);
    }
    if (wide == 0.0) {
        return putPiece("0.", out);
    }
    Digits digits;
    roundDigits(std::fabs(wide), digits);
    // The point stands after the first pointPosition digits: 0 from 0.1 up to 1.
    const int pointPosition = digits.exponent + 1;
    return pointPosition >= 0 ? putPositional(digits, pointPosition, out)
                              : putExponentForm(digits, out);
}

char* formatReal(float value, char* out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t magnitudeBits = bits & kMagnitudeMask;
    if (magnitudeBits == 0) {
        return putPiece("0.", out);
    }
    DecimalValue decimal;
    if (magnitudeBits >= kInfinityBits || !exactDecimal(decompose(magnitudeBits), decimal)) {
        return formatRealReference(value, out);
    }
    if (magnitudeBits != bits) {
        *out++ = '-';
    }
    return putDecimalText(decimal, out);
}

char* formatFloatLiteral(float value, char* out) {
    const std::uint32_t magnitudeBits = std::bit_cast<std::uint32_t>(value) & kMagnitudeMask;
    if (magnitudeBits == 0) {
        return putPiece("0.f", out);
    }
    if (magnitudeBits >= kInfinityBits) {
        return formatRealReference(value, out);
    }
    char* end = std::to_chars(out, out + kRealTextCapacity, value).ptr;
    char* const exponent = std::find(out, end, 'e');
    if (std::find(out, exponent, '.') == exponent) {
        std::memmove(exponent + 1, exponent, static_cast<std::size_t>(end - exponent));
        *exponent = '.';
        ++end;
    }
    *end++ = 'f';
    return end;
}

char* formatInt(std::int64_t value, char* out) {
    return std::to_chars(out, out + kIntTextCapacity, value).ptr;
}

} // namespace tessarin
