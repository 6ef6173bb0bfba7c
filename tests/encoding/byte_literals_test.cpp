// The string literals of the byte encoding read back, as a compiler reads them, to exactly the
// bytes they were made of, whatever follows an escape.
#include "tests/encoding/literal_reader.h"
#include "writer/byte_literals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

std::string escaped(const std::vector<unsigned char>& bytes) {
    return escapedBytes(bytes.data(), bytes.size());
}

// Every byte, alone, at the end, and followed by every character an escape could take in (the
// digits of octal and decimal, hexadecimal letters, '?', which could make a trigraph).
TEST(ByteLiterals, ReadBackToTheirBytesWhateverFollows) {
    const std::string followers = "0123456789aAfFxX?\\\"";
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        std::vector<std::vector<unsigned char>> cases = {{byte}, {byte, byte}, {byte, byte, byte}};
        for (const char follower : followers) {
            cases.push_back({byte, static_cast<unsigned char>(follower)});
            cases.push_back({static_cast<unsigned char>(follower), byte});
        }
        for (const std::vector<unsigned char>& bytes : cases) {
            const std::string text = escaped(bytes);
            const std::optional<std::string> read = decodeLiteral(text);
            ASSERT_TRUE(read) << "byte " << value << ": " << text;
            EXPECT_EQ(*read, std::string(bytes.begin(), bytes.end()))
                << "byte " << value << ": " << text;
        }
    }
}

// "???" written as it stands would read as a trigraph in C++11; a zero then '7' as one octal
// escape.
TEST(ByteLiterals, WriteNoTrigraphAndNoEscapeThatTakesTheNextDigit) {
    EXPECT_EQ(escaped({'?', '?', '?', '='}), "\\?\\?\\?=");
    EXPECT_EQ(escaped({0, '7', 0, '8', 0}), "\\0007\\08\\0");
    EXPECT_EQ(escaped({0xFF, '1', 0x41, 0x22, 0x5C}), "\\3771A\\\"\\\\");
}

// The values as the number text reads them: a zero of either sign as +0, a float's double the
// float itself, the index types' low bytes first.
TEST(ByteLiterals, HoldTheValuesOfTheNumberText) {
    ByteArray bytes;
    bytes.addFloat(-0.0F);
    bytes.addFloat(1.0F);
    bytes.addDouble(-0.0F);
    bytes.addDouble(0.1F);
    bytes.addInteger(0x01020304, 4);
    bytes.addInteger(0x0506, 2);
    const std::vector<unsigned char> expected = {
        0, 0, 0, 0, 0,    0,    0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0,
        0, 0, 0, 0, 0xA0, 0x99, 0x99, 0xB9, 0x3F, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05};
    EXPECT_EQ(bytes.bytes(), expected);
}

} // namespace
} // namespace tessarin::test
