// The unit of the data target: no GL, the interleaved vertices, the indices, counts, offsets,
// stride and box of each object in namespace NAME, for any renderer.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/code_form.h"
#include "writer/merged_vertices.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <vector>

namespace tessarin {

// Writes the data unit of the meshes: a single mesh's arrays and constants in namespace
// form.writer.wrapName; a scene's (form.scene) in a namespace per mesh inside it, the list and
// the table of the objects, and the scene's box. With a header sink the declarations go there
// and the unit holds the arrays' definitions; without one the unit is a header itself (an
// include guard, everything inline). A merged scene (--merge, merged not null) holds one pair of
// arrays in namespace NAME with their layout and box, and each object's range of them.
void writeDataUnit(const std::vector<UnitMesh>& meshes, const CodeForm& form, SourceSink& unit,
                   SourceSink* header, const MergedVertices* merged = nullptr);

} // namespace tessarin
