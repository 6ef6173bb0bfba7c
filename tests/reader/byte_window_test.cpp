// The window classifier: its vector path against the byte-at-a-time reference.
#include "reader/byte_window.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tessarin::test {
namespace {

// Every byte the classifier treats apart, and a few it must not: CR LF pairs cut across lanes
// and across the window's end, a lone CR, bytes with the high bit set.
TEST(ByteWindow, VectorPathAgreesWithTheByteAtATimeReference) {
    const std::array<char, 12> alphabet = {' ',  '\t', '\n',   '\r',   '\0',   'a',
                                           '\v', '\f', '\x1A', '\xFF', '\x8D', '\x0D'};
    std::mt19937_64 random(77);
    std::array<char, kWindowSize + 1> window{};
    for (int round = 0; round < 200'000; ++round) {
        // Mostly a few kinds of byte per window, so long runs and dense pairs both occur.
        const std::size_t kinds = 2 + random() % (alphabet.size() - 1);
        for (char& byte : window) {
            byte = alphabet[random() % kinds];
        }
        ASSERT_EQ(blankBits(window.data()), blankBitsBytewise(window.data()))
            << std::string(window.data(), window.size());
    }
}

TEST(ByteWindow, OnlyACrDirectlyBeforeAnLfIsABlank) {
    std::array<char, kWindowSize + 1> window{};
    window.fill('x');
    window[0] = '\r';
    window[1] = '\n';
    window[10] = '\r';
    window[11] = '\r';
    window[12] = '\n';
    window[15] = '\r'; // the next lane starts with LF
    window[16] = '\n';
    window[30] = '\r';
    window[63] = '\r'; // the byte after the window is LF
    window[64] = '\n';
    const std::uint64_t expected = (1ULL << 0) | (1ULL << 1) | (1ULL << 11) | (1ULL << 12) |
                                   (1ULL << 15) | (1ULL << 16) | (1ULL << 63);
    EXPECT_EQ(blankBits(window.data()), expected);
    EXPECT_EQ(blankBitsBytewise(window.data()), expected);
    window[64] = 'x';
    EXPECT_EQ(blankBits(window.data()), expected & ~(1ULL << 63));
}

} // namespace
} // namespace tessarin::test
