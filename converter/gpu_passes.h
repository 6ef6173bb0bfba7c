// The GPU passes of a run, over the vertices as the code numbers them: the index order
// (--optimize) and the packed vertices (--quantize), each object on its own, run after the
// selection passes and before anything is written.
#pragma once

#include "converter/plan.h"
#include "mesh/selection.h"
#include "writer/buffer_pieces.h"
#include "writer/code_form.h"
#include "writer/merged_vertices.h"

#include <span>
#include <string>
#include <vector>

namespace tessarin {

// The index order of the buffer targets' indexed form (objects[k] made meshes[k]): each
// object's triangles reordered group by group (the groups keep their index ranges) and its
// vertices renumbered in first use. Empty, or the one line that stops the run, naming the
// object; then the meshes may be partly changed and must not be written.
std::string orderIndexedForm(std::vector<UnitMesh>& meshes, std::span<const DrawnObject> objects,
                             IndexOrder order, int threads);

// The packing (--quantize) of the indexed form, after its order: each object's vertices in its
// own ranges, or with merged (--merge) the joined array's vertices in the ranges of them all, as
// the objects share one layout. Empty, or the one line that stops the run.
std::string packIndexedForm(std::vector<UnitMesh>& meshes, MergedVertices* merged,
                            std::span<const DrawnObject> objects, int threads);

// The split indexed layout of the fixed-function target, which numbers its vertices in first use
// of the faces: each object's faces reordered within their material groups as the index order
// puts their triangles, so that its code draws them in that order with its vertices numbered
// as the order numbers them. Every corner keeps its values; faces beyond the face list stay at
// the end. Empty, or the one line that stops the run.
std::string orderSplitFaces(Selection& selection, const CodeForm& form, IndexOrder order,
                            int threads);

} // namespace tessarin
