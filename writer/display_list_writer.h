// Writes the mesh as immediate-mode calls between glBegin and glEnd.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

namespace tessarin {

// The classic fragment, to paste into a function body.
void writeDisplayList(const Mesh& mesh, SourceSink& sink);

// The fragment, or with options.wrapped() a unit whose function holds the same calls. With
// floatNumbers the calls' numbers are float literals, with flipV each texture v is 1 - v;
// splitVertices changes nothing here, as every corner has its own calls.
void writeDisplayList(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options);

} // namespace tessarin
