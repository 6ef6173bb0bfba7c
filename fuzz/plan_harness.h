// Command lines drawn from hostile input out of makePlan's own option table, made into plans by
// makePlan and carried out in memory through the real pipeline, and the rules their products and
// messages must keep whatever the input was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// What an input of the plan target asks for. Its first line draws the command line: the first
// byte the number of inputs (1 to 3) and whether they are listed, each pair of bytes after it an
// option of the table (its short name when the first byte's top bit is set and it has one) and,
// for an option that takes one, a value out of valueWords(); or, when it begins with '=', the
// command line spelled out: "=3 --header m.h --kind 3" (the number of inputs, then the options
// and their values; --list lists). The text after the first line is
// the inputs' text, cut at form feeds (an input without text of its own takes the last).
struct DrawnRun {
    std::vector<std::string> arguments;  // as given to makePlan: the options, then the inputs
    std::vector<std::string_view> texts; // of each input, in order
};

// The draw as it is made: each drawn option is kept only when makePlan still takes the command
// line with it (in a second round too, for those that need another to come first), so that most
// inputs reach the pipeline.
DrawnRun drawRun(std::string_view bytes);

// The words an option's value is drawn from: numbers, names, object choices and file names, and
// every word makePlan lists after "use" when it refuses a value (the kinds, the targets, the
// encodings and whatever a later option names), so a new option's values are drawn as soon as
// its table row and its refusal exist.
const std::vector<std::string>& valueWords();

// Carries out the drawn run in memory as the command line would, and checks it: a refusal or a
// clash of outputs is one line; two outputs of an input spelled as one file are found as a
// clash; each converted input's code and header keep their frame, their characters and a
// length bounded by the input's, the code includes its header, the picture is a PNG, and no
// message line holds a control byte. Describes the first broken rule; empty when none is.
std::string findRunFault(std::string_view bytes);

} // namespace tessarin
