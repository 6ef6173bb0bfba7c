// Integer and real conversions of words, with every boundary case in a table.
#include "reader/number_parse.h"
#include "reader/real_memo.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ParseInteger, ReadsTheLeadingDecimalPart) {
    const struct {
        std::string word;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"007", 7},
        {"0:", 0},
        {"12:", 12},
        {"1,2", 1},
        {"3.9", 3},
        {"\r\v\f 8", 8},
        {"\t-8x", -8},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"abc", 0},
        {"*MESH_MTLID", 0},
        {"0x10", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"-99999999999999999999999999", kMin},
        {"000000000000000000000000000001", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.word + "\"");
        EXPECT_EQ(parseInteger(c.word), c.value);
    }
}

// Group g sets bit g - 1; the padded form, followed by other bytes, reads the same.
TEST(ParseSmoothingGroups, SetsABitForEachGroupFromOneTo32) {
    const struct {
        std::string word;
        std::uint32_t groups;
    } cases[] = {
        {"1", 0b1U},
        {"1,2", 0b11U},
        {"2,1", 0b11U},
        {"3,3", 0b100U},
        {"32", 0x8000'0000U},
        {"1,32", 0x8000'0001U},
        {"0", 0},
        {"", 0},
        {",", 0},
        {"33", 0},               // no group of 3ds Max's 32
        {"-1,4", 0b1000U},       // a piece outside 1 to 32 names none; the others still count
        {"1,,3", 0b101U},        // an empty piece names none
        {"5,", 0b10000U},        // so does a trailing one
        {"2x,7", 0b1000010U},    // each piece read as parseInteger reads a word
        {"4294967297,2", 0b10U}, // saturates, far beyond 32, not wrapped around to 1
        {"*MESH_MTLID", 0},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32",
         0xFFFF'FFFFU},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.word + "\"");
        EXPECT_EQ(parseSmoothingGroups(c.word), c.groups);
        const std::string padded = c.word + "9,9" + std::string(kNumberReadAhead, '7');
        EXPECT_EQ(parsePaddedSmoothingGroups(std::string_view(padded).substr(0, c.word.size())),
                  c.groups);
    }
}

// The same leading part in 64 bits, for numbers shown as the file gives them.
TEST(ParseWideInteger, ReadsTheLeadingDecimalPartIn64Bits) {
    constexpr std::int64_t kWideMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kWideMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::string word;
        std::int64_t value;
    } cases[] = {
        {"\t+12x", 12},
        {"-0", 0},
        {"*MATERIAL_REF", 0},
        {"2147483648", 2147483648},
        {"4294967295", 4294967295},
        {"-4294967296", -4294967296},
        {"9223372036854775807", kWideMax},
        {"9223372036854775808", kWideMax},
        {"18446744073709551615", kWideMax},
        {"99999999999999999999999", kWideMax},
        {"-9223372036854775807", kWideMin + 1},
        {"-9223372036854775808", kWideMin},
        {"-9223372036854775809", kWideMin},
        {"0000000000000000000000000000004294967295", 4294967295},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.word + "\"");
        EXPECT_EQ(parseWideInteger(c.word), c.value);
    }
}

