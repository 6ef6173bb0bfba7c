// Writes the mesh as immediate-mode calls between glBegin and glEnd.
#pragma once

#include "converter/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

namespace tessarin {

// The classic fragment, to paste into a function body.
void writeDisplayList(const Mesh& mesh, SourceSink& sink);

// The fragment, or with options.wrapped() a unit whose function holds the same calls.
void writeDisplayList(const Mesh& mesh, SourceSink& sink, const WriterOptions& options);

} // namespace tessarin
