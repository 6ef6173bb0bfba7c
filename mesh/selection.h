// The meshes one run draws, as reading yields them and the processing passes leave them: the
// file's mesh as the classic reading sees it, or the objects chosen from a scene.
#pragma once

#include "mesh/animation.h"
#include "mesh/animation_pose.h"
#include "mesh/draw_groups.h"
#include "mesh/mesh.h"
#include "mesh/normals_pass.h"
#include "mesh/placement.h"
#include "mesh/read_report.h"
#include "mesh/scene.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {

// The split layout's numbering of an object's vertices (writer/split_vertices.h).
class SplitVertices;

// One chosen object and what travels with it to the writers.
struct SelectedObject {
    std::string name;         // *NODE_NAME; empty for the classic mesh
    std::size_t position = 0; // among the file's objects, from 0
    Mesh mesh;                // after the axis turn and the passes
    ReadReport report;        // what reading it met
    bool closed = true;       // its block's closing brace was found
    std::optional<std::int64_t> materialRef;
    std::optional<NodeTransform> transform;
    std::optional<Vec3f> wireframeColor;
    // Its vertex colours are written (every scene object; the classic mesh has none).
    bool vertexColors = false;
    // Set by the material pass (--materials): its faces in groups of one colour each.
    std::optional<ObjectMaterial> drawing;
    // What the normals pass did to its normals.
    NormalsOutcome normals = NormalsOutcome::AsGiven;
    // Its node among the selection's animation nodes (--animation), -1 otherwise.
    std::int32_t node = -1;
    // Set by the index order of the split layout: the numbering of its split vertices in their
    // new order, which the writer takes rather than numbering the faces again.
    std::shared_ptr<const SplitVertices> splitNumbering;
};

// The file's nodes and tracks as read (--animation), and their motion as the animation pass
// prepares it for the writers.
struct SelectionAnimation {
    SceneAnimation nodes;
    MotionTable motion;
};

struct Selection {
    // Classic: one object, the whole file read by the classic rules. Objects: chosen by name or
    // number. Scene: every object of the file (--all).
    enum class Form { Classic, Objects, Scene };
    Form form = Form::Classic;
    std::vector<Material> materials; // the file's material list (scene forms only)
    std::vector<SelectedObject> objects;
    // Set by the placement pass (--center, --fit): what was done to every chosen object.
    std::optional<Placement> placement;
    // Read with the objects on --animation: every node of the file, whichever objects were chosen.
    std::optional<SelectionAnimation> animation;

    bool classic() const { return form == Form::Classic; }
    // The objects are written as a scene (object blocks, a scene unit), not as one mesh alone.
    bool writtenAsScene() const { return form == Form::Scene || objects.size() > 1; }
    // True when some chosen object has a face to draw.
    bool hasFaces() const;
    // The faces the code draws, over every object.
    std::int64_t faceCount() const;
};

} // namespace tessarin
