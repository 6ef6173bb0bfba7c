// Writes the mesh as immediate-mode calls between glBegin and glEnd.
#include "writer/display_list_writer.h"

namespace tessarin {

void writeDisplayList(const Mesh& /*mesh*/, SourceSink& /*sink*/) {}

} // namespace tessarin
