// The help the program shows and its manual page name the same options.
#include "tests/support/process.h"
#include "tests/support/roff_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace tessarin::test {
namespace {

// The manual page as text: roff's escaped dashes plain, font changes gone.
std::string manualText() {
    return plainRoff(readFile(TESSARIN_MANUAL));
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// Every "-x" and "--name" that starts a word: the options a text mentions.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> options;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-' || (i > 0 && isWordCharacter(text[i - 1]))) {
            continue;
        }
        std::size_t end = i + (i + 1 < text.size() && text[i + 1] == '-' ? 2 : 1);
        if (end >= text.size() || std::isalpha(static_cast<unsigned char>(text[end])) == 0) {
            continue;
        }
        const bool isLong = end == i + 2;
        while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) != 0 ||
                                     (isLong && text[end] == '-'))) {
            ++end;
            if (!isLong) {
                break; // a short option is one letter; "-k3" is -k with its value
            }
        }
        options.insert(text.substr(i, end - i));
        i = end;
    }
    return options;
}

TEST(HelpAndManual, NameTheSameOptions) {
    const ProcessResult help = runProgram(TESSARIN_BINARY, {"--help"}, "");
    ASSERT_EQ(help.exitCode, 0);
    const std::set<std::string> inHelp = optionsIn(help.standardOutput);
    const std::set<std::string> inManual = optionsIn(manualText());
    const std::set<std::string> expected = {"-k",
                                            "--kind",
                                            "-o",
                                            "--output",
                                            "--wrap",
                                            "--split",
                                            "--float",
                                            "--flip-v",
                                            "--preview",
                                            "--preview-size",
                                            "-h",
                                            "--help",
                                            "-V",
                                            "--version",
                                            "--allow-empty",
                                            "--lf",
                                            "--force",
                                            "--center",
                                            "--fit",
                                            "--target",
                                            "--header",
                                            "--list",
                                            "--object",
                                            "--all",
                                            "--world-normals",
                                            "--materials",
                                            "--no-materials",
                                            "--uv-transform",
                                            "--encoding",
                                            "-j",
                                            "--jobs",
                                            "--html"};
    EXPECT_EQ(inHelp, expected);
    EXPECT_EQ(inManual, expected);
}

// Each option the help shows is one the program takes: none is refused as unknown.
TEST(HelpAndManual, EveryOptionInTheHelpIsTaken) {
    const ProcessResult help = runProgram(TESSARIN_BINARY, {"--help"}, "");
    for (const std::string& option : optionsIn(help.standardOutput)) {
        SCOPED_TRACE(option);
        const ProcessResult result = runProgram(TESSARIN_BINARY, {option, "x"}, "");
        EXPECT_EQ(result.standardError.find("unknown option"), std::string::npos)
            << result.standardError;
    }
}

} // namespace
} // namespace tessarin::test
