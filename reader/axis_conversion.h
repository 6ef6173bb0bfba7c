// Turns positions and normals from the file's Z-up axes to the Y-up axes of OpenGL.
#pragma once

#include "mesh/mesh.h"

namespace tessarin {

// (x, y, z) becomes (x, z, -y) for every vertex, face normal and corner normal; texture
// vertices and all indices are left alone. The new z is the old y with only its sign bit
// flipped (+0 becomes -0). Every entry of each array is turned, also past a count that was
// given again smaller after its list, so no entry a writer can read stays in the file's axes.
// Not its own inverse: call it exactly once per mesh. Long arrays are turned in ranges on up to
// threads threads.
void convertAxes(Mesh& mesh, int threads = 1);

} // namespace tessarin
