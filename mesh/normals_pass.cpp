// The normals pass over one object, auto's choice, and the tally over a file's objects.
#include "mesh/normals_pass.h"

#include "mesh/built_normals.h"

namespace tessarin {

// Settles which normals a mesh ends up with and reports the outcome. applyNormals dispatches on
// the mode; in auto mode it builds normals for a mesh that has none, and otherwise passes the
// corner counts to autoNormalsChoice. Both explicit world mode and auto's turned result go through
// turnToWorld, so a turn that fails is reported as as-given. The tally counts each outcome it is
// handed.
NormalsOutcome autoNormalsChoice(const Mesh& mesh, const CornerAgreement& agreement) {
    if (!mesh.hasFaces()) {
        return NormalsOutcome::AsGiven;
    }
    if (!mesh.hasNormals()) {
        return NormalsOutcome::BuiltFromGroups;
    }
    const bool turnedAgreeMore = agreement.onceTurned > agreement.asGiven;
    // Doubling keeps the test in integers and strict: of 10 corners, 5 agreeing is not enough (10
    // > 10 fails) and 6 is. With no corners counted, 0 > 0 fails and the normals stay as given.
    const bool mostAgreeTurned = agreement.onceTurned * 2 > agreement.corners;
    return turnedAgreeMore && mostAgreeTurned ? NormalsOutcome::TurnedToWorld
                                              : NormalsOutcome::AsGiven;
}

namespace {

NormalsOutcome turnToWorld(Mesh& mesh, const std::optional<NodeTransform>& transform, int threads) {
    // The order matters: the transform is tested before it is dereferenced, and the turn itself
    // runs last.
    if (!mesh.hasNormals() || !transform || !turnNormalsToWorld(mesh, *transform, threads)) {
        return NormalsOutcome::AsGiven;
    }
    return NormalsOutcome::TurnedToWorld;
}

} // namespace

NormalsOutcome applyNormals(Mesh& mesh, const std::optional<NodeTransform>& transform,
                            NormalsMode mode, int threads) {
    if (!mesh.hasFaces()) {
        return NormalsOutcome::AsGiven;
    }
    switch (mode) {
    case NormalsMode::File:
        return NormalsOutcome::AsGiven;
    case NormalsMode::World:
        return turnToWorld(mesh, transform, threads);
    case NormalsMode::Flat:
        buildFlatNormals(mesh, threads);
        return NormalsOutcome::BuiltFlat;
    case NormalsMode::Smooth:
        buildSmoothNormals(mesh, threads);
        return NormalsOutcome::BuiltFromGroups;
    case NormalsMode::Auto:
        break;
    }
    if (!mesh.hasNormals()) {
        buildSmoothNormals(mesh, threads);
        return NormalsOutcome::BuiltFromGroups;
    }
    // Only an object with normals needs them counted.
    if (autoNormalsChoice(mesh, cornerAgreement(mesh, transform, threads)) ==
        NormalsOutcome::TurnedToWorld) {
        return turnToWorld(mesh, transform, threads);
    }
    return NormalsOutcome::AsGiven;
}

void NormalsTally::add(NormalsOutcome outcome) {
    ++objects;
    turnedToWorld += outcome == NormalsOutcome::TurnedToWorld ? 1 : 0;
    builtFlat += outcome == NormalsOutcome::BuiltFlat ? 1 : 0;
    builtFromGroups += outcome == NormalsOutcome::BuiltFromGroups ? 1 : 0;
}

} // namespace tessarin
