// Writes the mesh as one array element per face corner, drawn with glDrawArrays.
#pragma once

#include "converter/mesh.h"
#include "writer/source_sink.h"

namespace tessarin {

void writeVertexArrays(const Mesh& mesh, SourceSink& sink);

} // namespace tessarin
