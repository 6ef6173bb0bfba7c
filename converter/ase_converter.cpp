// The conversion job: checks the request, opens the input, creates the output, runs it.
#include "converter/ase_converter.h"

#include "converter/input_file.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/source_sink.h"
#include "writer/vertex_array_writer.h"

#include <unistd.h>

namespace tessarin {
namespace {

constexpr std::string_view kWrongKind = "Error: Wrong Type (only 1,2 or 3 allowed)";
constexpr std::string_view kWrongExtension = "Error: The file MUST have the ASE extension";
constexpr std::string_view kCannotOpen = "Error: couldn't open ";
constexpr std::string_view kExistsBefore = "Error: file ";
constexpr std::string_view kExistsAfter = " already exists";
constexpr std::string_view kCannotCreate = "Error: couldn't create ";
constexpr std::string_view kNoChanges = "No Changes will be done to ";
constexpr std::string_view kCannotWrite = "Error: couldn't write ";
constexpr std::string_view kCannotRead = "Error: couldn't read ";
// How messages name the output when it is standard output.
constexpr std::string_view kStandardOutputName = "standard output";

constexpr std::string_view kOutputEnding = ".cpp";
constexpr std::size_t kEndingLength = 4;

// The last four characters must be a full stop and the letters a, s, e, each letter in either
// case on its own. Only these plain letters count: no other case folding, no locale.
bool hasAseEnding(std::string_view name) {
    if (name.size() < kEndingLength) {
        return false;
    }
    const std::string_view ending = name.substr(name.size() - kEndingLength);
    return ending[0] == '.' && (ending[1] == 'a' || ending[1] == 'A') &&
           (ending[2] == 's' || ending[2] == 'S') && (ending[3] == 'e' || ending[3] == 'E');
}

std::optional<OutputKind> outputKindOf(std::int32_t kind) {
    switch (kind) {
    case static_cast<std::int32_t>(OutputKind::DisplayList):
        return OutputKind::DisplayList;
    case static_cast<std::int32_t>(OutputKind::VertexArray):
        return OutputKind::VertexArray;
    case static_cast<std::int32_t>(OutputKind::IndexedVertexArray):
        return OutputKind::IndexedVertexArray;
    default:
        return std::nullopt;
    }
}

ConverterOptions optionsWritingTo(std::FILE* messages) {
    ConverterOptions options;
    options.messages = messages;
    return options;
}

} // namespace

AseConverter::AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages)
    : AseConverter(name, kind, optionsWritingTo(messages)) {}

AseConverter::AseConverter(std::string_view name, std::int32_t kind,
                           const ConverterOptions& options)
    : messages_(options.messages), inputPath_(name.substr(0, name.find('\0'))),
      toStandardOutput_(options.toStandardOutput), writerOptions_(options.writer) {
    checkKind(kind);
    if (!hasAseEnding(inputPath_)) {
        fail(kWrongExtension);
        return;
    }
    if (!toStandardOutput_) {
        outputPath_ = options.outputPath;
        if (outputPath_.empty()) {
            outputPath_ = inputPath_.substr(0, inputPath_.size() - kEndingLength);
            outputPath_ += kOutputEnding;
        }
    }

    inputFile_ = openInputFile(inputPath_);
    if (!inputFile_.isOpen()) {
        fail(std::string(kCannotOpen) + inputPath_);
        return;
    }
    if (!toStandardOutput_) {
        openOutput();
    }
}

void AseConverter::openOutput() {
    if (!kind_) {
        // A refused request creates nothing, but an output that is already there is still
        // reported, as a valid request with this name would find it. Looking without creating
        // cannot race with anything: nothing is opened on the strength of what it sees.
        if (OutputFile::nameExists(outputPath_)) {
            reportExistingOutput();
        }
        return;
    }
    createOutput();
}

AseConverter::~AseConverter() {
    // Only reached with the output still open when run() was never called: the file is then
    // complete as it stands (empty), so a close failure has nothing left to lose.
    outputFile_.close();
    inputFile_.close();
}

bool AseConverter::run() {
    if (failed_ || ran_) {
        return false;
    }
    ran_ = true;
    if (!readMesh()) {
        // Code from part of the input would claim to be the whole model.
        outputFile_.removeCreated();
        printLine(std::string(kCannotRead) + inputPath_);
        return false;
    }
    return toStandardOutput_ ? writeToStandardOutput() : writeToOutputFile();
}

bool AseConverter::writeToOutputFile() {
    bool written = false;
    {
        SourceSink writer(outputFile_.descriptor());
        writeCode(writer);
        written = writer.finish();
    }
    const bool closed = outputFile_.close();
    if (written && closed) {
        return true;
    }
    // Gone before the message appears, so whoever reads the message finds no partial file.
    outputFile_.removeCreated();
    printLine(std::string(kCannotWrite) + outputPath_);
    return false;
}

void AseConverter::checkKind(std::int32_t kind) {
    kind_ = outputKindOf(kind);
    if (!kind_) {
        fail(kWrongKind);
    }
}

void AseConverter::createOutput() {
    switch (outputFile_.create(outputPath_)) {
    case OutputFile::Creation::Created:
        return;
    case OutputFile::Creation::AlreadyExists:
        reportExistingOutput();
        return;
    case OutputFile::Creation::Failed:
        fail(std::string(kCannotCreate) + outputPath_);
        printLine(std::string(kNoChanges) + outputPath_);
        return;
    }
}

void AseConverter::reportExistingOutput() {
    fail(std::string(kExistsBefore) + outputPath_ + std::string(kExistsAfter));
    printLine(std::string(kNoChanges) + outputPath_);
}

void AseConverter::fail(std::string_view message) {
    failed_ = true;
    printLine(message);
}

void AseConverter::printLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), messages_);
    std::fputc('\n', messages_);
    std::fflush(messages_);
}

bool AseConverter::writeToStandardOutput() {
    // Whatever the program put into the stream before comes first.
    std::fflush(stdout);
    SourceSink writer(STDOUT_FILENO);
    writeCode(writer);
    if (writer.finish()) {
        return true;
    }
    printLine(std::string(kCannotWrite) + std::string(kStandardOutputName));
    return false;
}

// False when the input could not be read to its end.
bool AseConverter::readMesh() {
    TextSource source(inputFile_.get());
    tessarin::readMesh(source, mesh_, readReport_);
    return !readReport_.readFailed;
}

void AseConverter::writeCode(SourceSink& writer) {
    switch (*kind_) {
    case OutputKind::DisplayList:
        writeDisplayList(writer);
        return;
    case OutputKind::VertexArray:
        writeVertexArrays(writer);
        return;
    case OutputKind::IndexedVertexArray:
        writeIndexedArrays(writer);
        return;
    }
}

void AseConverter::writeDisplayList(SourceSink& writer) {
    tessarin::writeDisplayList(mesh_, writer, writerOptions_);
}

void AseConverter::writeVertexArrays(SourceSink& writer) {
    tessarin::writeVertexArrays(mesh_, writer, writerOptions_);
}

void AseConverter::writeIndexedArrays(SourceSink& writer) {
    tessarin::writeIndexedArrays(mesh_, writer, writerOptions_);
}

} // namespace tessarin
