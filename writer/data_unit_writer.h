// The unit of the data target: no GL, the interleaved vertices, the indices, counts, offsets,
// stride and box of each object in namespace NAME, for any renderer.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <vector>

namespace tessarin {

// Writes the data unit of the meshes: a single mesh's arrays and constants in namespace
// options.wrapName; a scene's in a namespace per mesh inside it, and the list of the objects.
// With a header sink the declarations go there and the unit holds the arrays' definitions;
// without one the unit is a header itself (an include guard, everything inline).
void writeDataUnit(const std::vector<UnitMesh>& meshes, const WriterOptions& options,
                   SourceSink& unit, SourceSink* header, bool scene);

} // namespace tessarin
