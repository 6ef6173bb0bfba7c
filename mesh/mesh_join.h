// Meshes joined into one, for a picture of several objects.
#pragma once

#include "mesh/mesh.h"
#include "mesh/selection.h"

namespace tessarin {

// Joins a mesh to the end of another: its vertices, texture vertices after the earlier ones and
// its faces renumbered to them, so the joined mesh draws both in every kind. Normals stay only
// where every part has them, so none is lit by zero normals.
void appendMesh(Mesh& into, const Mesh& part);

// Every chosen object of the selection in one mesh (the one object's mesh as it is).
Mesh joinedMesh(const Selection& selection);

} // namespace tessarin
