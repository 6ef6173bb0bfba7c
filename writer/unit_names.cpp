// The names of a unit's objects and of the unit's own pieces.
#include "writer/unit_names.h"

#include "writer/gl_unit_writer.h"
#include "writer/material_constants.h"
#include "writer/scene_unit.h"

namespace tessarin {
namespace {

// A scene unit's own names beyond its objects' in a buffer target.
std::vector<std::string> bufferSceneNames(const WriterOptions& options) {
    if (options.target == Target::Data) {
        return {options.wrapName + "_object_count", options.wrapName + "_object_names"};
    }
    return {options.wrapName + "_release"};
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

std::vector<std::string> objectFunctionNames(std::span<const DrawnObject> objects,
                                             const CodeForm& form) {
    const WriterOptions& writer = form.writer;
    std::vector<std::string> reserved;
    std::vector<std::string_view> derived;
    if (writer.target != Target::Legacy) {
        reserved = bufferSceneNames(writer);
        if (writer.target != Target::Data) {
            const std::span<const std::string_view> names = glUnitDerivedNames();
            derived.assign(names.begin(), names.end());
        }
    }
    if (anyMaterial(objects)) {
        reserved.push_back(legacyMaterialRecordName(writer.wrapName));
        const std::span<const std::string_view> names = materialConstantNames();
        derived.insert(derived.end(), names.begin(), names.end());
    }
    std::vector<std::string> objectNames;
    objectNames.reserve(objects.size());
    for (const DrawnObject& object : objects) {
        objectNames.emplace_back(object.name);
    }
    return sceneFunctionNames(writer.wrapName, objectNames, reserved, derived);
}

} // namespace tessarin
