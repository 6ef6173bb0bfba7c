// Writes the mesh as an index array plus per-vertex arrays, drawn with glDrawElements.
#pragma once

#include "converter/mesh.h"
#include "writer/source_sink.h"

namespace tessarin {

void writeIndexedArrays(const Mesh& mesh, SourceSink& sink);

} // namespace tessarin
