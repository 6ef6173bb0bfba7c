// The conversion itself, in memory: text in, a mesh and what reading met out, and the generated
// code written to a sink. Every front end (the dialogue, the command line, the preview, the fuzz
// target) converts through these; none of them knows files or prints anything.
#pragma once

#include "mesh/mesh.h"
#include "mesh/read_report.h"
#include "reader/list_slices.h"
#include "reader/text_source.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

namespace tessarin {

// The code a conversion writes: its kind and how it is laid out.
struct CodeRequest {
    OutputKind kind = OutputKind::VertexArray;
    WriterOptions writer;
    // True: a mesh without faces to draw is refused (NoMesh) and no code is written.
    bool refuseEmpty = false;
    // Centring and fitting, applied to the mesh after the axis turn, before the code is written.
    PlacementRequest placement{};
    // How the long lists are cut into slices when several threads read them (writer.jobs.threads
    // says how many; the threads given here are not used). Settable so that small texts can be
    // cut into many slices.
    ListJobs listSlices{};
};

// The threads a conversion uses: the number asked for, or, for 0, one for an input below a few
// MiB (no thread is started) and otherwise one for each core the process may run on, up to 8.
int conversionThreads(int asked, std::uint64_t inputBytes);

struct ReadResult {
    Mesh mesh;         // after the axis turn, as the writers and the preview see it
    ReadReport report; // readFailed when the text could not be read to its end
};

// Reads the whole text into a mesh and turns it from Z-up to Y-up; then places it as asked.
ReadResult readInput(TextSource& source, const PlacementRequest& placement = {});

enum class ConversionOutcome {
    Converted,   // the whole input read and every byte of the code taken by the sink
    ReadFailed,  // the input could not be read to its end: no code was written
    WriteFailed, // the sink could not take every byte
    NoMesh,      // refuseEmpty, and the input held no face to draw: no code was written
};

struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::Converted;
    Mesh mesh;
    ReadReport report;
    // With ReadFailed or WriteFailed: the errno the system gave, or 0 when it gave none.
    int systemError = 0;
    // With WriteFailed: true when the code was written whole and the header sink failed.
    bool headerFailed = false;
    // The threads the mesh was read and its code written with (1: no thread was started).
    int threads = 1;
};

// Reads the input, then, unless that failed, writes the requested code into the sink and
// finishes it. Code from part of a model would claim to be the whole model, so a failed read
// writes nothing.
ConversionResult convert(TextSource& source, const CodeRequest& request, SourceSink& sink);

// The same, with the declarations of a unit written into header (when not null) and finished
// with it; WriteFailed when either sink could not take every byte.
ConversionResult convert(TextSource& source, const CodeRequest& request, SourceSink& sink,
                         SourceSink* header);

} // namespace tessarin
