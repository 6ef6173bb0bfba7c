// Entry point of both editions; TESSARIN_EDITION names the edition in the first banner line.
#include "app/command_line_mode.h"
#include "app/dialogue.h"

#include <cstddef>
#include <span>

int main(int argc, char** argv) {
    // Without arguments the program is the console dialogue; with them, a command-line tool.
    if (argc <= 1) {
        return tessarin::runDialogue(TESSARIN_EDITION);
    }
    return tessarin::runCommandLine(
        TESSARIN_EDITION, std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
