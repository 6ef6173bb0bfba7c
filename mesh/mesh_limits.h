// The look at a finished mesh for what the file did that the mesh model cannot hold as meant.
#pragma once

#include "mesh/mesh.h"
#include "mesh/read_report.h"

namespace tessarin {

// Counts into the report the face and texture-face corners that name no entry, and the lists
// whose length differs from the count the code follows. Reads only; changes nothing else. Long
// arrays are looked at in ranges on up to threads threads; the counts are the same.
void countLimitBreaks(const Mesh& mesh, ReadReport& report, int threads = 1);

} // namespace tessarin
