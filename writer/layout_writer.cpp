// The generated code of a kind: the one entry to the three layouts and the buffer targets.
#include "writer/layout_writer.h"

#include "writer/buffer_unit_writer.h"
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/translation_unit.h"
#include "writer/vertex_array_writer.h"

namespace tessarin {
namespace {

void writeKind(const Mesh& mesh, OutputKind kind, const WriterOptions& options, SourceSink& sink) {
    switch (kind) {
    case OutputKind::DisplayList:
        writeDisplayList(mesh, sink, options);
        return;
    case OutputKind::VertexArray:
        writeVertexArrays(mesh, sink, options);
        return;
    case OutputKind::IndexedVertexArray:
        writeIndexedArrays(mesh, sink, options);
        return;
    }
}

} // namespace

void writeLayout(const Mesh& mesh, OutputKind kind, const WriterOptions& options,
                 SourceSink& sink) {
    writeKind(mesh, kind, options, sink);
    if (options.wrapped() && options.placement) {
        putPlacementConstants(sink, options, *options.placement);
    }
}

void writeLayout(const Mesh& mesh, OutputKind kind, const WriterOptions& options, SourceSink& sink,
                 SourceSink* header) {
    if (options.target != Target::Legacy) {
        const NamedMesh single[] = {{"", mesh}};
        writeBufferUnit(single, kind, options, sink, header);
        // A GL unit is one source file, so the placement's constants are defined in it as in a
        // fixed-function unit; a data unit holds its own box, after the placement.
        if (options.target != Target::Data && options.placement) {
            putPlacementConstants(sink, options, *options.placement);
        }
        return;
    }
    if (header != nullptr) {
        writeLegacyHeader(options, *header);
    }
    writeLayout(mesh, kind, options, sink);
}

} // namespace tessarin
