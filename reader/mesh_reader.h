// Reads a whole ASE file into the mesh model, then turns it from Z-up to Y-up.
#pragma once

#include "converter/mesh.h"
#include "reader/text_source.h"

namespace tessarin {

// Reads the input to its end, fills the mesh from the ten mesh keywords, skips everything else,
// and converts the axes once. Never fails: bad words read as 0.
void readMesh(TextSource& source, Mesh& mesh);

} // namespace tessarin
