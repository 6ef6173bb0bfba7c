// The number text of coordinates and the integer text, against literals and a reference.
#include "writer/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

// Checks the text that formatReal and formatInt put into a caller's buffer, which ends at the
// pointer they return. Literals come first, then two comparisons over many values: with
// referenceText, which lays out snprintf's digits, and with formatRealReference, through
// FastPathAgreement and its running counters. Finite values are expected with up to 17 significant
// digits and no trailing zeros after the point, in plain form from 0.1 up and in exponent form
// below.
std::string realText(float value) {
    char text[kRealTextCapacity];
    return {text, formatReal(value, text)};
}

std::string intText(std::int64_t value) {
    char text[kIntTextCapacity];
    return {text, formatInt(value, text)};
}

float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The digits are those of the stored float, not of the literal: 0.1F holds
// 0.100000001490116119..., which gives 0.10000000149011612 at 17 digits. Whole numbers keep a bare
// point, and negative zero loses its sign.
TEST(NumberText, WorkedExamples) {
    EXPECT_EQ(realText(0.5F), "0.5");
    EXPECT_EQ(realText(1.0F), "1.");
    EXPECT_EQ(realText(100.0F), "100.");
    EXPECT_EQ(realText(0.0F), "0.");
    EXPECT_EQ(realText(-0.0F), "0.");
    EXPECT_EQ(realText(-10.0F), "-10.");
    EXPECT_EQ(realText(-0.25F), "-0.25");
    EXPECT_EQ(realText(0.1F), "0.10000000149011612");
    EXPECT_EQ(realText(123.456F), "123.45600128173828");
    EXPECT_EQ(realText(0.099999994F), "9.9999994039535522e-002");
    EXPECT_EQ(realText(0.05F), "5.000000074505806e-002");
    EXPECT_EQ(realText(0.0625F), "6.25e-002");
    EXPECT_EQ(realText(0.001F), "1.0000000474974513e-003");
    EXPECT_EQ(realText(-0.001F), "-1.0000000474974513e-003");
    EXPECT_EQ(realText(fromBits(1)), "1.4012984643248171e-045");
}

// Past the 17th digit the integer part is filled with zeros: 1e20F holds 100000002004087734272 and
// is written as 100000002004087730000. Floats near 123456789 are 8 apart, so the nearest one,
// 123456792, appears.
TEST(NumberText, LargeValuesKeepEveryIntegerDigit) {
    EXPECT_EQ(realText(1e16F), "10000000272564224.");
    EXPECT_EQ(realText(1e17F), "99999998430674944.");
    EXPECT_EQ(realText(1e20F), "100000002004087730000.");
    EXPECT_EQ(realText(std::numeric_limits<float>::max()),
              "340282346638528860000000000000000000000.");
    EXPECT_EQ(realText(std::numeric_limits<float>::lowest()),
              "-340282346638528860000000000000000000000.");
    EXPECT_EQ(realText(16777216.0F), "16777216.");
    EXPECT_EQ(realText(123456789.0F), "123456792.");
}

TEST(NumberText, ExponentFormStartsJustBelowOneTenth) {
    // 0.1F itself lies just above 0.1 and the float before it just below, so the two forms meet
    // between neighbouring floats.
    EXPECT_EQ(realText(std::nextafter(0.1F, 1.0F)), "0.10000000894069672");
    EXPECT_EQ(realText(std::nextafter(0.1F, 0.0F)), "9.9999994039535522e-002");
    EXPECT_EQ(realText(0.01F), "9.9999997764825821e-003");
    EXPECT_EQ(realText(3e-5F), "2.9999999242136255e-005");
    EXPECT_EQ(realText(1e-10F), "1.000000013351432e-010");
}

TEST(NumberText, SmallestValuesUseThreeExponentDigits) {
    EXPECT_EQ(realText(std::numeric_limits<float>::min()), "1.1754943508222875e-038");
    EXPECT_EQ(realText(fromBits(0x007FFFFF)), "1.1754942106924411e-038");
    EXPECT_EQ(realText(-fromBits(1)), "-1.4012984643248171e-045");
}

// Odd multiples of 2^-15 from 256 to 512 lie exactly half-way between two 17-digit results.
TEST(NumberText, HalfWayValuesRoundToEvenDigit) {
    // 256 + 2^-15 is 256.000030517578125, 18 digits ending in 5: the 17th digit 2 is even and
    // stays. With 3 * 2^-15 the value ends in 4375, and the odd 7 goes up to 8.
    EXPECT_EQ(realText(256.0F + 0x1p-15F), "256.00003051757812");
    EXPECT_EQ(realText(256.0F + 3 * 0x1p-15F), "256.00009155273438");
    EXPECT_EQ(realText(-(256.0F + 0x1p-15F)), "-256.00003051757812");
}

