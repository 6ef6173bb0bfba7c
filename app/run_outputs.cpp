// The files each input of a command line writes.
#include "app/run_outputs.h"

#include "converter/ase_converter.h"

namespace tessarin {
namespace {

void addFile(std::vector<PlannedOutput>& outputs, const std::string& path, std::string role) {
    if (!path.empty() && path != kStandardOutputName) {
        outputs.push_back({path, std::move(role)});
    }
}

} // namespace

std::vector<InputOutputs> runOutputs(const CommandLine& commandLine) {
    std::vector<InputOutputs> run;
    run.reserve(commandLine.inputs.size());
    for (const std::string& input : commandLine.inputs) {
        InputOutputs planned{input, {}};
        if (commandLine.writesCode() && !commandLine.output.empty()) {
            addFile(planned.outputs, commandLine.output, "-o");
        } else if (commandLine.writesCode() && hasAseEnding(input)) {
            addFile(planned.outputs, codeOutputBeside(input), "the code output");
        }
        addFile(planned.outputs, commandLine.header, "--header");
        addFile(planned.outputs, commandLine.preview, "--preview");
        run.push_back(std::move(planned));
    }
    return run;
}

} // namespace tessarin
