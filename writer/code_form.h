// What one writer call composes: the objects to draw, each with what travels with it, and the
// form of the code (a fragment or a unit, its kind, target and options).
#pragma once

#include "mesh/animation.h"
#include "mesh/animation_pose.h"
#include "mesh/draw_groups.h"
#include "mesh/mesh.h"
#include "mesh/scene.h"
#include "writer/writer_options.h"

#include <string_view>

namespace tessarin {

class SplitVertices;

// One object of the code. The mesh and the material outlive the writing.
struct DrawnObject {
    std::string_view name; // the file's node name; empty for the classic mesh
    const Mesh& mesh;
    // Its vertex colours are written where it has them (never for one object alone without
    // --wrap, which is the classic code of its text).
    bool vertexColors = false;
    // Its faces drawn group by group in its material's colours (--materials), or null.
    const ObjectMaterial* material = nullptr;
    // Its node's transform (*NODE_TM), or null where the file gives none.
    const NodeTransform* transform = nullptr;
    // Its node among the unit's animation nodes (--animation), -1 without one.
    std::int32_t node = -1;
    // Its split vertices as the index order numbered them, or null: the writer numbers them.
    const SplitVertices* splitNumbering = nullptr;
};

// What an animated unit (--animation) is written from: every node of the file with its tracks,
// and their motion prepared for evaluation. Both outlive the writing.
struct UnitAnimation {
    const SceneAnimation& nodes;
    const MotionTable& motion;
};

struct CodeForm {
    OutputKind kind = OutputKind::VertexArray;
    WriterOptions writer;
    // The objects form a scene: in a fragment a block per object, in a unit a function per
    // object and the scene's function drawing them all. Otherwise the one object alone.
    bool scene = false;
    // The objects were chosen from a scene (--object, --all), not the file's mesh: a unit holds
    // their table and the box around them.
    bool chosenObjects = false;
    // The unit holds the nodes, their poses and NAME_draw_at (--animation), or null.
    const UnitAnimation* animation = nullptr;
};

} // namespace tessarin