TEST(NumberText, InfinityAndNan) {
    EXPECT_EQ(realText(kInfinity), "(1e38f*10)");
    EXPECT_EQ(realText(-kInfinity), "-(1e38f*10)");
    // The sign of a NaN has to come from its sign bit, since a test for less than 0 is false for
    // both.
    EXPECT_EQ(realText(std::numeric_limits<float>::quiet_NaN()), "1.#QNAN");
    EXPECT_EQ(realText(-std::numeric_limits<float>::quiet_NaN()), "-1.#QNAN");
    EXPECT_EQ(realText(std::numeric_limits<float>::signaling_NaN()), "1.#QNAN");
}

TEST(NumberText, LongestTextFitsItsCapacity) {
    // 41 is the sign, 39 digits and the point.
    EXPECT_EQ(realText(std::numeric_limits<float>::lowest()).size(), 41U);
    EXPECT_LE(intText(std::numeric_limits<std::int64_t>::min()).size(), kIntTextCapacity);
}

TEST(IntegerText, WholeRange) {
    EXPECT_EQ(intText(0), "0");
    EXPECT_EQ(intText(-5), "-5");
    EXPECT_EQ(intText(7), "7");
    EXPECT_EQ(intText(1000), "1000");
    EXPECT_EQ(intText(INT32_MIN), "-2147483648");
    EXPECT_EQ(intText(INT32_MAX), "2147483647");
    // The 64-bit factor makes the whole product 64 bits wide; in int it would overflow.
    EXPECT_EQ(intText(std::int64_t{3} * INT32_MAX), "6442450941");
}

// The rules applied to snprintf's "%.16e", which rounds the exact binary value correctly (ties
// to even in the default rounding mode): written independently of formatReal.
std::string referenceText(float value) {
    // Infinity leaves early because snprintf would print inf, with no exponent to take apart. A
    // NaN has no branch here, so callers have to skip it.
    if (std::isinf(value)) {
        return value < 0 ? "-(1e38f*10)" : "(1e38f*10)";
    }
    // True for negative zero as well, which drops its sign. Zero must not go further: trimming its
    // trailing zeros below would leave no digits.
    if (value == 0.0F) {
        return "0.";
    }
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.16e", std::fabs(static_cast<double>(value)));
    const std::string text = scientific;
    const std::size_t e = text.find('e');
    // Joins the digits around the point: 123.456F prints as 1.2345600128173828e+02 and gives
    // 12345600128173828. The sign was taken off before, so the point is at index 1.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::stoi(text.substr(e + 1));
    digits.erase(digits.find_last_not_of('0') + 1);
    // How many digits stand before the decimal point: 3 for 123.456F, 0 for 0.5F, negative below
    // 0.1.
    const int point = exponent + 1;

    std::string result = value < 0 ? "-" : "";
    if (point >= 0) {
        std::string integerPart =
            digits.substr(0, std::min<std::size_t>(digits.size(), std::size_t(point)));
        // Fills up with zeros when the digits run out before the point: 100 has the single digit 1
        // and point 3.
        integerPart.resize(static_cast<std::size_t>(point), '0');
        result += (point == 0 ? "0" : integerPart) + ".";
        if (static_cast<std::size_t>(point) < digits.size()) {
            result += digits.substr(static_cast<std::size_t>(point));
        }
        return result;
    }
    char exponentText[16];
    // 0.05F has point -1, so 1 - point is 2 and the suffix e-002.
    std::snprintf(exponentText, sizeof exponentText, "e-%03d", 1 - point);
    return result + digits.substr(0, 1) + "." + digits.substr(1) + exponentText;
}

// Collects about 2.7 million values: the edges of each exponent with random mantissas between
// them, then runs of neighbouring floats where the layout or the rounding changes. The fixed seed
// lets a failing value turn up again on the next run.
std::vector<float> sweepValues() {
    std::vector<float> values;
    std::mt19937 random(20240517);
    std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
    constexpr int kRandomPerExponent = 5000;
    for (std::uint32_t sign : {0U, 0x80000000U}) {
        for (std::uint32_t exponent = 0; exponent <= 255; ++exponent) {
            // Sign in bit 31 and exponent from bit 23, so exponent 127 gives 1.0 and exponent 0
            // gives zero, followed by the subnormals.
            const std::uint32_t base = sign | (exponent << 23);
            values.push_back(fromBits(base));
            values.push_back(fromBits(base | 1));
            values.push_back(fromBits(base | 0x7FFFFF));
            if (exponent == 255) {
                continue; // only the infinity; the rest are NaNs
            }
            for (int i = 0; i < kRandomPerExponent; ++i) {
                values.push_back(fromBits(base | mantissa(random)));
            }
        }
    }
    // Neighbours of 0.1 and of every power of ten a float reaches.
    for (int power = -45; power <= 38; ++power) {
        for (float anchor : {0.1F, static_cast<float>(std::pow(10.0, power))}) {
            float below = anchor;
            float above = anchor;
            for (int step = 0; step < 200; ++step) {
                values.push_back(below);
                values.push_back(above);
                values.push_back(-above);
                below = std::nextafter(below, 0.0F);
                above = std::nextafter(above, kInfinity);
            }
        }
    }
    // A run of consecutive floats where every other one is a half-way case.
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(256.0F), i = 0; i < 50000; ++i) {
        values.push_back(fromBits(bits + i));
    }
    return values;
}

