// The normals pass: which normals an object is drawn with (the file's, turned to world space,
// or built from its faces), auto's choice among them per object, and a tally of what was done.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"
#include "mesh/world_normals.h"

#include <cstdint>
#include <optional>

namespace tessarin {

enum class NormalsMode {
    File,   // as the file gives them
    World,  // the file's, turned by the object's node
    Flat,   // each face's own, at its corners
    Smooth, // from the smoothing groups
    Auto,   // per object: World, Smooth or File, as autoNormalsChoice decides
};

// What the pass did to one object's normals.
enum class NormalsOutcome {
    AsGiven,
    TurnedToWorld,
    BuiltFlat,
    BuiltFromGroups,
};

// Auto's rule for one object: built from the smoothing groups where it has no normals; turned to
// world space where more corner normals agree with their faces once turned than as given, and
// most (more than half of those of faces with an area) agree once turned; otherwise as given.
// An object without faces keeps what it has.
NormalsOutcome autoNormalsChoice(const Mesh& mesh, const CornerAgreement& agreement);

// Gives the mesh the normals the mode asks for (see buildFlatNormals, buildSmoothNormals and
// turnNormalsToWorld) on up to threads threads, the same for any number, and returns what was
// done. A mesh without faces is left as it is; World without normals, without a transform or
// with one that cannot be inverted leaves them as given.
NormalsOutcome applyNormals(Mesh& mesh, const std::optional<NodeTransform>& transform,
                            NormalsMode mode, int threads = 1);

// What the pass did over the objects of one file, for the note that tells it.
struct NormalsTally {
    std::int64_t objects = 0;
    std::int64_t turnedToWorld = 0;
    std::int64_t builtFlat = 0;
    std::int64_t builtFromGroups = 0;

    void add(NormalsOutcome outcome);
};

} // namespace tessarin
