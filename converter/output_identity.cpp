// Which outputs of a run name one file, and which name one of its inputs; the files a run has
// written.
#include "converter/output_identity.h"

#include <algorithm>
#include <optional>

namespace tessarin {
namespace {

constexpr std::size_t kEndingLength = 4;

std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result += text;
    result += '\'';
    return result;
}

// The identities an input is known by: the entry named and the file it leads to.
std::vector<FileIdentity> inputIdentities(const std::string& input) {
    std::vector<FileIdentity> identities;
    // For a link, the link itself and its target are both listed, so an output naming either one
    // is caught. The same identity may appear twice, which is harmless to a search for any match.
    const FileIdentity entry = entryIdentity(input);
    if (entry.kind == FileIdentity::Kind::Existing) {
        identities.push_back(entry);
    }
    if (const std::optional<FileIdentity> file = followedIdentity(input)) {
        identities.push_back(*file);
    }
    return identities;
}

std::string sameFileProblem(const PlannedOutput& first, const PlannedOutput& second) {
    return first.role + " " + quoted(first.path) + " and " + second.role + " " +
           quoted(second.path) + " name one file: give each output a name of its own";
}

std::string inputProblem(const PlannedOutput& output, const std::string& input) {
    return output.role + " " + quoted(output.path) + " names the input " + quoted(input) +
           ": an output never replaces an input";
}

} // namespace

std::string codeOutputBeside(std::string_view input) {
    // The last four characters are cut without being checked: "scene.ASE" has nine, keeps "scene"
    // and becomes "scene.cpp". The min keeps the unsigned subtraction from wrapping when the input
    // is shorter than four.
    std::string output(input.substr(0, input.size() - std::min(input.size(), kEndingLength)));
    output += ".cpp";
    return output;
}

std::string findOutputClash(std::span<const InputOutputs> run) {
    // Inputs of the whole run are gathered before any output is checked, so an output of the first
    // input that names the last one is found too.
    std::vector<std::pair<std::string, FileIdentity>> inputs;
    for (const InputOutputs& planned : run) {
        for (FileIdentity& identity : inputIdentities(planned.input)) {
            inputs.emplace_back(planned.input, std::move(identity));
        }
    }
    for (const InputOutputs& planned : run) {
        // Starts afresh for each input, so two inputs sharing an output are not reported here;
        // findWritten can find that case.
        std::vector<FileIdentity> outputs;
        for (const PlannedOutput& output : planned.outputs) {
            const FileIdentity identity = entryIdentity(output.path);
            for (const auto& [input, inputIdentity] : inputs) {
                if (identity == inputIdentity) {
                    return inputProblem(output, input);
                }
            }
            for (std::size_t earlier = 0; earlier < outputs.size(); ++earlier) {
                if (identity == outputs[earlier]) {
                    return sameFileProblem(planned.outputs[earlier], output);
                }
            }
            // Every output that passes is appended, which keeps outputs[i] the identity of
            // planned.outputs[i], as the message above relies on.
            outputs.push_back(identity);
        }
    }
    return {};
}

void WrittenOutputs::add(const InputOutputs& written) {
    for (const PlannedOutput& output : written.outputs) {
        // The identity is taken at this moment and kept, along with a copy of the input's name, so
        // written need not outlive the call.
        written_.push_back({entryIdentity(output.path), written.input});
    }
}

WrittenOutputs::Earlier WrittenOutputs::findWritten(const InputOutputs& planned) const {
    for (const PlannedOutput& output : planned.outputs) {
        const FileIdentity identity = entryIdentity(output.path);
        for (const Written& earlier : written_) {
            if (earlier.file == identity) {
                // The pointers lead into planned and written_: planned must outlive the result,
                // and a later add may reallocate written_ and invalidate the input pointer.
                return {&output, &earlier.input};
            }
        }
    }
    return {};
}

} // namespace tessarin
