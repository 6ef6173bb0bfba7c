// The steps between reading a scene object and writing it that its material asks for: the map's
// placement on the texture coordinates (--uv-transform) and the faces gathered into one group per
// sub-material (--materials), so that every writer draws each group as one range.
#pragma once

#include "mesh/draw_groups.h"
#include "mesh/mesh.h"
#include "mesh/scene.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessarin {

// The material a *MATERIAL_REF names, or null when there is none or it lies outside the list.
const Material* materialOf(std::optional<std::int64_t> reference,
                           std::span<const Material> materials);

// The mesh's texture vertices placed as the material's diffuse map says (without a material or
// a map they stay as they are).
void applyMaterialUvTransform(Mesh& mesh, const Material* material);

// The object's drawing: where its material has sub-materials, the faces reordered so that each
// sub-material's faces (the *MESH_MTLID modulo their number) stand together in file order, groups
// in the order of the sub-materials, each drawn in its sub-material's diffuse colour; otherwise
// one group of every face in the material's diffuse colour; without a material in the object's
// wireframe colour where the file gives one, else white. The alpha is 1 - transparency (1
// without a material). The result points into the material.
ObjectMaterial prepareObjectMaterial(Mesh& mesh, const Material* material,
                                     const std::optional<Vec3f>& wireframeColor = std::nullopt);

} // namespace tessarin
