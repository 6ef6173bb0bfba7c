// The non-interactive mode: one conversion per input file named on the command line.
#pragma once

#include <span>
#include <string_view>

namespace tessarin {

// Runs the command line argv (argv[0] the program's path, at least one argument after it) for
// the given edition. Messages go to standard error, the help and the version to standard
// output; nothing is read from standard input and no key is waited for. Returns the exit
// status: 0 when every input was converted, 1 when any was not, 2 for a wrong command line.
int runCommandLine(std::string_view edition, std::span<const char* const> argv);

} // namespace tessarin
