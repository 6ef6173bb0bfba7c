// Warning lines about an input that converted, but perhaps not as its author meant.
#pragma once

#include "mesh/read_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// One line for a file of several objects (only the last one's sections make the mesh), one for
// a file that breaks the mesh model's limits, naming what was met; none for a sound file.
// perVertexArraysEndAtCount: the code is the indexed kind with one vertex per file vertex, whose
// arrays reach no vertex at or past the vertex count.
std::vector<std::string> conversionWarnings(std::string_view inputName, const ReadReport& report,
                                            bool perVertexArraysEndAtCount);

} // namespace tessarin
