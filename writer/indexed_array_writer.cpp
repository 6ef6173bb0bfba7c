// Writes the mesh as an index array plus per-vertex arrays, drawn with glDrawElements.
#include "writer/indexed_array_writer.h"

namespace tessarin {

void writeIndexedArrays(const Mesh& /*mesh*/, SourceSink& /*sink*/) {}

} // namespace tessarin
