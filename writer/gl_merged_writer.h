// The merged unit of the OpenGL 3.3 core and OpenGL ES 3.0 targets (--merge): one vertex array
// object, one vertex buffer and one index buffer for every object of a scene, each object a
// range of them.
#pragma once

#include "mesh/placement.h"
#include "writer/code_form.h"
#include "writer/merged_vertices.h"
#include "writer/shader_source.h"
#include "writer/source_sink.h"

#include <optional>
#include <vector>

namespace tessarin {

// How api draws a range of the joined buffers: OpenGL 3.3 with a base vertex, so that each
// object's indices count from its own first vertex; OpenGL ES 3.0, which has none, with indices
// counted from the buffer's first vertex.
MergedIndexing mergedIndexingOf(const GlApi& api);

// Writes the merged unit of the meshes (joined as mergedIndexingOf(api) says): each object's
// declarations and NAME_OBJECT() drawing its range, NAME() drawing them all, NAME_release()
// deleting the shared vertex array and buffers, the one shader pair, the object table (each
// object released by NAME_release) and the scene's box, or the placement's constants. The
// declarations go into header when it is not null.
void writeGlMergedUnit(const std::vector<UnitMesh>& meshes, const MergedVertices& merged,
                       const GlApi& api, const CodeForm& form,
                       const std::optional<Placement>& placement, SourceSink& unit,
                       SourceSink* header);

} // namespace tessarin
