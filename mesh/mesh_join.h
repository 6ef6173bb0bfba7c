// Meshes joined into one, for a picture of several objects.
#pragma once

#include "mesh/mesh.h"
#include "mesh/selection.h"

namespace tessarin {

// Joins a mesh to the end of another: its vertices, texture vertices after the earlier ones and
// its faces renumbered to them, so the joined mesh draws both in every kind. Normals stay only
// where every part with a face to add has them, so none is lit by zero normals.
void appendMesh(Mesh& into, const Mesh& part);

// Every chosen object of the selection in one mesh (the one object's mesh as it is), to be drawn
// as the kind's code draws each object. Where some objects' normals were built and others' are
// the file's, each object with the file's has them first made those its code sends at each
// corner (sendNormalsAtCorners), so that the joined mesh draws every object's as its own code.
Mesh joinedMesh(const Selection& selection, OutputKind kind, bool splitVertices);

} // namespace tessarin
