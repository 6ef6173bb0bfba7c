// The conversion itself, in memory: text in, a mesh and a report out, code into a sink.
#include "converter/conversion.h"

#include "reader/mesh_reader.h"
#include "writer/layout_writer.h"

namespace tessarin {

ReadResult readInput(TextSource& source) {
    ReadResult result;
    readMesh(source, result.mesh, result.report);
    return result;
}

ConversionResult convert(TextSource& source, const CodeRequest& request, SourceSink& sink) {
    return convert(source, request, sink, nullptr);
}

ConversionResult convert(TextSource& source, const CodeRequest& request, SourceSink& sink,
                         SourceSink* header) {
    ReadResult read = readInput(source);
    ConversionResult result{ConversionOutcome::Converted, std::move(read.mesh), read.report};
    if (result.report.readFailed) {
        result.outcome = ConversionOutcome::ReadFailed;
        return result;
    }
    writeLayout(result.mesh, request.kind, request.writer, sink, header);
    const bool headerWritten = header == nullptr || header->finish();
    const bool codeWritten = sink.finish();
    if (!codeWritten || !headerWritten) {
        result.outcome = ConversionOutcome::WriteFailed;
        result.headerFailed = codeWritten;
    }
    return result;
}

} // namespace tessarin
