// The string literal of a material's texts: read back by a strict C++11 compiler (trigraphs
// active), every byte arrives as it was, and the literal stays on one line of printable ASCII.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "writer/material_constants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tessarin {
namespace {

using namespace std::string_literals;

std::string hexOf(const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        hex += pair;
    }
    return hex;
}

TEST(EscapedStringLiteral, EveryByteArrivesAsItWas) {
    const std::string twoMarks(2, '?');
    const std::vector<std::string> texts = {
        "",
        R"(maps\checker.png)",
        R"(say "hi")",
        // Trigraph openers: "what??=x ??/ ??' ???".
        "what" + twoMarks + "=x " + twoMarks + "/ " + twoMarks + "' " + twoMarks + "?",
        "line\nbreak\r\ttab",
        "\x01\x1f\x7f"s,
        "zero\0in the middle"s,
        "octal then digit \x01"s + "7",
        "caf\xc3\xa9 \xff\xfe",
        "*/ /* // comment openers",
        "trailing backslash\\",
    };
    std::string program = "#include <cstdio>\nstatic const char* const texts[] = {\n";
    std::vector<std::size_t> sizes;
    for (const std::string& text : texts) {
        const std::string literal = escapedStringLiteral(text);
        SCOPED_TRACE(literal);
        for (const char c : literal) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
        }
        EXPECT_EQ(literal.find("??"), std::string::npos);
        program += "\t" + literal + ",\n";
        sizes.push_back(text.size());
    }
    program += "};\nstatic const unsigned long sizes[] = {";
    for (const std::size_t size : sizes) {
        program += std::to_string(size) + "UL, ";
    }
    program += "};\nint main() {\n\tfor (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {"
               "\n\t\tfor (unsigned long b = 0; b < sizes[i]; ++b) {\n\t\t\tstd::printf(\"%02x\", "
               "static_cast<unsigned char>(texts[i][b]));\n\t\t}\n\t\tstd::printf(\"\\n\");\n\t}"
               "\n}\n";
    const test::TempDir folder;
    std::ofstream(folder.path() / "texts.cpp", std::ios::binary) << program;
    const test::ProcessResult build = test::runProgram(
        TESSARIN_CXX,
        {"-std=c++11", "-Wall", "-Wextra", "-Werror", "-pedantic", "-o", "texts", "texts.cpp"}, "",
        folder.path());
    ASSERT_EQ(build.exitCode, 0) << build.standardError.substr(0, 2000);
    const test::ProcessResult run =
        test::runProgram((folder.path() / "texts").string(), {}, "", folder.path());
    std::string expected;
    for (const std::string& text : texts) {
        expected += hexOf(text) + "\n";
    }
    EXPECT_EQ(run.standardOutput, expected);
}

} // namespace
} // namespace tessarin
