// The number text of coordinates and the integer text, against literals and a reference.
#include "writer/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tessarin {
namespace {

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
    EXPECT_EQ(realText(256.0F + 0x1p-15F), "256.00003051757812");
    EXPECT_EQ(realText(256.0F + 3 * 0x1p-15F), "256.00009155273438");
    EXPECT_EQ(realText(-(256.0F + 0x1p-15F)), "-256.00003051757812");
}

TEST(NumberText, InfinityAndNan) {
    EXPECT_EQ(realText(kInfinity), "1.#INF");
    EXPECT_EQ(realText(-kInfinity), "-1.#INF");
    EXPECT_EQ(realText(std::numeric_limits<float>::quiet_NaN()), "1.#QNAN");
    EXPECT_EQ(realText(-std::numeric_limits<float>::quiet_NaN()), "-1.#QNAN");
    EXPECT_EQ(realText(std::numeric_limits<float>::signaling_NaN()), "1.#QNAN");
}

TEST(NumberText, LongestTextFitsItsCapacity) {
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
    EXPECT_EQ(intText(std::int64_t{3} * INT32_MAX), "6442450941");
}

// The rules applied to snprintf's "%.16e", which rounds the exact binary value correctly (ties
// to even in the default rounding mode): written independently of formatReal.
std::string referenceText(float value) {
    if (std::isinf(value)) {
        return value < 0 ? "-1.#INF" : "1.#INF";
    }
    if (value == 0.0F) {
        return "0.";
    }
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.16e", std::fabs(static_cast<double>(value)));
    const std::string text = scientific;
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::stoi(text.substr(e + 1));
    digits.erase(digits.find_last_not_of('0') + 1);
    const int point = exponent + 1;

    std::string result = value < 0 ? "-" : "";
    if (point >= 0) {
        std::string integerPart =
            digits.substr(0, std::min<std::size_t>(digits.size(), std::size_t(point)));
        integerPart.resize(static_cast<std::size_t>(point), '0');
        result += (point == 0 ? "0" : integerPart) + ".";
        if (static_cast<std::size_t>(point) < digits.size()) {
            result += digits.substr(static_cast<std::size_t>(point));
        }
        return result;
    }
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e-%03d", 1 - point);
    return result + digits.substr(0, 1) + "." + digits.substr(1) + exponentText;
}

std::vector<float> sweepValues() {
    std::vector<float> values;
    std::mt19937 random(20240517);
    std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
    constexpr int kRandomPerExponent = 5000;
    for (std::uint32_t sign : {0U, 0x80000000U}) {
        for (std::uint32_t exponent = 0; exponent <= 255; ++exponent) {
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
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
                          << ": expected " << expected << ", got " << actual;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace tessarin
