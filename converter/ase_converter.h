// The conversion request and its files: checks the request, names and opens the input, makes
// the output and publishes it whole, and prints the message lines; the conversion itself is the
// in-memory core's.
#pragma once

#include "converter/conversion.h"
#include "converter/file_descriptor.h"
#include "converter/messages.h"
#include "converter/output_file.h"
#include "converter/scene_conversion.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// Where the generated code goes and how it is laid out, beyond the dialogue's request.
struct ConverterOptions {
    // Empty: beside the input, named like it with the ending ".cpp". kStandardOutputName: written
    // to standard output as it is made. Otherwise this file, made like the default one.
    std::string outputPath;
    WriterOptions writer;
    // True: an input without faces to draw is an error and nothing is written.
    bool refuseEmpty = false;
    // True: an existing output is replaced, atomically, once the new one is complete.
    bool replaceExisting = false;
    // Centring and fitting of the mesh before the code is written.
    PlacementRequest placement;
    // Empty: no header. Otherwise the file the unit's declarations are written into, made and
    // published with the code: both or neither.
    std::string headerPath;
    // Where problems are printed, each line followed by a flush (not owned), and in what words.
    std::FILE* messages = stdout;
    MessageDetail messageDetail = MessageDetail::Classic;
    // The objects of a scene to convert; none chosen: the classic conversion of the whole file.
    SceneChoice scene;
    // With a scene: keep the converted objects joined into one mesh, for mesh().
    bool keepScene = false;
};

// True when the name ends in a full stop and the letters a, s, e, each letter in either case.
bool hasAseEnding(std::string_view name);

// Checks the ending of an input name and opens the file for reading (never creating it); each
// problem is printed. The result is not open when the request cannot go on.
FileDescriptor openAseInput(const std::string& name, const Messages& messages);

// One conversion request, from the checks to the published output. Construction checks the kind
// and the name, derives the output name (or takes the one the options give), opens the input
// read-only and makes the unpublished output; each problem is printed as one line (or two) and
// sets failed(). A refused request creates nothing. Never throws; never overwrites, truncates or
// changes an existing file.
class AseConverter {
public:
    // name: the input file name as typed, of any length; it ends at its first zero byte.
    // kind: as typed; 1, 2 and 3 are the values of OutputKind, anything else is refused.
    AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages = stdout);
    AseConverter(std::string_view name, std::int32_t kind, const ConverterOptions& options);
    virtual ~AseConverter() = default;

    AseConverter(const AseConverter&) = delete;
    AseConverter& operator=(const AseConverter&) = delete;

    // convert(), then publish(): true when the complete code stands under the output's name
    // (or has gone to standard output). False, reported, when construction failed, on a second
    // call, or when reading, writing or publishing failed; nothing is left under the name then.
    bool run();

    // Reads the input and writes the code into the unpublished output. False, reported, when
    // the input could not be read to its end (nothing is written) or the code could not be
    // written completely; the output is dropped then.
    bool convert();

    // Gives the converted output its name; false, reported, when the name was taken meanwhile
    // or the file could not be linked or stored.
    bool publish();

    // Drops or removes this request's output, for a caller whose other product failed.
    void discard();

    bool failed() const { return failed_; }
    const std::string& inputPath() const { return inputPath_; }
    // Empty until the name has passed the extension check.
    const std::string& outputPath() const { return outputPath_; }
    // What convert() read; empty until then. With a scene, the chosen objects joined when the
    // options keep them.
    const Mesh& mesh() const { return result_.mesh; }
    // With a scene: what reading each converted object met, in their order.
    const std::vector<ObjectReport>& sceneObjects() const { return sceneObjects_; }
    const ReadReport& readReport() const { return result_.report; }

private:
    void checkKind(std::int32_t kind);
    CodeRequest codeRequest() const;
    bool convertChosenObjects(TextSource& source, SourceSink& sink, SourceSink* header);
    bool reportOutcome();
    void prepareOutput();
    void fail();

    Messages messages_;
    std::string inputPath_;
    std::string outputPath_;
    std::optional<OutputKind> kind_;
    WriterOptions writerOptions_;
    bool refuseEmpty_ = false;
    PlacementRequest placement_;
    OutputFile::Existing existing_ = OutputFile::Existing::Keep;
    FileDescriptor inputFile_;
    std::optional<OutputFile> output_; // made once the output has a name
    std::optional<OutputFile> header_; // made with the output when a header is asked for
    std::string headerPath_;
    bool failed_ = false;
    bool converted_ = false;
    ConversionResult result_;
    SceneChoice scene_;
    bool keepScene_ = false;
    std::vector<ObjectReport> sceneObjects_;
};

} // namespace tessarin
