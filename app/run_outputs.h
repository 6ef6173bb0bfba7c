// The files each input of a command line writes, named as the conversion will name them, for
// the checks that no output takes the place of another output or of an input.
#pragma once

#include "converter/output_identity.h"
#include "converter/plan.h"

#include <vector>

namespace tessarin {

// In the order of the inputs: each input with the code file, header, picture and page the plan
// makes of it (standard output left out; no code file for an input whose name lacks the ASE ending,
// which is refused before anything is made).
std::vector<InputOutputs> runOutputs(const Plan& plan);

} // namespace tessarin
