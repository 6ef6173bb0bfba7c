// The file shell of one input: checks its name, opens it, makes the plan's products unpublished,
// runs the pipeline into them, prints what the run calls for, and publishes every product
// together. The only part of the program below the front ends that touches files and words
// messages.
#pragma once

#include "converter/file_descriptor.h"
#include "converter/messages.h"
#include "converter/output_set.h"
#include "converter/plan.h"
#include "converter/run_result.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// True when the name ends in a full stop and the letters a, s, e, each letter in either case.
bool hasAseEnding(std::string_view name);

// Checks the ending of an input name and opens the file for reading (never creating it); each
// problem is printed. The result is not open when the request cannot go on.
FileDescriptor openAseInput(const std::string& name, const Messages& messages);

// How the shell speaks: where its lines go (not owned), in which words, and whether it warns
// about what reading met and prints the picture's facts (the command line does, the dialogue
// does not).
struct ShellVoice {
    std::FILE* messages = stdout;
    MessageDetail detail = MessageDetail::Classic;
    bool warnings = false;
};

// One input's run, from the checks to the published products. Construction checks the kind and
// the name, derives the code's name (or takes the one the plan gives), opens the input read-only
// and makes the unpublished products; each problem is printed as one line (or two) and sets
// failed(). A refused request creates nothing. Never throws; never overwrites, truncates or
// changes an existing file unless the plan's run says --force.
class AseConverter {
public:
    // The dialogue's request. name: as typed, of any length; it ends at its first zero byte.
    // kind: as typed; 1, 2 and 3 are the values of OutputKind, anything else is refused.
    AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages = stdout);
    // One input of a command line's plan.
    AseConverter(std::string_view name, Plan plan, const ShellVoice& voice);

    AseConverter(const AseConverter&) = delete;
    AseConverter& operator=(const AseConverter&) = delete;

    // convert(), then publish(): true when every product stands complete under its name (or has
    // gone to standard output). False, reported, when construction failed, on a second call, or
    // when reading, writing or publishing failed; nothing is left under any name then.
    bool run();

    // Runs the pipeline into the unpublished products and prints what it calls for. False,
    // reported, when the input could not be read to its end, the selection was refused, or a
    // product could not be written completely; every product is dropped then.
    bool convert();

    // Gives every product its name; false, reported, when one cannot be published.
    bool publish();

    // Drops or removes this request's products.
    void discard();

    bool failed() const { return failed_; }
    const std::string& inputPath() const { return inputPath_; }
    // Empty until the name has passed the extension check.
    const std::string& outputPath() const { return outputPath_; }
    // What convert() read and did; empty until then.
    const RunResult& result() const { return result_; }

private:
    void start();
    bool reportOutcome();
    bool makePicture();
    bool makePage();

    Messages messages_;
    ShellVoice voice_;
    Plan plan_;
    bool kindValid_ = true;
    std::string inputPath_;
    std::string outputPath_;
    FileDescriptor inputFile_;
    OutputSet outputs_;
    bool failed_ = false;
    bool converted_ = false;
    RunResult result_;
};

} // namespace tessarin
