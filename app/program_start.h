// What the program does first on every system: its arguments as UTF-8, standard streams that
// pass bytes as they are.
#pragma once

#include <string>
#include <vector>

namespace tessarin {

// The arguments, the program's name first, in UTF-8. POSIX gives them as they are; on Windows
// they are taken from the UTF-16 command line, so any name reaches the program whole.
std::vector<std::string> programArguments(int argc, char** argv);

// On Windows, standard input, output and error in binary mode, so that a CR LF the program
// writes is not made CR CR LF and one it reads is not shortened; POSIX streams already are.
void useBinaryStandardStreams();

// On Windows, for as long as it lives, the console's code pages are UTF-8 where standard input,
// output or error is the console, so a name typed there reaches the program, and a message shows,
// in UTF-8; the pages are put back on destruction and on Ctrl-C, Ctrl-Break and the console's
// closing. POSIX terminals need nothing.
class Utf8Console {
public:
#ifdef _WIN32
    Utf8Console();
    ~Utf8Console();
#else
    Utf8Console() = default;
    ~Utf8Console() = default;
#endif
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;
};

} // namespace tessarin
