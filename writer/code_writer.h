// The one entry to the writers: the objects of a selection written as the code of one target,
// composed whole (the unit's start, each object, the scene's function, the header).
#pragma once

#include "mesh/placement.h"
#include "writer/buffer_pieces.h"
#include "writer/code_form.h"
#include "writer/merged_vertices.h"
#include "writer/source_sink.h"

#include <optional>
#include <span>
#include <vector>

namespace tessarin {

// Writes the objects' code in the form into code, and a unit's declarations into header when
// it is not null (the unit then includes it by form.writer.headerName); both sinks end lines as
// form.writer.lfLineEnds says. A placed selection's unit ends with the placement's constants.
// Reports nothing and finishes neither sink: the sinks tell whether every byte arrived.
void writeCode(std::span<const DrawnObject> objects, const CodeForm& form,
               const std::optional<Placement>& placement, SourceSink& code, SourceSink* header);

// The buffer targets in steps, so that a pass can work on the indexed form (each object's
// interleaved vertices and indices, with its names) before it is formatted: the form, built on
// the form's threads; with --merge on a scene its objects joined (nothing otherwise); and the
// unit written from them.
std::vector<UnitMesh> buildIndexedForm(std::span<const DrawnObject> objects, const CodeForm& form);
std::optional<MergedVertices> mergedFormOf(std::span<const UnitMesh> meshes, const CodeForm& form);
void writeIndexedUnit(const std::vector<UnitMesh>& meshes, const MergedVertices* merged,
                      const CodeForm& form, const std::optional<Placement>& placement,
                      SourceSink& code, SourceSink* header);

} // namespace tessarin
