// How an object's faces are drawn: in contiguous groups, each in one colour of its material.
#pragma once

#include "mesh/mesh.h"
#include "mesh/scene.h"

#include <cstdint>
#include <vector>

namespace tessarin {

// A contiguous run of faces drawn in one colour: a sub-material's diffuse colour, or the
// material's, with the alpha 1 - transparency.
struct DrawGroup {
    std::int64_t firstFace = 0;
    std::int64_t faceCount = 0;
    std::int32_t subMaterial = -1; // -1: the object's material itself (or none)
    Vec3f color{1.0F, 1.0F, 1.0F};
    float alpha = 1.0F;
};

// What an object's code is given of its material. Without one (no *MATERIAL_REF, or one outside
// the material list) the object draws in its wireframe colour, or in white, GL's initial colour,
// where the file gives none, so that it never takes the colour of the object drawn before it, and
// its constants say has_material false.
struct ObjectMaterial {
    const Material* material = nullptr;
    std::vector<DrawGroup> groups; // every face, in drawing order
};

} // namespace tessarin
