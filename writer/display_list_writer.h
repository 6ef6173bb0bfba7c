// Writes the mesh as immediate-mode calls between glBegin and glEnd.
#pragma once

#include "converter/mesh.h"
#include "writer/source_sink.h"

namespace tessarin {

void writeDisplayList(const Mesh& mesh, SourceSink& sink);

} // namespace tessarin
