// The generated code of a kind: the one entry to the three layouts.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

namespace tessarin {

// Writes the mesh in the layout of kind, as a fragment or, with options.wrapped(), a complete
// unit, into the sink. Reports nothing: whether every byte arrived is the sink's to tell.
void writeLayout(const Mesh& mesh, OutputKind kind, const WriterOptions& options, SourceSink& sink);

// The same for any options.target; with a header sink (and options.headerName), a unit's
// declarations are written there and the unit includes them.
void writeLayout(const Mesh& mesh, OutputKind kind, const WriterOptions& options, SourceSink& sink,
                 SourceSink* header);

} // namespace tessarin
