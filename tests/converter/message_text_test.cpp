// Names from a file shown in messages: every byte a terminal could take as a control is '?',
// well-formed UTF-8 stays readable.
#include "converter/message_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tessarin::test {
namespace {

struct ShownCase {
    std::string text;
    std::string shown;
};

TEST(PrintableText, ControlsAndBrokenUtf8AreShownAsQuestionMarks) {
    const ShownCase cases[] = {
        {"Box01 (copy) \\ ?", "Box01 (copy) \\ ?"},
        {std::string("a\0b", 3), "a?b"},
        {"\x1b]0;title\x07", "?]0;title?"},
        {"tab\tdel\x7f", "tab?del?"},
        {"W\xc3\xbcrfel \xe6\xbc\xa2 \xf0\x9f\x98\x80",
         "W\xc3\xbcrfel \xe6\xbc\xa2 \xf0\x9f\x98\x80"},
        {"\xc2\xa0", "\xc2\xa0"}, // U+00A0, the first character after the C1 controls
        {"\xc2\x9b"
         "31m",
         "?31m"},          // U+009B, CSI
        {"\xc2\x80", "?"}, // U+0080
        {"\x9b"
         "31m",
         "?31m"},                     // CSI of an 8-bit terminal
        {"\xc0\x80", "??"},           // an overlong NUL
        {"\xe0\x80\xaf", "???"},      // an overlong '/'
        {"\xed\xa0\x80", "???"},      // a surrogate
        {"\xf4\x90\x80\x80", "????"}, // beyond U+10FFFF
        {"\xe6\xbc", "??"},           // cut short at the end
        {"\xe6\xbc"
         "a",
         "??a"}, // cut short before ASCII
        {"\xff\xfe", "??"},
    };
    for (const ShownCase& c : cases) {
        EXPECT_EQ(printableText(c.text), c.shown) << c.text;
    }
}

TEST(MaterialNumberText, GivesTheNumberOrSaysItIsOutOfRange) {
    EXPECT_EQ(materialNumberText(3), "#3");
    EXPECT_EQ(materialNumberText(-1), "#-1");
    EXPECT_EQ(materialNumberText(4294967295), "#4294967295");
    EXPECT_EQ(materialNumberText(std::numeric_limits<std::int64_t>::max()), "number out of range");
    EXPECT_EQ(materialNumberText(std::numeric_limits<std::int64_t>::min()), "number out of range");
}

} // namespace
} // namespace tessarin::test
