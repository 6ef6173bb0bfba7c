// The unit of the OpenGL 3.3 core and OpenGL ES 3.0 targets: vertex buffers drawn through a
// vertex array object, one set per object.
#pragma once

#include "mesh/placement.h"
#include "writer/buffer_pieces.h"
#include "writer/code_form.h"
#include "writer/shader_source.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessarin {

// Writes the unit of the meshes for api: each mesh's declarations (into header when not null,
// which the unit then includes by form.writer.headerName), arrays, making, drawing and releasing
// functions, and the shader pair; a placed unit ends with the placement's constants. A scene's
// unit (form.scene) also NAME() drawing every mesh in order and NAME_release() releasing them
// all, the object table and the scene's box, and one shader pair that draws every object.
void writeGlUnit(const std::vector<UnitMesh>& meshes, const GlApi& api, const CodeForm& form,
                 const std::optional<Placement>& placement, SourceSink& unit, SourceSink* header);

// The names a GL unit makes of each mesh's name (the name followed by each).
std::span<const std::string_view> glUnitDerivedNames();

} // namespace tessarin
