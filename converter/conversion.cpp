// The conversion itself, in memory: text in, a mesh and a report out, code into a sink.
#include "converter/conversion.h"

#include "reader/mesh_reader.h"
#include "writer/layout_writer.h"
#include "writer/space_reservation.h"

#include <algorithm>
#include <optional>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tessarin {

namespace {

// Below this the threads would cost more than they save.
constexpr std::uint64_t kSmallInputBytes = std::uint64_t{4} << 20;
// More threads than this gain little: the output is written by one.
constexpr unsigned kMostDefaultThreads = 8;

// The cores this process may run on (taskset narrows them), or all of the machine's.
unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
#endif
    return std::thread::hardware_concurrency();
}

// The output bytes a kind's code takes at least for each input byte, for common meshes: the
// space reserved while reading. Less than the usual share (about 1.5, 1.2 and 0.35 for a mesh
// with normals and texture coordinates), so that little is reserved in vain.
std::uint64_t expectedOutputBytes(OutputKind kind, std::uint64_t inputBytes) {
    switch (kind) {
    case OutputKind::DisplayList:
        return inputBytes;
    case OutputKind::VertexArray:
        return inputBytes / 4 * 3;
    case OutputKind::IndexedVertexArray:
        return inputBytes / 4;
    }
    return 0;
}

// Reserves the output's space while the input is read, where a file's space can be reserved
// and a core is left over for it by the threads that read.
void reserveOutputSpace(std::optional<SpaceReservation>& reservation, const SourceSink& sink,
                        OutputKind kind, std::uint64_t inputBytes, int threads) {
    if (threads <= 1 || usableCores() <= static_cast<unsigned>(threads)) {
        return;
    }
    if (const std::optional<SourceSink::FilePlace> place = sink.filePlace()) {
        reservation.emplace(place->fd, place->offset, expectedOutputBytes(kind, inputBytes));
    }
}

} // namespace

int conversionThreads(int asked, std::uint64_t inputBytes) {
    if (asked > 0) {
        return asked;
    }
    if (inputBytes < kSmallInputBytes) {
        return 1;
    }
    return static_cast<int>(std::clamp(usableCores(), 1U, kMostDefaultThreads));
}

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
    // The input's own size decides, not the bound a UTF-16 text may decode to: before the first
    // block the encoding is not known, and that bound is half as large again.
    const int threads =
        conversionThreads(request.writer.jobs.threads, source.remainingInputBytes());
    ListJobs lists = request.listSlices;
    lists.threads = threads;
    std::optional<SpaceReservation> reservation;
    reserveOutputSpace(reservation, sink, request.kind, source.remainingInputBytes(), threads);
    ReadResult read;
    readMesh(source, read.mesh, read.report, lists);
    if (reservation) {
        // Reserving on while the code is written would only take turns with the writes.
        reservation->stop();
    }
    ConversionResult result{ConversionOutcome::Converted, std::move(read.mesh), read.report};
    result.threads = threads;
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
    writer.jobs.threads = threads;
    if (request.placement.any()) {
        writer.placement = placeMesh(result.mesh, request.placement);
    }
    writeLayout(result.mesh, request.kind, writer, sink, header);
    const bool headerWritten = header == nullptr || header->finish();
    const bool codeWritten = sink.finish();
    if (reservation) {
        if (const std::optional<SourceSink::FilePlace> end = sink.filePlace()) {
            reservation->release(end->offset);
        }
    }
    if (!codeWritten || !headerWritten) {
        result.outcome = ConversionOutcome::WriteFailed;
        result.headerFailed = codeWritten;
        result.systemError = codeWritten ? header->writeError() : sink.writeError();
    }
    return result;
}

} // namespace tessarin
