// Reading that yields the selection: the classic reading of the whole file is one way of choosing
// (its mesh exactly as the classic reader sees it); the scene reader yields the chosen objects,
// each read by the classic rules confined to its block.
#pragma once

#include "converter/plan.h"
#include "converter/run_result.h"
#include "reader/list_slices.h"
#include "reader/scene_reader.h"
#include "reader/text_source.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessarin {

// The objects a choice names as indices into the reader's objects, or the outcome that stops it
// with its line (naming what is wrong and listing the objects).
struct ChosenObjects {
    std::vector<std::size_t> indices;
    Outcome outcome = Outcome::Converted;
    std::string problem;
};
ChosenObjects chooseObjects(const SceneReader& scene, const SelectPlan& select);

// Reads the source and fills result.selection; on a failure sets result.outcome (ReadFailed with
// the system's error, or a choice outcome with its line). The long lists are read as lists says.
void readSelection(TextSource& source, const SelectPlan& select, const ListJobs& lists,
                   RunResult& result);

} // namespace tessarin
