// A whole ASE scene as the command line reads it: its materials and every geometry object, each
// object's mesh read by the classic rules confined to the object's block.
#pragma once

#include "mesh/mesh.h"
#include "mesh/read_report.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {

// A material's diffuse texture (*MAP_DIFFUSE): the bitmap's path as the file writes it, and how
// the texture coordinates are placed on it.
struct TextureMap {
    std::string bitmap;
    float uOffset = 0.0F;
    float vOffset = 0.0F;
    float uTiling = 1.0F;
    float vTiling = 1.0F;
    float angle = 0.0F;
};

// One entry of *MATERIAL_LIST, or one of its *SUBMATERIAL entries (which have the same fields).
struct Material {
    std::string name;
    Vec3f ambient;
    Vec3f diffuse;
    Vec3f specular;
    float shine = 0.0F;
    float shineStrength = 0.0F;
    float transparency = 0.0F;
    std::optional<TextureMap> diffuseMap;
    std::vector<Material> subMaterials;
};

// The object's node transform (*NODE_TM): rows *TM_ROW0 to *TM_ROW3, in the file's Z-up axes;
// rows 0 to 2 hold the rotation (and scale), row 3 the translation.
struct NodeTransform {
    std::array<Vec3f, 4> rows{Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}, Vec3f{}};
};

// One *GEOMOBJECT block.
struct SceneObject {
    std::string name;  // *NODE_NAME, UTF-8, quotes removed
    Mesh mesh;         // after the axis turn, as the writers see it
    ReadReport report; // what reading this object met
    // *MATERIAL_REF, into Scene::materials: the number the file gives, saturated to 64 bits.
    std::optional<std::int64_t> materialRef;
    std::optional<NodeTransform> transform;
    // *WIREFRAME_COLOR, r, g, b: the colour the modelling tool shows the object in, which the code
    // draws an object without a material in.
    std::optional<Vec3f> wireframeColor;
};

struct Scene {
    std::vector<Material> materials;
    std::vector<SceneObject> objects; // in file order
};

} // namespace tessarin