TEST(ParseReal, ReadsDecimalNotationThenRoundsToFloat) {
    const struct {
        std::string word;
        double value; // the nearest double; the float expected is its rounding
    } cases[] = {
        {"1.5", 1.5},
        {"-2.25", -2.25},
        {"+4.0", 4.0},
        {"0.0000", 0.0},
        {"7.", 7.0},
        {".5", 0.5},
        {"-.0999999940395355224609375", -.0999999940395355224609375},
        {"1e3", 1000.0},
        {"1E3", 1000.0},
        {"1d3", 1000.0},
        {"1D3", 1000.0},
        {"2.5d-2", 0.025},
        {"-3.02D+00", -3.02},
        {"1.6E+02", 160.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1d-x", 1.0},
        {"1ee5", 1.0},
        {"\r\v 3.5", 3.5},
        {"12abc", 12.0},
        {"1,2", 1.0},
        {"0:", 0.0},
        {"0x10", 0.0},
        {"0x1p3", 0.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"+.e5", 0.0},
        {"e5", 0.0},
        {"abc", 0.0},
        {"1.401298464324817e-45", 1.401298464324817e-45},
        {"3.4028234663852886e38", 3.4028234663852886e38},
        {"15418832626685507584.0000", 15418832626685507584.0},
        {"1e39", 1e39},
        {"-1e39", -1e39},
        {"1e400", kInfinity},
        {"-1e400", -kInfinity},
        {"1e99999999999999999999", kInfinity},
        {"1e-50", 0.0},
        {"1e-400", 0.0},
        {"0.1234567890123456789012345678901234567890", 0.1234567890123456789012345678901234567890},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.word + "\"");
        const float value = parseReal(c.word);
        const auto expected = static_cast<float>(c.value);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
            << value << " instead of " << expected;
    }
    EXPECT_EQ(parseReal("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parseReal("-3.5e38"), -std::numeric_limits<float>::infinity());
}

TEST(ParseReal, InfinityAndNanAreNotNumbers) {
    for (const char* word : {"inf", "-inf", "INF", "infinity", "nan", "NaN", "-nan(1)"}) {
        SCOPED_TRACE(word);
        const float value = parseReal(word);
        EXPECT_EQ(value, 0.0F);
        EXPECT_FALSE(std::isnan(value));
    }
}

TEST(ParseReal, KeepsTheSignOfZero) {
    for (const char* word : {"-0", "-0.0000", "-0.0000D+00", "-1e-400", "-.0"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(std::signbit(parseReal(word)));
        EXPECT_EQ(parseReal(word), 0.0F);
    }
    EXPECT_FALSE(std::signbit(parseReal("0.0")));
}

// 1 + 2^-24 is the midpoint between the floats 1 and 1 + 2^-23. The decimal just above it is
// first rounded to the double 1 + 2^-24 exactly, and that tie then goes to the even float 1;
// rounding the decimal straight to a float would give 1 + 2^-23.
TEST(ParseReal, RoundsToDoubleFirstThenToFloat) {
    const char* justAboveMidpoint = "1.00000005960464477539062501";
    EXPECT_EQ(parseRealAsDouble(justAboveMidpoint), 1.0 + std::ldexp(1.0, -24));
    EXPECT_EQ(parseReal(justAboveMidpoint), 1.0F);
    float direct = 0.0F;
    std::from_chars(justAboveMidpoint, justAboveMidpoint + 28, direct);
    EXPECT_EQ(direct, 1.0F + std::ldexp(1.0F, -23));
}

// The fast path for short decimals must agree with a plain std::from_chars read of the same
// notation, bit for bit, over many random words of the shapes ASE files hold.
TEST(ParseReal, FastPathAgreesWithFromChars) {
    std::mt19937_64 random(20240611);
    const char letters[] = {'e', 'E', 'd', 'D'};
    for (int i = 0; i < 200'000; ++i) {
        std::string word;
        if (random() % 2 != 0) {
            word += '-';
        }
        word += std::to_string(random() % (std::uint64_t{1} << (random() % 60)));
        std::string fraction = std::to_string(random() % 100'000'000);
        fraction.resize(random() % (fraction.size() + 1));
        if (random() % 4 != 0) {
            word += "." + fraction;
        }
        if (random() % 3 == 0) {
            const std::string exponent = std::to_string(static_cast<int>(random() % 80) - 40);
            word += letters[random() % 4] + exponent;
        }
        std::string plain = word;
        if (const auto letter = plain.find_first_of("dD"); letter != std::string::npos) {
            plain[letter] = 'e';
        }
        double expected = 0.0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        SCOPED_TRACE(word);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(parseRealAsDouble(word)),
                  std::bit_cast<std::uint64_t>(expected));
    }
}

// A random word of the shapes numbers take, and of the near misses around them: signs, leading
// zeros, points, exponents, long digit runs, and bytes after the number that end it.
std::string randomNumberWord(std::mt19937_64& random) {
    const auto digits = [&](std::size_t most) {
        std::string text;
        for (std::size_t count = random() % (most + 1); count > 0; --count) {
            text += static_cast<char>('0' + random() % 10);
        }
        return text;
    };
    std::string word;
    if (random() % 16 == 0) {
        word += random() % 2 != 0 ? "\r" : "\v";
    }
    word += std::array<const char*, 4>{"", "", "-", "+"}[random() % 4];
    word += digits(random() % 4 == 0 ? 12 : 4);
    if (random() % 4 != 0) {
        word += '.';
        word += digits(random() % 4 == 0 ? 12 : 6);
    }
    if (random() % 8 == 0) {
        word += std::array<const char*, 4>{"e", "E", "d", "D"}[random() % 4];
        word += std::array<const char*, 3>{"", "-", "+"}[random() % 3];
        word += digits(3);
    }
    if (random() % 8 == 0) {
        word += std::array<const char*, 6>{",", ":", "x", ".", "-", "5e"}[random() % 6];
    }
    return word;
}

// The padded conversions read beyond the word; whatever lies there must not change the value.
TEST(ParsePadded, AgreesWithThePlainPathWhateverFollowsTheWord) {
    constexpr std::string_view kAfter = "0123456789.-+eE \t\n";
    std::mt19937_64 random(31337);
    // cppcheck-suppress variableScope ; reused across the loop so its storage is kept
    std::string buffer;
    for (int i = 0; i < 2'000'000; ++i) {
        const std::string word = randomNumberWord(random);
        buffer = word;
        for (std::size_t k = 0; k < kNumberReadAhead; ++k) {
            buffer += kAfter[random() % kAfter.size()];
        }
        const std::string_view padded(buffer.data(), word.size());
        const double plain = parseRealAsDoublePlain(word);
        SCOPED_TRACE(word);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(parsePaddedRealAsDouble(padded)),
                  std::bit_cast<std::uint64_t>(plain));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(parsePaddedReal(padded)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(plain)));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(parseReal(word)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(plain)));
        ASSERT_EQ(parsePaddedInteger(padded), parseIntegerPlain(word));
        ASSERT_EQ(parseInteger(word), parseIntegerPlain(word));
    }
}

