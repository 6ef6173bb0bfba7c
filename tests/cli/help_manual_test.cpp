// The help the program shows and its manual page, the options reference, describe the same
// options with the same value names.
#include "tests/support/process.h"
#include "tests/support/roff_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace tessarin::test {
namespace {

// Each option a reference introduces, with the name of its value ("" for none): "-k" and
// "--kind" both to "KIND".
using OptionEntries = std::map<std::string, std::string>;

std::string helpText() {
    const ProcessResult help = runProgram(TESSARIN_BINARY, {"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    return help.standardOutput;
}

// The manual page as text: roff's escaped dashes plain, font changes gone.
std::string manualText() {
    // Undoing the escapes matters to optionsIn: in raw roff, "\-\-wrap" would be found as "-w",
    // since a backslash separates the two dashes.
    return plainRoff(readFile(TESSARIN_MANUAL));
}

// A dash counts as a word character too, so the second dash of "--" never starts an option of its
// own. The cast is needed because isalnum is undefined for negative char values.
bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

bool isUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

// Every "-x" and "--name" that starts a word: the options a text mentions.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> options;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A dash inside a word starts nothing: the one in "well-known" follows a letter and is
        // passed over.
        if (text[i] != '-' || (i > 0 && isWordCharacter(text[i - 1]))) {
            continue;
        }
        // Points end at the first character after the dash or dashes. A lone dash, a dash at the
        // end of the text and a number such as "-1" all fail the letter test below.
        std::size_t end = i + (i + 1 < text.size() && text[i + 1] == '-' ? 2 : 1);
        if (end >= text.size() || std::isalpha(static_cast<unsigned char>(text[end])) == 0) {
            continue;
        }
        const bool isLong = end == i + 2;
        // Inner dashes belong to long names only, so "--preview-size" is taken whole, while
        // "--jobs=3" stops at the equals sign and gives "--jobs".
        while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) != 0 ||
                                     (isLong && text[end] == '-'))) {
            ++end;
            if (!isLong) {
                break; // a short option is one letter; "-k3" is -k with its value
            }
        }
        options.insert(text.substr(i, end - i));
        // The loop's ++i then skips the character at end as well. No option is lost: even if it is
        // a dash, it follows a letter and could not start one.
        i = end;
    }
    return options;
}

// An option's heading: its names separated by ", ", then after one space its value's name in
// capitals (with a file ending, as in "FILE.h"), or joined to the name an optional value in
// brackets ("--optimize[=overdraw]"); whatever follows is its description.
void addHeading(const std::string& heading, OptionEntries& entries) {
    std::set<std::string> names;
    std::size_t at = 0;
    while (at < heading.size() && heading[at] == '-') {
        const std::size_t end = heading.find_first_of(", [", at);
        if (end != std::string::npos && heading[end] == '[') {
            entries[heading.substr(at, end - at)] =
                heading.substr(end, heading.find(']', end) + 1 - end);
            return;
        }
        names.insert(heading.substr(at, end - at));
        at = end;
        if (at != std::string::npos && heading.compare(at, 2, ", ") == 0) {
            at += 2;
        } else {
            break;
        }
    }
    std::string value;
    if (at != std::string::npos && heading[at] == ' ' && at + 1 < heading.size() &&
        isUpper(heading[at + 1])) {
        std::size_t end = at + 1;
        while (end < heading.size() && (isUpper(heading[end]) || heading[end] == '_')) {
            ++end;
        }
        if (end < heading.size() && heading[end] == '.') {
            end = heading.find(' ', end);
        }
        value = heading.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    }
    for (const std::string& name : names) {
        entries[name] = value;
    }
}

// The help's option lines: two to six spaces, then a dash.
OptionEntries helpEntries(const std::string& help) {
    OptionEntries entries;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t dash = line.find_first_not_of(' ');
        if (dash >= 2 && dash <= 6 && line[dash] == '-') {
            addHeading(line.substr(dash), entries);
        }
    }
    return entries;
}

// The manual's option headings: the line after each .TP of its OPTIONS section.
OptionEntries manualEntries(const std::string& manual) {
    OptionEntries entries;
    std::istringstream lines(manual);
    bool inOptions = false;
    bool heading = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH ")) {
            inOptions = line == ".SH OPTIONS";
        } else if (inOptions && line == ".TP") {
            heading = true;
        } else if (heading) {
            heading = false;
            addHeading(line.starts_with(".B ") ? line.substr(3) : line, entries);
        }
    }
    return entries;
}

std::set<std::string> namesOf(const OptionEntries& entries) {
    std::set<std::string> names;
    for (const auto& [name, value] : entries) {
        names.insert(name);
    }
    return names;
}

// The headings are read in a few fixed forms; these are the forms both references use.
TEST(HelpAndManual, HeadingsGiveNamesAndValues) {
    const struct {
        std::string heading;
        OptionEntries expected;
    } cases[] = {
        {"-k, --kind KIND    the code to write", {{"-k", "KIND"}, {"--kind", "KIND"}}},
        {"--header FILE.h", {{"--header", "FILE.h"}}},
        {"--encoding ENC with --wrap: how", {{"--encoding", "ENC"}}},
        {"--uv-transform with --object", {{"--uv-transform", ""}}},
        {"--materials, --no-materials", {{"--materials", ""}, {"--no-materials", ""}}},
        {"--world-normals", {{"--world-normals", ""}}},
        {"--optimize[=overdraw] with", {{"--optimize", "[=overdraw]"}}},
        {"--list         print each file's objects", {{"--list", ""}}},
    };
    for (const auto& [heading, expected] : cases) {
        SCOPED_TRACE(heading);
        OptionEntries entries;
        addHeading(heading, entries);
        EXPECT_EQ(entries, expected);
    }
}

// Each option the help introduces the manual introduces too, with the same value name, and the
// other way round; neither text mentions an option it does not introduce.
TEST(HelpAndManual, IntroduceTheSameOptionsWithTheSameValues) {
    const std::string help = helpText();
    const std::string manual = manualText();
    const OptionEntries inHelp = helpEntries(help);
    const OptionEntries inManual = manualEntries(manual);
    EXPECT_EQ(namesOf(inHelp), optionsIn(help));
    EXPECT_EQ(namesOf(inManual), optionsIn(manual));
    EXPECT_EQ(inHelp, inManual);
    EXPECT_TRUE(inHelp.contains("--help")) << "the help's option lines were not found";
}

// Each option the help shows is one the program takes: none is refused as unknown.
TEST(HelpAndManual, EveryOptionInTheHelpIsTaken) {
    for (const std::string& option : optionsIn(helpText())) {
        SCOPED_TRACE(option);
        const ProcessResult result = runProgram(TESSARIN_BINARY, {option, "x"}, "");
        EXPECT_EQ(result.standardError.find("unknown option"), std::string::npos)
            << result.standardError;
    }
}

} // namespace
} // namespace tessarin::test
