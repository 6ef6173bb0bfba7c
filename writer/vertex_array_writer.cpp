// Writes the mesh as one array element per face corner, drawn with glDrawArrays.
#include "writer/vertex_array_writer.h"

namespace tessarin {

void writeVertexArrays(const Mesh& /*mesh*/, SourceSink& /*sink*/) {}

} // namespace tessarin
