// Turns positions and normals from the file's Z-up axes to the Y-up axes of OpenGL.
#pragma once

#include "mesh/mesh.h"

namespace tessarin {

// (x, y, z) becomes (x, z, -y) for every vertex, face normal and corner normal; texture
// vertices and all indices are left alone. The new z is the old y with only its sign bit
// flipped (+0 becomes -0). Each loop runs to its count, but never past its array. Not its own
// inverse: call it exactly once per mesh.
void convertAxes(Mesh& mesh);

} // namespace tessarin
