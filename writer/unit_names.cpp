// The names of a unit's objects and of the unit's own pieces.
#include "writer/unit_names.h"

#include "writer/function_name.h"
#include "writer/gl_unit_writer.h"
#include "writer/material_constants.h"
#include "writer/scene_unit.h"

namespace tessarin {
namespace {

// The words a unit names its own pieces with: after "NAME_" in fixed-function and GL units, in
// namespace NAME in data units (where an object's namespace is "object_" and its identifier, so
// object_count, object_names and object_record take "count", "names" and "record"). Every target's
// words are kept from every unit, so that an object's identifier does not depend on the target.
constexpr std::string_view kUnitWords[] = {
    "release", "object_record", "object_count", "objects", "boundsMin", "boundsMax", "offset",
    "scale", "material_record", "material_count", "materials", "vertex_shader", "fragment_shader",
    "vertices", "indices", "vertex_array", "buffers", "make", "vertex_count", "index_count",
    "bounds_min", "bounds_max", "count", "names", "record",
    // An animated unit's (--animation); "transform" for object_transform of a data unit.
    "node_record", "node_count", "nodes", "camera_record", "camera_count", "cameras",
    "light_record", "light_count", "lights", "start_seconds", "end_seconds", "node_world",
    "object_transform", "transform", "draw_at", "animation"};

std::vector<std::string> reservedWords(std::size_t objects) {
    std::vector<std::string> reserved(std::begin(kUnitWords), std::end(kUnitWords));
    // The namespaces of a fixed-function scene unit's arrays, NAME_mesh_1 and so on.
    for (std::size_t i = 0; i < objects; ++i) {
        reserved.push_back("mesh_" + std::to_string(i + 1));
    }
    return reserved;
}

std::vector<std::string_view> derivedSuffixes() {
    const std::span<const std::string_view> gl = glUnitDerivedNames();
    const std::span<const std::string_view> material = materialConstantNames();
    std::vector<std::string_view> derived(gl.begin(), gl.end());
    derived.insert(derived.end(), material.begin(), material.end());
    return derived;
}

} // namespace

std::string legacyMaterialRecordName(std::string_view wrapName) {
    return std::string(wrapName) + "_material_record";
}

bool anyMaterial(std::span<const DrawnObject> objects) {
    for (const DrawnObject& object : objects) {
        if (object.material != nullptr) {
            return true;
        }
    }
    return false;
}

std::string objectFunctionName(std::string_view wrapName, std::string_view identifier) {
    std::string name(wrapName);
    if (!name.empty() && name.back() != '_') {
        name += '_';
    }
    name += identifier;
    return name;
}

std::vector<std::string> objectIdentifiers(std::span<const std::string> objectNames,
                                           std::string_view wrapName) {
    const std::vector<std::string> reserved = reservedWords(objectNames.size());
    const std::vector<std::string_view> derived = derivedSuffixes();
    return numberedIdentifiers(objectNames, reserved, derived, [&](const std::string& identifier) {
        return wrapName.empty() || checkFunctionName(objectFunctionName(wrapName, identifier)) ==
                                       FunctionNameProblem::None;
    });
}

std::vector<std::string> objectIdentifiers(std::span<const DrawnObject> objects,
                                           const CodeForm& form) {
    std::vector<std::string> objectNames;
    objectNames.reserve(objects.size());
    for (const DrawnObject& object : objects) {
        objectNames.emplace_back(object.name);
    }
    return objectIdentifiers(objectNames, form.writer.wrapName);
}

std::vector<std::string> objectFunctionNames(std::span<const DrawnObject> objects,
                                             const CodeForm& form) {
    std::vector<std::string> names = objectIdentifiers(objects, form);
    for (std::string& name : names) {
        name = objectFunctionName(form.writer.wrapName, name);
    }
    return names;
}

} // namespace tessarin
