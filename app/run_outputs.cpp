// The files each input of a command line writes.
#include "app/run_outputs.h"

#include "converter/ase_converter.h"

namespace tessarin {
namespace {

// An empty path or the standard output name adds nothing, so callers pass optional paths
// unchecked.
void addFile(std::vector<PlannedOutput>& outputs, const std::string& path, std::string role) {
    if (!path.empty() && path != kStandardOutputName) {
        outputs.push_back({path, std::move(role)});
    }
}

} // namespace

std::vector<InputOutputs> runOutputs(const Plan& plan) {
    const ProductPlan& products = plan.products;
    std::vector<InputOutputs> run;
    run.reserve(plan.inputs.size());
    for (const std::string& input : plan.inputs) {
        InputOutputs planned{input, {}};
        // A given code path wins even when it is standard output: addFile then drops it, and no
        // file beside the input is planned instead.
        if (products.code && !products.codePath.empty()) {
            addFile(planned.outputs, products.codePath, "-o");
        } else if (products.code && hasAseEnding(input)) {
            addFile(planned.outputs, codeOutputBeside(input), "the code output");
        }
        // These paths are the plan's, not the input's: with two inputs and one header path, both
        // entries list that same path, and the repeat is kept.
        addFile(planned.outputs, products.headerPath, "--header");
        addFile(planned.outputs, products.picturePath, "--preview");
        addFile(planned.outputs, products.pagePath, "--html");
        run.push_back(std::move(planned));
    }
    return run;
}

} // namespace tessarin
