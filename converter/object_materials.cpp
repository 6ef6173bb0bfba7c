// The texture placement and the face groups of a scene object's material.
#include "converter/object_materials.h"

#include "mesh/face_groups.h"
#include "mesh/uv_transform.h"

namespace tessarin {

// Finds the material an object refers to and derives from it the texture placement and the colour
// and alpha of each face group. A missing, negative or too large reference gives null, which both
// other functions accept. The pointer returned, also kept in the prepared result, points into the
// caller's materials, so that list must outlive it unchanged.
const Material* materialOf(const SceneObject& object, std::span<const Material> materials) {
    if (!object.materialRef || *object.materialRef < 0 ||
        static_cast<std::uint64_t>(*object.materialRef) >= materials.size()) {
        return nullptr;
    }
    return &materials[static_cast<std::size_t>(*object.materialRef)];
}

void applyMaterialUvTransform(SceneObject& object, std::span<const Material> materials) {
    const Material* material = materialOf(object, materials);
    if (material != nullptr && material->diffuseMap) {
        applyUvTransform(object.mesh, *material->diffuseMap);
    }
}

ObjectMaterial prepareObjectMaterial(SceneObject& object, std::span<const Material> materials) {
    ObjectMaterial prepared;
    prepared.material = materialOf(object, materials);
    const Material* material = prepared.material;
    const std::size_t subMaterials = material != nullptr ? material->subMaterials.size() : 0;
    for (const FaceGroup& faces : groupFacesBySubMaterial(object.mesh, subMaterials)) {
        DrawGroup group;
        group.firstFace = faces.firstFace;
        group.faceCount = faces.faceCount;
        group.subMaterial = faces.subMaterial;
        // A group with sub-material -1 shows the object's own material. Without any material,
        // shown is null and the group keeps its default colour and alpha.
        const Material* shown =
            faces.subMaterial >= 0 && material != nullptr
                ? &material->subMaterials[static_cast<std::size_t>(faces.subMaterial)]
                : material;
        if (shown != nullptr) {
            group.color = shown->diffuse;
            // Transparency is turned into opacity: 0.25 gives an alpha of 0.75.
            group.alpha = 1.0F - shown->transparency;
        }
        prepared.groups.push_back(group);
    }
    return prepared;
}

} // namespace tessarin