TEST(NumberText, MatchesIndependentFormattingOverEveryExponent) {
    const std::vector<float> values = sweepValues();
    ASSERT_GT(values.size(), 1000000U);
    int mismatches = 0;
    for (float value : values) {
        if (std::isnan(value)) {
            continue;
        }
        const std::string expected = referenceText(value);
        const std::string actual = realText(value);
        // && stops at equal texts, so the counter goes up only on a difference; the limit of ten
        // holds back messages, not the count.
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
                          << ": expected " << expected << ", got " << actual;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The fast path against the plain to_chars path, value by value.
class FastPathAgreement {
public:
    // Formats one value on both paths, each into its own buffer, and compares the texts up to the
    // returned ends. The counters add up over all calls on the object, so a test that wants an
    // exact count starts with a new one.
    void check(float value) {
        ++checked_;
        char fast[kRealTextCapacity];
        char reference[kRealTextCapacity];
        const char* const fastEnd = formatReal(value, fast);
        const char* const referenceEnd = formatRealReference(value, reference);
        const std::string_view fastText(fast, static_cast<std::size_t>(fastEnd - fast));
        const std::string_view slowText(reference,
                                        static_cast<std::size_t>(referenceEnd - reference));
        if (fastText != slowText && ++mismatches_ <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
                          << ": reference " << slowText << ", fast " << fastText;
        }
    }
    // Both ends are included. The 64-bit counter lets the loop end when last is near 0xFFFFFFFF,
    // where a 32-bit one could wrap to small patterns and go on.
    void checkBits(std::uint32_t first, std::uint32_t last, std::uint32_t stride = 1) {
        for (std::uint64_t bits = first; bits <= last; bits += stride) {
            check(fromBits(static_cast<std::uint32_t>(bits)));
        }
    }
    std::uint64_t checked() const { return checked_; }
    std::uint64_t mismatches() const { return mismatches_; }

private:
    std::uint64_t checked_ = 0;
    std::uint64_t mismatches_ = 0;
};

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Whole binades: the main path from 1 up, mesh-sized coordinates, and the one holding 0.1 where
// the layout switches to the exponent form.
TEST(NumberTextFastPath, MatchesReferenceOnEveryFloatOfSelectedBinades) {
    for (const float low : {1.0F, 32.0F, 0.0625F}) {
        SCOPED_TRACE(low);
        FastPathAgreement agreement;
        // For positive floats, consecutive patterns are consecutive floats: 1.0F up to the last
        // one before 2 is 0x3F800000 to 0x3FFFFFFF, which makes the 2^23 values expected below.
        agreement.checkBits(bitsOf(low), bitsOf(2 * low) - 1);
        EXPECT_EQ(agreement.checked(), std::uint64_t{1} << 23);
        EXPECT_EQ(agreement.mismatches(), 0U);
    }
}

// Every 997th bit pattern: every exponent, both signs, the reference-only small magnitudes,
// infinities and NaNs.
TEST(NumberTextFastPath, MatchesReferenceOnStridedBitPatterns) {
    FastPathAgreement agreement;
    // An odd stride changes the low mantissa bits from step to step; a power of two would keep
    // them fixed.
    agreement.checkBits(0, 0xFFFFFFFF - 997, 997);
    EXPECT_EQ(agreement.mismatches(), 0U);
}

// Where the arithmetic changes: the lower end of the fast range (2^-82), the 64-bit fraction
// filling up, 2^24 and beyond where floats are whole, 10^17 where the digits come from a
// division, 2^64, the largest float, and subnormals.
TEST(NumberTextFastPath, MatchesReferenceAroundItsBoundaries) {
    const float anchors[] = {0x1p-82F, 2.07e-25F, 1e-20F, 0x1p-40F, 1e-15F, 0x1p24F,
                             1e16F,    1e17F,     1e18F,  0x1p64F,  1e38F,  fromBits(0x00800000)};
    for (const float anchor : anchors) {
        SCOPED_TRACE(anchor);
        FastPathAgreement agreement;
        agreement.checkBits(bitsOf(anchor) - 20000, bitsOf(anchor) + 20000);
        EXPECT_EQ(agreement.mismatches(), 0U);
    }
    // Zero and the largest float get one side each: below pattern 0 the subtraction would wrap,
    // and above the largest float come infinity and the NaNs.
    FastPathAgreement ends;
    ends.checkBits(0, 20000);
    ends.checkBits(bitsOf(std::numeric_limits<float>::max()) - 20000,
                   bitsOf(std::numeric_limits<float>::max()));
    EXPECT_EQ(ends.mismatches(), 0U);
}

// The digits of a number text without its sign, point, exponent and leading zeros.
std::string significantDigits(const std::string& text) {
    std::string digits;
    // Without an e, find gives npos and substr takes the whole text. Zeros count once a nonzero
    // digit has come: 0.10000000149011612 gives 10000000149011612.
    for (const char c : text.substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    return digits;
}

// A float m * 2^-j with m odd lies exactly half-way between two 17-digit results when
// m * 5^j has 18 digits: its exact decimal value is m * 5^j * 10^-j, ending in the digit 5.
// Every such float is checked, about ten million, and its 17th digit must come out even.
TEST(NumberTextFastPath, RoundsEveryHalfWayValueToTheEvenDigit) {
    constexpr std::uint64_t kEighteenDigitsStart = 100'000'000'000'000'000;
    constexpr std::uint64_t kEighteenDigitsEnd = 1'000'000'000'000'000'000;
    constexpr std::uint64_t kSignificandEnd = std::uint64_t{1} << 24;
    FastPathAgreement agreement;
    std::uint64_t oddLastDigits = 0;
    std::uint64_t powerOfFive = 1;
    // Stopping at a fifth of the limit keeps the next product within 10^18, so it fits 64 bits. Up
    // to j = 13 the range is empty, because the first m with 18 digits already lies beyond 2^24.
    for (int j = 1; powerOfFive <= kEighteenDigitsEnd / 5; ++j) {
        powerOfFive *= 5;
        // The division rounds up to the smallest m that reaches 18 digits. For j = 15 that is
        // 3276800, and the loop's | 1 moves on to the odd 3276801. The end is capped at 2^24 so
        // that m fits a float's significand.
        const std::uint64_t first = (kEighteenDigitsStart + powerOfFive - 1) / powerOfFive;
        const std::uint64_t end = std::min(kSignificandEnd, kEighteenDigitsEnd / powerOfFive + 1);
        for (std::uint64_t m = first | 1; m < end; m += 2) {
            if (m * powerOfFive >= kEighteenDigitsEnd) {
                break;
            }
            // Exact, as m has at most 24 bits and ldexp changes just the exponent: m = 8388609
            // with j = 15 is 256 + 2^-15.
            const float value = std::ldexp(static_cast<float>(m), -j);
            agreement.check(value);
            const std::string digits = significantDigits(realText(value));
            // Fewer than 17 digits here means that the 17th was a trimmed 0, which is even and so
            // no failure.
            oddLastDigits += digits.size() == 17 && (digits.back() - '0') % 2 == 1;
        }
    }
    EXPECT_GT(agreement.checked(), 10'000'000U);
    EXPECT_EQ(agreement.mismatches(), 0U);
    EXPECT_EQ(oddLastDigits, 0U);
}

// The fixed-size stores of the fast path stay inside the room the header names.
TEST(NumberTextFastPath, NeverWritesPastItsCapacity) {
    constexpr char kGuard = '\x7F';
    const float values[] = {std::numeric_limits<float>::lowest(),
                            -1e17F,
                            -123456789.0F,
                            -9999999.0F,
                            1e16F,
                            0x1p53F,
                            0.5F,
                            -fromBits(1),
                            -0.099999994F,
                            -1.0000000474974513e-3F,
                            256.0F + 0x1p-15F};
    for (const float value : values) {
        SCOPED_TRACE(value);
        char text[kRealTextCapacity + 16];
        std::memset(text, kGuard, sizeof text);
        // The returned end and the real writes are checked apart: a fixed-size store can reach
        // past the end that is reported, and the 16 guard bytes show whether it also left the
        // stated capacity.
        EXPECT_LE(formatReal(value, text), text + kRealTextCapacity);
        EXPECT_EQ(std::string(text + kRealTextCapacity, text + sizeof text),
                  std::string(16, kGuard));
    }
}

} // namespace
} // namespace tessarin
