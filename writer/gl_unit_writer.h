// The unit of the OpenGL 3.3 core and OpenGL ES 3.0 targets: vertex buffers drawn through a
// vertex array object, one set per object.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/shader_source.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <span>
#include <string_view>
#include <vector>

namespace tessarin {

// Writes the unit of the meshes for api: each mesh's declarations (into header when not null,
// which the unit then includes by options.headerName), shader pair, arrays, making, drawing and
// releasing functions; a scene's unit also options.wrapName() drawing every mesh in order and
// options.wrapName_release() releasing them all.
void writeGlUnit(const std::vector<UnitMesh>& meshes, const GlApi& api,
                 const WriterOptions& options, SourceSink& unit, SourceSink* header, bool scene);

// The names a GL unit makes of each mesh's name (the name followed by each).
std::span<const std::string_view> glUnitDerivedNames();

} // namespace tessarin
