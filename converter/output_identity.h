// Which outputs of a run name one file, and which name one of its inputs, found before anything
// is written; and the files a run has written, which a later input of the same run never
// replaces.
#pragma once

#include "converter/file_identity.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// One file a run writes: its path, and the words that tell the user which output it is ("-o",
// "--header", "--preview", "--html", or "the code of INPUT" for the name made beside the input).
struct PlannedOutput {
    std::string path;
    std::string role;
};

// An input of the run and the files its conversion writes (standard output left out).
struct InputOutputs {
    std::string input;
    std::vector<PlannedOutput> outputs;
};

// The name of the code made beside an input: the input's name with its four-letter ending
// (".ase" in any case) replaced by ".cpp".
std::string codeOutputBeside(std::string_view input);

// The problem, in one line, when two outputs of one input name one file or an output names one
// of the run's inputs; empty when there is none. Files are compared by device and inode where
// they exist, else by the folder they would be made in and their name, so "./m.cpp", "m.cpp"
// and a hard link to it are one file, while a link is a file of its own (it is what an output
// replaces). Looks only: creates, opens and changes nothing.
std::string findOutputClash(std::span<const InputOutputs> run);

// The outputs an earlier input of this run wrote, each with that input.
class WrittenOutputs {
public:
    // Notes the outputs of an input once they are published.
    void add(const InputOutputs& written);

    // The first of the planned outputs that names a file an earlier input wrote, and that
    // input; nullptr for both when none does.
    struct Earlier {
        const PlannedOutput* output = nullptr;
        const std::string* input = nullptr;
    };
    Earlier findWritten(const InputOutputs& planned) const;

private:
    struct Written {
        FileIdentity file;
        std::string input;
    };
    std::vector<Written> written_;
};

} // namespace tessarin
