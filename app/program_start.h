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

} // namespace tessarin
