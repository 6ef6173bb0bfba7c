// Runs one conversion through the real binary's dialogue and checks the shape of its text.
#include "tests/e2e/dialogue_conversion.h"

#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>

namespace tessarin::test {

namespace fs = std::filesystem;

// Answers the program's two questions through standard input, for example "box.ase" and "2" on a
// line each. The folder is removed on return, so the output and the listing are copied out first.
Conversion convertThroughDialogue(const std::string& fileName, std::string_view modelText,
                                  int kind) {
    const TempDir folder;
    writeFile(folder / fileName, modelText);
    Conversion conversion;
    conversion.process = runProgram(TESSARIN_BINARY, {},
                                    fileName + "\n" + std::to_string(kind) + "\n", folder.path());
    // Swaps the last four characters for ".cpp", box.ase giving box.cpp, so fileName must end in a
    // dot and three letters.
    const fs::path outputPath = folder / (fileName.substr(0, fileName.size() - 4) + ".cpp");
    if (fs::exists(outputPath)) {
        conversion.output = readFile(outputPath);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        conversion.folderAfter.push_back(entry.path().filename().string());
    }
    // Directory order is not fixed; sorting lets callers compare with a literal list, which
    // includes the input file.
    std::sort(conversion.folderAfter.begin(), conversion.folderAfter.end());
    return conversion;
}

// The prompt must follow the menu's last line directly, so an error message between them makes
// this false.
bool transcriptShowsSuccess(const std::string& standardOutput) {
    return standardOutput.ends_with("3)To create Indexed Vertex Array\nPress any key to exit\n");
}

// Describes the first fault found, or returns an empty string if there is none.
std::string lineEndFault(std::string_view text, int kind) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            return "lone CR at byte " + std::to_string(i);
        }
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return "lone LF at byte " + std::to_string(i);
        }
        // Unsigned, as a plain char may be negative above 0x7f.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '\t' && byte != '\r' && byte != '\n' && (byte < 0x20 || byte > 0x7e)) {
            return "byte " + std::to_string(byte) + " that is not plain text at " +
                   std::to_string(i);
        }
    }
    // Empty text passes the loop but fails here for either ending.
    if (kind == 1) {
        if (!text.ends_with("\r\nglEnd();")) {
            return "kind 1 does not end in \"glEnd();\" on a line of its own without a line end";
        }
    } else if (!text.ends_with(");\r\n\r\n")) {
        return "the draw call is not followed by one empty line at the end";
    }
    return {};
}

} // namespace tessarin::test
