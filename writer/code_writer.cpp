// The one entry to the writers, dispatching on the target.
#include "writer/code_writer.h"

#include "writer/data_unit_writer.h"
#include "writer/gl_merged_writer.h"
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
std::string unitMeshName(const std::string& identifier, const CodeForm& form) {
    // One object alone takes the unit's own name and its identifier goes unused here. The data
    // target then opens its single namespace with that name, and putSceneStart adds no outer one.
    if (!form.scene) {
        return form.writer.wrapName;
    }
    // A data scene's namespaces are nested in namespace wrapName, so the scope name is built from
    // the identifier alone. The functions of the other targets have wrapName worked into their
    // names instead.
    if (form.writer.target == Target::Data) {
        return objectScopeName(identifier);
    }
    return objectFunctionName(form.writer.wrapName, identifier);
}

} // namespace

// Entry k of the result belongs to objects[k]. Later steps pair meshes[k] with
// materials.objectMaterial[k] and merged->ranges[k] by position, so a pass between the steps must
// keep the order and the count.
std::vector<UnitMesh> buildIndexedForm(std::span<const DrawnObject> objects, const CodeForm& form) {
    const std::vector<std::string> identifiers = objectIdentifiers(objects, form);
    const bool indexed = form.kind == OutputKind::IndexedVertexArray;
    std::vector<UnitMesh> meshes;
    meshes.reserve(objects.size());
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const DrawnObject& object = objects[k];
        meshes.push_back(
            {unitMeshName(identifiers[k], form),
             interleaveVertices(object.mesh, indexed, form.writer.flipV, form.writer.jobs),
             object.material, object.name, identifiers[k], object.transform, object.node});
    }
    return meshes;
}

std::optional<MergedVertices> mergedFormOf(std::span<const UnitMesh> meshes, const CodeForm& form) {
    const WriterOptions& writer = form.writer;
    // Joining needs a scene: one object alone stays as it is even with mergeBuffers set, and the
    // caller then writes the unmerged unit.
    if (!writer.mergeBuffers || !form.scene || writer.target == Target::Legacy) {
        return std::nullopt;
    }
    // The data unit's table gives a baseVertex per object, so its indices can count from there.
    // For GL the API record decides how they count.
    const MergedIndexing indexing =
        writer.target == Target::Data
            ? MergedIndexing::FromBaseVertex
            : mergedIndexingOf(writer.target == Target::Gl33 ? kGl33 : kGles3);
    return mergeVertices(meshes, indexing, writer.wrapName);
}

// A null merged selects the unit with separate arrays per object. When it is given, its ranges
// must run parallel to meshes.
void writeIndexedUnit(const std::vector<UnitMesh>& meshes, const MergedVertices* merged,
                      const CodeForm& form, const std::optional<Placement>& placement,
                      SourceSink& code, SourceSink* header) {
    const WriterOptions& writer = form.writer;
    switch (writer.target) {
    case Target::Gl33:
    case Target::Gles3: {
        const GlApi& api = writer.target == Target::Gl33 ? kGl33 : kGles3;
        if (merged != nullptr) {
            writeGlMergedUnit(meshes, *merged, api, form, placement, code, header);
        } else {
            writeGlUnit(meshes, api, form, placement, code, header);
        }
        return;
    }
    case Target::Data:
        writeDataUnit(meshes, form, code, header, merged);
        return;
    // writeCode sends this target to writeLegacyCode before any indexed form is built, so a direct
    // call with it writes nothing.
    case Target::Legacy:
        return;
    }
}

void writeCode(std::span<const DrawnObject> objects, const CodeForm& form,
               const std::optional<Placement>& placement, SourceSink& code, SourceSink* header) {
    // --lf reaches every file of every form: fragments, units and headers.
    if (form.writer.lfLineEnds) {
        // Set before any text goes into either sink, so the whole output ends its lines alike.
        code.useLineFeeds();
        if (header != nullptr) {
            header->useLineFeeds();
        }
    }
    if (form.writer.target == Target::Legacy) {
        writeLegacyCode(objects, form, placement, code, header);
        return;
    }
    const std::vector<UnitMesh> meshes = buildIndexedForm(objects, form);
    // This local owns the joined arrays, and the writer gets a pointer into it, so it has to live
    // until writeIndexedUnit returns.
    const std::optional<MergedVertices> merged = mergedFormOf(meshes, form);
    writeIndexedUnit(meshes, merged ? &*merged : nullptr, form, placement, code, header);
}

} // namespace tessarin
