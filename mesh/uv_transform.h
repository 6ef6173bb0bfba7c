// The placement of a material's diffuse map applied to a mesh's texture coordinates.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"

namespace tessarin {

// Turns, tiles and offsets every texture vertex (u, v) as the map says, about the texture's
// centre, the angle in radians as the file writes it:
//   u' = 0.5 + uTiling * (cos(angle) * (u - 0.5) - sin(angle) * (v - 0.5)) + uOffset
//   v' = 0.5 + vTiling * (sin(angle) * (u - 0.5) + cos(angle) * (v - 0.5)) + vOffset
// w is kept. Worked out in double, stored as float.
void applyUvTransform(Mesh& mesh, const TextureMap& map);

} // namespace tessarin
