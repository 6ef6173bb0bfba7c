// The command line of the non-interactive mode: its options and input files, made into one plan.
#pragma once

#include "converter/plan.h"
#include "mesh/mesh.h"

#include <span>
#include <string_view>

namespace tessarin {

// The kind written when no --kind is given: the one that draws every corner with exactly the
// normal and texture coordinate the file gives it, for meshes of any size.
inline constexpr OutputKind kDefaultKind = OutputKind::VertexArray;

// The side in pixels of each of the preview's two views when no --preview-size is given.
inline constexpr int kDefaultPreviewSize = 512;

// The most threads -j may ask for.
inline constexpr int kMaxJobs = 256;

// One option of the command line as makePlan's table holds it: its long name (without "--"),
// its one-letter name ('\0' when it has none), whether a value follows it, and whether that
// value is optional, given only joined by '=' ("--optimize" or "--optimize=overdraw").
struct CommandLineOption {
    std::string_view longName;
    char shortName;
    bool takesValue;
    bool valueOptional;
};

// Every option makePlan takes, in the order of its table.
std::span<const CommandLineOption> commandLineOptions();

// Makes the plan of the arguments that follow the program's name, or finds the one problem to
// report (exit 2). Options and files may come in any order; "--" ends the options, and "-" is a
// file name. An option's value follows it as the next argument, or joined: "--kind=3", "-k3".
// The last of a repeated option counts (--object adds one more). --help and --version act as soon
// as they are met. Every option is either applied on every path it is given for, or refused with
// the reason. Pure: reads no file and nothing but its arguments; never throws.
PlanOrProblem makePlan(std::span<const std::string_view> arguments);

} // namespace tessarin
