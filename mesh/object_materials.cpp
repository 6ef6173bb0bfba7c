// The texture placement and the face groups of a scene object's material.
#include "mesh/object_materials.h"

#include "mesh/face_groups.h"
#include "mesh/uv_transform.h"

namespace tessarin {

// Resolves an object's material, applies its diffuse map's placement to the mesh, and turns its
// face groups into coloured draw groups. The pointer from materialOf points into the caller's
// list, and the prepared result keeps it, so that list must outlive both and not reallocate.
const Material* materialOf(std::optional<std::int64_t> reference,
                           std::span<const Material> materials) {
    if (!reference || *reference < 0 ||
        static_cast<std::uint64_t>(*reference) >= materials.size()) {
        return nullptr;
    }
    return &materials[static_cast<std::size_t>(*reference)];
}

void applyMaterialUvTransform(Mesh& mesh, const Material* material) {
    if (material != nullptr && material->diffuseMap) {
        applyUvTransform(mesh, *material->diffuseMap);
    }
}

ObjectMaterial prepareObjectMaterial(Mesh& mesh, const Material* material,
                                     const std::optional<Vec3f>& wireframeColor) {
    ObjectMaterial prepared;
    prepared.material = material;
    const std::size_t subMaterials = material != nullptr ? material->subMaterials.size() : 0;
    // A count of 0 stands both for no material and for one without sub-materials.
    for (const FaceGroup& faces : groupFacesBySubMaterial(mesh, subMaterials)) {
        DrawGroup group;
        group.firstFace = faces.firstFace;
        group.faceCount = faces.faceCount;
        group.subMaterial = faces.subMaterial;
        // A negative subMaterial marks a group that takes the object's own material, which may be
        // null.
        const Material* shown =
            faces.subMaterial >= 0 && material != nullptr
                ? &material->subMaterials[static_cast<std::size_t>(faces.subMaterial)]
                : material;
        if (shown != nullptr) {
            group.color = shown->diffuse;
            // Transparency 0.25 gives alpha 0.75. Without a material, alpha keeps DrawGroup's
            // default.
            group.alpha = 1.0F - shown->transparency;
        } else if (wireframeColor) {
            group.color = *wireframeColor;
        }
        prepared.groups.push_back(group);
    }
    return prepared;
}

} // namespace tessarin
