// The conversion job: checks the request, opens the input, creates the output, runs it.
#pragma once

#include "converter/file_descriptor.h"
#include "mesh/mesh.h"
#include "converter/output_file.h"
#include "reader/mesh_reader.h"
#include "writer/writer_options.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

class SourceSink;

// Where the generated code goes and how it is laid out, beyond the dialogue's request.
struct ConverterOptions {
    // Empty: beside the input, named like it with the ending ".cpp". Otherwise this file, which
    // is created new like the default one.
    std::string outputPath;
    // Write the code to standard output (not owned, never closed) instead of a file.
    bool toStandardOutput = false;
    // Only read the mesh, for a caller that uses it otherwise: no output is named, looked for,
    // created or written, and run() ends once the mesh is read.
    bool readOnly = false;
    WriterOptions writer;
    // Where problems are printed, each line followed by a flush (not owned).
    std::FILE* messages = stdout;
};

// One conversion, from the request to the finished output. Construction checks the kind and the
// name, derives the output name (or takes the one the options give), opens the input read-only
// and creates the output new, unless the code goes to standard output; each problem is printed
// as one line (or two) to the message stream and sets failed(). run() then reads the mesh and
// writes the code of the chosen kind. Never throws; never overwrites, truncates or creates a
// file after a failed request.
class AseConverter {
public:
    // name: the input file name as typed, of any length; it ends at its first zero byte.
    // kind: as typed; 1, 2 and 3 are the values of OutputKind, anything else is refused.
    // messages: where problems are printed, each line followed by a flush (not owned).
    AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages = stdout);
    AseConverter(std::string_view name, std::int32_t kind, const ConverterOptions& options);
    virtual ~AseConverter();

    AseConverter(const AseConverter&) = delete;
    AseConverter& operator=(const AseConverter&) = delete;

    // Reads the mesh, writes the chosen kind of code, and closes the output, so the file is
    // complete when this returns true. False when construction failed (nothing is done), on a
    // second call, when the input could not be read to its end (nothing is written), or when
    // the output could not be written completely: each is reported and the incomplete file
    // removed. With readOnly it only reads: true when the whole input was read.
    bool run();

    // Removes the output file this converter created, written or not, while its name still
    // denotes that very file: for a caller whose other product of the same request failed.
    // Does nothing for standard output or when no file was created.
    void discardOutput();

    bool failed() const { return failed_; }
    const std::string& inputPath() const { return inputPath_; }
    // Empty until the name has passed the extension check, when writing to standard output, and
    // when only reading.
    const std::string& outputPath() const { return outputPath_; }
    const Mesh& mesh() const { return mesh_; }
    // What reading met beyond the mesh (objects, limit breaks); empty until run() has read.
    const ReadReport& readReport() const { return readReport_; }

private:
    void checkKind(std::int32_t kind);
    void openOutput();
    void createOutput();
    void reportExistingOutput();
    void printLine(std::string_view text);
    void fail(std::string_view message);

    bool readMesh();
    bool writeToOutputFile();
    bool writeToStandardOutput();
    void writeCode(SourceSink& writer);
    void writeDisplayList(SourceSink& writer);
    void writeVertexArrays(SourceSink& writer);
    void writeIndexedArrays(SourceSink& writer);

    std::FILE* messages_;
    // Declared input first: members go in reverse order, so the output is closed first.
    FileDescriptor inputFile_;
    OutputFile outputFile_;
    std::string outputPath_;
    std::string inputPath_;
    std::optional<OutputKind> kind_;
    bool failed_ = false;
    bool ran_ = false;
    bool toStandardOutput_ = false;
    bool readOnly_ = false;
    WriterOptions writerOptions_;
    Mesh mesh_;
    ReadReport readReport_;
};

} // namespace tessarin
