// The conversion job: checks the request, opens the input, creates the output, runs it.
#pragma once

#include "converter/file_descriptor.h"
#include "converter/mesh.h"
#include "converter/output_file.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

class SourceSink;

// One conversion, from the request to the finished output file. Construction checks the kind
// and the name, derives the output name, opens the input read-only and creates the output new;
// each problem is printed as one line (or two) to the message stream and sets failed(). run()
// then reads the mesh and writes the code of the chosen kind. Never throws; never overwrites,
// truncates or creates a file after a failed request.
class AseConverter {
public:
    // name: the input file name as typed, of any length; it ends at its first zero byte.
    // kind: as typed; 1, 2 and 3 are the values of OutputKind, anything else is refused.
    // messages: where problems are printed, each line followed by a flush (not owned).
    AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages = stdout);
    virtual ~AseConverter();

    AseConverter(const AseConverter&) = delete;
    AseConverter& operator=(const AseConverter&) = delete;

    // Reads the mesh, writes the chosen kind of code, and closes the output, so the file is
    // complete when this returns true. False when construction failed (nothing is done), on a
    // second call, or when the output could not be written completely: that is reported and
    // the incomplete file removed.
    bool run();

    bool failed() const { return failed_; }
    const std::string& inputPath() const { return inputPath_; }
    // Empty until the name has passed the extension check.
    const std::string& outputPath() const { return outputPath_; }
    const Mesh& mesh() const { return mesh_; }

private:
    void checkKind(std::int32_t kind);
    void createOutput();
    void reportExistingOutput();
    void printLine(std::string_view text);
    void fail(std::string_view message);

    void readMesh();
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
    Mesh mesh_;
};

} // namespace tessarin
