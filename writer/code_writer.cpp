// The one entry to the writers, dispatching on the target.
#include "writer/code_writer.h"

#include "writer/data_unit_writer.h"
#include "writer/gl_unit_writer.h"
#include "writer/legacy_unit_writer.h"
#include "writer/object_scope.h"
#include "writer/translation_unit.h"
#include "writer/unit_names.h"

#include <string>

namespace tessarin {
namespace {

// The name each object's code is known by: the unit's for one object alone; in a scene its
// function, or in a data unit the namespace named by its identifier.
std::vector<std::string> unitMeshNames(std::span<const DrawnObject> objects, const CodeForm& form) {
    if (!form.scene) {
        std::vector<std::string> names(objects.size(), form.writer.wrapName);
        return names;
    }
    if (form.writer.target != Target::Data) {
        return objectFunctionNames(objects, form);
    }
    std::vector<std::string> names = objectIdentifiers(objects, form);
    for (std::string& name : names) {
        name = objectScopeName(name);
    }
    return names;
}

} // namespace

std::vector<UnitMesh> buildIndexedForm(std::span<const DrawnObject> objects, const CodeForm& form) {
    const std::vector<std::string> names = unitMeshNames(objects, form);
    const bool indexed = form.kind == OutputKind::IndexedVertexArray;
    std::vector<UnitMesh> meshes;
    meshes.reserve(objects.size());
    for (std::size_t k = 0; k < objects.size(); ++k) {
        meshes.push_back(
            {names[k],
             interleaveVertices(objects[k].mesh, indexed, form.writer.flipV, form.writer.jobs),
             objects[k].material});
    }
    return meshes;
}

void writeIndexedUnit(const std::vector<UnitMesh>& meshes, const CodeForm& form,
                      const std::optional<Placement>& placement, SourceSink& code,
                      SourceSink* header) {
    const WriterOptions& writer = form.writer;
    switch (writer.target) {
    case Target::Gl33:
    case Target::Gles3:
        writeGlUnit(meshes, writer.target == Target::Gl33 ? kGl33 : kGles3, writer, code, header,
                    form.scene);
        // A GL unit is one source file, so the placement's constants are defined in it as in a
        // fixed-function unit; a data unit holds its own boxes, after the placement.
        if (placement) {
            putPlacementConstants(code, writer.wrapName, *placement);
        }
        return;
    case Target::Data:
        writeDataUnit(meshes, writer, code, header, form.scene);
        return;
    case Target::Legacy:
        return;
    }
}

void writeCode(std::span<const DrawnObject> objects, const CodeForm& form,
               const std::optional<Placement>& placement, SourceSink& code, SourceSink* header) {
    // --lf reaches every file of every form: fragments, units and headers.
    if (form.writer.lfLineEnds) {
        code.useLineFeeds();
        if (header != nullptr) {
            header->useLineFeeds();
        }
    }
    if (form.writer.target == Target::Legacy) {
        writeLegacyCode(objects, form, placement, code, header);
        return;
    }
    writeIndexedUnit(buildIndexedForm(objects, form), form, placement, code, header);
}

} // namespace tessarin
