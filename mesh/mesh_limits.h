// The look at a finished mesh for what the file did that the mesh model cannot hold as meant.
#pragma once

#include "mesh/mesh.h"
#include "mesh/read_report.h"

namespace tessarin {

// Counts into the report the face and texture-face corners that name no entry, and the lists
// whose length differs from the count the code follows. Reads only; changes nothing else.
void countLimitBreaks(const Mesh& mesh, ReadReport& report);

} // namespace tessarin
