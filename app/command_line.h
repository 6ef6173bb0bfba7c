// The command line of the non-interactive mode: its options and input files, checked.
#pragma once

#include "converter/mesh.h"
#include "writer/writer_options.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// The kind written when no --kind is given: the one that draws every corner with exactly the
// normal and texture coordinate the file gives it, for meshes of any size.
inline constexpr OutputKind kDefaultKind = OutputKind::VertexArray;

// The output name that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

struct CommandLine {
    enum class Action { Convert, ShowHelp, ShowVersion, Refuse };

    Action action = Action::Convert;
    OutputKind kind = kDefaultKind;
    // Empty: each output beside its input. kStandardOutputName: standard output. Otherwise the
    // file the one input is converted into.
    std::string output;
    WriterOptions writer;
    std::vector<std::string> inputs;
    // With Refuse: what is wrong, as one line without the program's name.
    std::string problem;
};

// Parses the arguments that follow the program's name. Options and files may come in any
// order; "--" ends the options, and "-" is a file name. An option's value follows it as the
// next argument, or joined: "--kind=3", "-k3". The last of a repeated option counts. --help and
// --version act as soon as they are met. Never throws.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

} // namespace tessarin
