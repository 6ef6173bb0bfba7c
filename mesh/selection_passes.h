// Processing: plain passes over the selection's meshes, each applied once, in one order, whatever
// the selection's form (the classic mesh, one object, several, every object).
#pragma once

#include "mesh/index_optimisation.h"
#include "mesh/normals_pass.h"
#include "mesh/placement.h"
#include "mesh/selection.h"

#include <optional>
#include <span>
#include <string_view>

namespace tessarin {

// What processing is asked to do. A pass that does not apply to a form (the classic mesh has no
// node, no material) leaves it alone; the plan refuses such requests before any pass runs.
struct ProcessPlan {
    PlacementRequest placement;
    NormalsMode normals = NormalsMode::File; // --normals (--world-normals: World)
    bool uvTransform = false;                // --uv-transform
    bool materials = false;                  // --materials (by default with --all)
    bool refuseEmpty = true;                 // not --allow-empty
    int threads = 1;                         // the run's, for passes over long lists
    // The GPU passes, which work on the indexed form the writers number (the pipeline runs them
    // after these passes): the triangles and vertices of kind 3 in this order (--optimize), and
    // a buffer target's vertices packed into normalised integers (--quantize).
    std::optional<IndexOrder> indexOrder;
    bool quantize = false;
};

enum class PassOutcome {
    Done,
    NoMesh, // the empty-selection check: no chosen object has a face to draw
};

// A pass: a named step over the whole selection.
struct SelectionPass {
    std::string_view name;
    PassOutcome (*run)(Selection& selection, const ProcessPlan& plan);
};

// The passes in the order they run: normals (per object, before anything joins or moves the
// meshes), texture placement, material groups, placement over the whole selection, the animation's
// motion table, the empty check.
std::span<const SelectionPass> selectionPasses();

// Runs every pass in order; the first outcome other than Done stops them.
PassOutcome processSelection(Selection& selection, const ProcessPlan& plan);

// The one material of the selection's list an object refers to, or null.
const Material* materialOf(const SelectedObject& object, const Selection& selection);

} // namespace tessarin
