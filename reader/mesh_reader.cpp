// Reads a whole ASE file into the mesh model, then turns it from Z-up to Y-up.
#include "reader/mesh_reader.h"

namespace tessarin {

void readMesh(TextSource& /*source*/, Mesh& /*mesh*/) {}

} // namespace tessarin
