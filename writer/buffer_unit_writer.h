// The units of the targets beyond fixed-function OpenGL: vertex buffers drawn through a vertex
// array object (OpenGL 3.3 core, OpenGL ES 3.0), or plain data for any renderer.
#pragma once

#include "mesh/mesh.h"
#include "writer/material_constants.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// One mesh of a unit: its names are the unit's name followed by the suffix (empty for the
// single mesh of a file).
// With a material (a scene object's, --materials), its constants stand with the mesh's
// declarations and its faces are drawn group by group, each group's colour at location 3 where
// the mesh has no colours of its own.
struct NamedMesh {
    std::string_view suffix;
    const Mesh& mesh;
    const ObjectMaterial* material = nullptr;
};

// Writes the unit of options.target (not Legacy) for the meshes into unit; kind VertexArray draws
// one vertex per corner, IndexedVertexArray shares equal vertices through an index array. With a
// header sink, the declarations go there and the unit includes them by options.headerName;
// without one they stand in the unit. Reports nothing: the sinks tell whether every byte arrived.
void writeBufferUnit(std::span<const NamedMesh> meshes, OutputKind kind,
                     const WriterOptions& options, SourceSink& unit, SourceSink* header);

// A scene's unit: every mesh (one a chosen object, its suffix "_" and the object's part of its
// function name) with a buffer set of its own, written as writeBufferUnit writes one mesh, and
// options.wrapName() drawing them all in order and options.wrapName_release() releasing them
// all. The data target puts each mesh's arrays and constants into a namespace of its own inside
// options.wrapName's, named by objectScopeName from the suffix without its '_', and lists the
// objects.
void writeSceneBufferUnit(std::span<const NamedMesh> meshes, OutputKind kind,
                          const WriterOptions& options, SourceSink& unit, SourceSink* header);

// The names a GL unit makes of each mesh's name (the name followed by each), and the names of
// a scene unit beyond its objects' (for options.target, not Legacy).
std::span<const std::string_view> bufferUnitDerivedNames(Target target);
std::vector<std::string> sceneBufferUnitNames(const WriterOptions& options);

// The header of a fixed-function unit: the drawing function's declaration.
void writeLegacyHeader(const WriterOptions& options, SourceSink& header);

} // namespace tessarin
