// One conversion as a user runs it: a model copied into a fresh folder, its name and the kind
// typed at the dialogue's prompts, and what the program printed and wrote.
#pragma once

#include "tests/support/process.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {

struct Conversion {
    ProcessResult process;
    std::optional<std::string> output;    // the .cpp file's bytes; empty when none was made
    std::vector<std::string> folderAfter; // every file name in the folder afterwards, sorted
};

// Writes modelText to a folder as fileName (ending in .ase), answers the prompts with
// "fileName\nkind\n" and collects the result.
Conversion convertThroughDialogue(const std::string& fileName, std::string_view modelText,
                                  int kind);

// The transcript of a conversion that succeeded: the menu's last line, then only the closing
// prompt, with no message between them.
bool transcriptShowsSuccess(const std::string& standardOutput);

// Empty when every line end of text is CR LF, with no lone CR or LF, and text ends as its kind
// ends: "glEnd();" with no line end for kind 1, an empty line after the draw call otherwise.
// Otherwise a description of the first fault.
std::string lineEndFault(std::string_view text, int kind);

} // namespace tessarin::test
