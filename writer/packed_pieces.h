// The pieces of a unit whose vertices are packed (--quantize): the bytes of the records, the data
// unit's layout, decode constants and decode_vertex(), and the GL attribute bindings.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/source_sink.h"
#include "writer/vertex_quantisation.h"
#include "writer/writer_options.h"

namespace tessarin {

// The packed records' bytes, one vertex a line; no vertex holds one zero so that the array can
// be declared.
void putPackedElements(SourceSink& sink, const QuantisedVertices& packed, const TextJobs& jobs);

// A data unit's namespace of a packed mesh (mesh.packed set): vertex_count, index_count, the
// layout (stride, offsets, has_*), the box, index_type and the decode constants; with separate
// (a header of its own) the declarations of vertices, indices and decode_vertex().
void putPackedDataDeclarations(SourceSink& sink, const UnitMesh& mesh, bool separate);
// Its arrays, vertices (unsigned char) and indices, and decode_vertex(), defined in the unit.
void putPackedDataArrays(SourceSink& sink, const UnitMesh& mesh, bool separate,
                         const TextJobs& jobs);

// The vertex attributes of a packed mesh enabled and bound as normalised unsigned integers.
void putPackedAttributes(SourceSink& sink, const QuantisedLayout& layout);

} // namespace tessarin
