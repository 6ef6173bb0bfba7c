// Entry point of both editions; TESSARIN_EDITION names the edition in the first banner line.
#include "app/command_line_mode.h"
#include "app/dialogue.h"
#include "app/program_start.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    tessarin::useBinaryStandardStreams();
    [[maybe_unused]] const tessarin::Utf8Console console; // does nothing on POSIX systems
    const std::vector<std::string> arguments = tessarin::programArguments(argc, argv);
    // Without arguments the program is the console dialogue; with them, a command-line tool.
    if (arguments.size() <= 1) {
        return tessarin::runDialogue(TESSARIN_EDITION);
    }
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    return tessarin::runCommandLine(TESSARIN_EDITION, pointers);
}