// Short decimals are read as digits over a power of ten, divided once in float. That is the
// float nearest to the double nearest to the quotient for every digit string the fast path
// takes (below 10^7) and every power it uses, checked here one by one, with either sign.
TEST(ParseReal, OneFloatDivisionRoundsLikeDoubleThenFloat) {
    constexpr std::array<float, 8> kPowers = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F};
    std::size_t mismatches = 0;
    for (std::size_t k = 0; k < kPowers.size(); ++k) {
        const auto power = static_cast<double>(kPowers[k]);
        ASSERT_EQ(power, std::pow(10.0, static_cast<double>(k))); // exact in a float
        for (std::uint32_t digits = 0; digits < 10'000'000; ++digits) {
            const auto twice = static_cast<float>(static_cast<double>(digits) / power);
            const float once = static_cast<float>(digits) / kPowers[k];
            const float negative = static_cast<float>(digits) / -kPowers[k];
            mismatches += static_cast<std::size_t>(
                std::bit_cast<std::uint32_t>(twice) != std::bit_cast<std::uint32_t>(once) ||
                std::bit_cast<std::uint32_t>(-twice) != std::bit_cast<std::uint32_t>(negative));
        }
    }
    EXPECT_EQ(mismatches, 0U);
}

// The memo must give what converting gives, also when words share a slot, repeat after being
// pushed out, or differ only in bytes past eight or in NULs at their end.
TEST(RealMemo, GivesWhatConvertingGives) {
    std::mt19937_64 random(8080);
    std::vector<std::string> pool;
    pool.reserve(20'010);
    for (int i = 0; i < 20'000; ++i) {
        pool.push_back(randomNumberWord(random));
    }
    pool.insert(pool.end(), {"", std::string(1, '\0'), std::string("5\0", 2), "5", "-0.0000",
                             "0.0000", "12345678", "123456789", "1234567.8", "-1234567"});
    RealMemo memo;
    // cppcheck-suppress variableScope ; reused across the loop so its storage is kept
    std::string buffer;
    for (std::size_t i = 0; i < 1'000'000; ++i) {
        // Mostly a small recent set, sometimes anything: hits, misses and evictions all occur.
        const std::string& word =
            pool[random() % 4 == 0 ? random() % pool.size() : random() % 64 + (i / 1000) % 1000];
        buffer = word;
        buffer.append(kNumberReadAhead, static_cast<char>('0' + random() % 10));
        const std::string_view padded(buffer.data(), word.size());
        SCOPED_TRACE(word);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(memo.parse(padded)),
                  std::bit_cast<std::uint32_t>(parsePaddedReal(padded)));
    }
}

} // namespace
} // namespace tessarin::test
