// The conversion itself, in memory: text in, a mesh and a report out, code into a sink.
#include "converter/conversion.h"

#include "reader/mesh_reader.h"
#include "writer/layout_writer.h"

namespace tessarin {

ReadResult readInput(TextSource& source, const PlacementRequest& placement) {
    ReadResult result;
    readMesh(source, result.mesh, result.report);
    if (placement.any() && !result.report.readFailed) {
        placeMesh(result.mesh, placement);
    }
    return result;
}

ConversionResult convert(TextSource& source, const CodeRequest& request, SourceSink& sink) {
    return convert(source, request, sink, nullptr);
}

ConversionResult convert(TextSource& source, const CodeRequest& request, SourceSink& sink,
                         SourceSink* header) {
    ReadResult read;
    readMesh(source, read.mesh, read.report);
    ConversionResult result{ConversionOutcome::Converted, std::move(read.mesh), read.report};
    if (result.report.readFailed) {
        result.outcome = ConversionOutcome::ReadFailed;
        result.systemError = source.readError();
        return result;
    }
    if (request.refuseEmpty && !result.mesh.hasFaces()) {
        result.outcome = ConversionOutcome::NoMesh;
        return result;
    }
    if (request.writer.lfLineEnds) {
        sink.useLineFeeds();
        if (header != nullptr) {
            header->useLineFeeds();
        }
    }
    WriterOptions writer = request.writer;
    if (request.placement.any()) {
        writer.placement = placeMesh(result.mesh, request.placement);
    }
    writeLayout(result.mesh, request.kind, writer, sink, header);
    const bool headerWritten = header == nullptr || header->finish();
    const bool codeWritten = sink.finish();
    if (!codeWritten || !headerWritten) {
        result.outcome = ConversionOutcome::WriteFailed;
        result.headerFailed = codeWritten;
        result.systemError = codeWritten ? header->writeError() : sink.writeError();
    }
    return result;
}

} // namespace tessarin
