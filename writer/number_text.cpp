// The integer text and the number text of coordinates in the generated source.
#include "writer/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tessarin {
namespace {

constexpr int kSignificantDigits = 17;
constexpr std::string_view kInfinityText = "1.#INF";
constexpr std::string_view kNanText = "1.#QNAN";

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

} // namespace

char* formatReal(float value, char* out) {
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

char* formatInt(std::int64_t value, char* out) {
    return std::to_chars(out, out + kIntTextCapacity, value).ptr;
}

} // namespace tessarin
