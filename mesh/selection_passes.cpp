// The processing passes over a selection, in their one order.
#include "mesh/selection_passes.h"

#include "mesh/bounding_box.h"
#include "mesh/mesh_lookup.h"
#include "mesh/object_materials.h"

#include <array>

namespace tessarin {
namespace {

// Each object's normals as the mode asks, each object on its own: its node turns only its
// normals, and its smoothing groups join only its own faces.
PassOutcome chooseNormals(Selection& selection, const ProcessPlan& plan) {
    for (SelectedObject& object : selection.objects) {
        object.normals = applyNormals(object.mesh, object.transform, plan.normals, plan.threads);
        object.mesh.normalsBuilt = object.normals == NormalsOutcome::BuiltFlat ||
                                   object.normals == NormalsOutcome::BuiltFromGroups;
    }
    return PassOutcome::Done;
}

PassOutcome placeTextures(Selection& selection, const ProcessPlan& plan) {
    if (plan.uvTransform) {
        for (SelectedObject& object : selection.objects) {
            applyMaterialUvTransform(object.mesh, materialOf(object, selection));
        }
    }
    return PassOutcome::Done;
}

PassOutcome groupByMaterial(Selection& selection, const ProcessPlan& plan) {
    if (plan.materials) {
        for (SelectedObject& object : selection.objects) {
            object.drawing = prepareObjectMaterial(object.mesh, materialOf(object, selection),
                                                   object.wireframeColor);
        }
    }
    return PassOutcome::Done;
}

// One box around every chosen object, so that they keep their places relative to each other.
PassOutcome placeSelection(Selection& selection, const ProcessPlan& plan) {
    if (!plan.placement.any()) {
        return PassOutcome::Done;
    }
    BoundingBox before;
    for (const SelectedObject& object : selection.objects) {
        const BoundingBox box = boundingBoxOf(object.mesh);
        if (!box.empty) {
            before.add(box.minimum);
            before.add(box.maximum);
        }
    }
    Placement placement = placementOf(before, plan.placement);
    if (!before.empty) {
        BoundingBox after;
        for (SelectedObject& object : selection.objects) {
            applyPlacement(object.mesh, placement);
            const BoundingBox box = boundingBoxOf(object.mesh);
            if (!box.empty) {
                after.add(box.minimum);
                after.add(box.maximum);
            }
        }
        placement.box = after;
    }
    selection.placement = placement;
    return PassOutcome::Done;
}

// The tracks made into the table the generated poses are computed from (cppcheck takes the
// optional's member, which this fills, for a read).
// cppcheck-suppress constParameter
PassOutcome prepareAnimation(Selection& selection, const ProcessPlan& /*plan*/) {
    if (selection.animation) {
        selection.animation->motion = prepareMotion(selection.animation->nodes);
    }
    return PassOutcome::Done;
}

// Every pass takes the selection to change; this one only looks.
// cppcheck-suppress constParameter
PassOutcome checkNotEmpty(Selection& selection, const ProcessPlan& plan) {
    return plan.refuseEmpty && !selection.hasFaces() ? PassOutcome::NoMesh : PassOutcome::Done;
}

constexpr std::array<SelectionPass, 6> kPasses{{
    {"normals", chooseNormals},
    {"texture placement", placeTextures},
    {"material groups", groupByMaterial},
    {"placement", placeSelection},
    {"animation", prepareAnimation},
    {"empty check", checkNotEmpty},
}};

} // namespace

bool Selection::hasFaces() const {
    for (const SelectedObject& object : objects) {
        if (object.mesh.hasFaces()) {
            return true;
        }
    }
    return false;
}

std::int64_t Selection::faceCount() const {
    std::int64_t faces = 0;
    for (const SelectedObject& object : objects) {
        faces += elementCount(object.mesh.numFaces);
    }
    return faces;
}

const Material* materialOf(const SelectedObject& object, const Selection& selection) {
    return materialOf(object.materialRef, selection.materials);
}

std::span<const SelectionPass> selectionPasses() {
    return kPasses;
}

PassOutcome processSelection(Selection& selection, const ProcessPlan& plan) {
    for (const SelectionPass& pass : kPasses) {
        const PassOutcome outcome = pass.run(selection, plan);
        if (outcome != PassOutcome::Done) {
            return outcome;
        }
    }
    return PassOutcome::Done;
}

} // namespace tessarin
