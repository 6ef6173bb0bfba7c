// The float literals of the float layouts: their exact forms, and that each reads back exactly.
#include "writer/number_text.h"
#include "writer/source_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::string literal(float value) {
    char text[kRealTextCapacity];
    return {text, formatFloatLiteral(value, text)};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text is an unsuffixed-then-f C++ floating literal with a point, after an optional
// minus sign: digits, a point, optional digits, an optional exponent "e", sign and digits, "f".
bool isFloatLiteral(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    auto skipDigits = [&text] {
        const auto count = static_cast<std::size_t>(
            std::find_if_not(text.begin(), text.end(), isDigit) - text.begin());
        text.remove_prefix(count);
        return count;
    };
    if (skipDigits() == 0 || !text.starts_with('.')) {
        return false;
    }
    text.remove_prefix(1);
    skipDigits();
    if (text.starts_with('e')) {
        text.remove_prefix(1);
        if (!text.starts_with('+') && !text.starts_with('-')) {
            return false;
        }
        text.remove_prefix(1);
        if (skipDigits() == 0) {
            return false;
        }
    }
    return text == "f";
}

// The float a literal stands for, read as a compiler reads it: the text before the suffix.
float readBack(std::string_view text) {
    float value = std::numeric_limits<float>::quiet_NaN();
    text.remove_suffix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << text;
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return value;
}

TEST(FloatLiteral, ExactForms) {
    struct Row {
        float value;
        std::string_view text;
    };
    const Row rows[] = {
        {1.0F, "1.f"},
        {0.5F, "0.5f"},
        {100.0F, "100.f"},
        {-10.0F, "-10.f"},
        {-0.25F, "-0.25f"},
        {0.1F, "0.1f"}, // the float nearest 0.1 reads back from its shortest digits
        {123.456F, "123.456f"},
        {0.001F, "0.001f"},
        {1e-05F, "1.e-05f"}, // no digit after the point: the point goes before the exponent
        {1.5e-05F, "1.5e-05f"},
        {1e10F, "1.e+10f"},
        {16777216.0F, "16777216.f"},
        // The float is 123456792: of the texts as short, the exact one.
        {123456789.0F, "123456792.f"},
        {std::numeric_limits<float>::max(), "3.4028235e+38f"},
        {std::numeric_limits<float>::lowest(), "-3.4028235e+38f"},
        {std::numeric_limits<float>::min(), "1.1754944e-38f"},
        {std::numeric_limits<float>::denorm_min(), "1.e-45f"},
        // Zeros lose their sign, as in the number text of the double arrays.
        {0.0F, "0.f"},
        {-0.0F, "0.f"},
        // Infinities as float expressions that evaluate to them.
        {kInfinity, "(1e38f*10)"},
        {-kInfinity, "-(1e38f*10)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(literal(row.value), row.text);
    }
}

// A sweep across every exponent and sign: a float pattern every 4093 bit patterns, plus each
// power of two and its neighbours. Every finite value's literal has the literal's form and reads
// back to the very same bits; a zero reads back as zero.
TEST(FloatLiteral, EveryFiniteValueReadsBackToTheSameFloat) {
    std::vector<std::uint32_t> patterns;
    for (std::uint64_t bits = 0; bits <= UINT32_MAX; bits += 4093) {
        patterns.push_back(static_cast<std::uint32_t>(bits));
    }
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (const std::uint32_t sign : {0U, 0x80000000U}) {
            const std::uint32_t power = sign | exponent << 23;
            patterns.insert(patterns.end(), {power, power + 1, power | 0x7FFFFF});
        }
    }
    long checked = 0;
    for (const std::uint32_t bits : patterns) {
        const auto value = std::bit_cast<float>(bits);
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = literal(value);
        ASSERT_TRUE(isFloatLiteral(text)) << text;
        ASSERT_LE(text.size(), kRealTextCapacity);
        const float back = readBack(text);
        if (value == 0.0F) {
            EXPECT_EQ(back, 0.0F) << text;
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
        }
        ++checked;
    }
    EXPECT_GT(checked, 1000000);
}

// The sink's memo never hands out the literal of another value, nor a number text for a literal.
TEST(FloatLiteral, SinkWritesTheLiteralOfEveryValueAmongRepeatsAndNumberTexts) {
    std::mt19937 random(3);
    std::vector<float> pool = {0.0F, -0.0F, 1.0F, kInfinity, -kInfinity};
    while (pool.size() < 5000) {
        pool.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    }
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::string memory;
    std::string expected;
    {
        SourceSink sink(memory);
        for (int i = 0; i < 100000; ++i) {
            const float value = pool[pick(random)];
            char text[kRealTextCapacity];
            if (i % 5 == 0) {
                sink.putReal(value);
                expected.append(text, formatRealReference(value, text));
            } else {
                sink.putFloat(value);
                expected.append(text, formatFloatLiteral(value, text));
            }
            sink.putChar(',');
            expected += ',';
        }
        ASSERT_TRUE(sink.finish());
    }
    EXPECT_EQ(memory, expected);
}

} // namespace
} // namespace tessarin
