// The units of the targets beyond fixed-function OpenGL: vertex buffers drawn through a vertex
// array object (OpenGL 3.3 core, OpenGL ES 3.0), or plain data for any renderer.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <span>
#include <string_view>

namespace tessarin {

// One mesh of a unit: its names are the unit's name followed by the suffix (empty for the
// single mesh of a file).
struct NamedMesh {
    std::string_view suffix;
    const Mesh& mesh;
};

// Writes the unit of options.target (not Legacy) for the meshes into unit; kind VertexArray draws
// one vertex per corner, IndexedVertexArray shares equal vertices through an index array. With a
// header sink, the declarations go there and the unit includes them by options.headerName;
// without one they stand in the unit. Reports nothing: the sinks tell whether every byte arrived.
void writeBufferUnit(std::span<const NamedMesh> meshes, OutputKind kind,
                     const WriterOptions& options, SourceSink& unit, SourceSink* header);

// The header of a fixed-function unit: the drawing function's declaration.
void writeLegacyHeader(const WriterOptions& options, SourceSink& header);

} // namespace tessarin
