// The step between reading a scene object and writing it that its material asks for: the map's
// placement on the texture coordinates (--uv-transform) and the faces gathered into one group per
// sub-material (--materials), so that every writer draws each group as one range.
#pragma once

#include "mesh/scene.h"
#include "writer/material_constants.h"

#include <span>

namespace tessarin {

// The material the object refers to, or null when it names none or one outside the list.
const Material* materialOf(const SceneObject& object, std::span<const Material> materials);

// The object's texture vertices placed as its material's diffuse map says (the material's own
// map; without a material or a map they stay as they are).
void applyMaterialUvTransform(SceneObject& object, std::span<const Material> materials);

// The object's drawing: where
// its material has sub-materials, the faces reordered so that each sub-material's faces (the
// *MESH_MTLID modulo their number) stand together in file order, groups in the order of the
// sub-materials, each drawn in its sub-material's diffuse colour; otherwise one group of every
// face in the material's diffuse colour, or white without a material. The alpha is
// 1 - transparency. The result points into materials.
ObjectMaterial prepareObjectMaterial(SceneObject& object, std::span<const Material> materials);

} // namespace tessarin
