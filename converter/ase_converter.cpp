// The conversion request and its files: checks, names, opening, making and publishing the
// output, and the message lines.
#include "converter/ase_converter.h"

#include "converter/input_file.h"
#include "converter/output_identity.h"

#include <cstdio>

namespace tessarin {
namespace {

constexpr std::size_t kEndingLength = 4;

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

// Only these plain letters count: no other case folding, no locale.
bool hasAseEnding(std::string_view name) {
    if (name.size() < kEndingLength) {
        return false;
    }
    const std::string_view ending = name.substr(name.size() - kEndingLength);
    return ending[0] == '.' && (ending[1] == 'a' || ending[1] == 'A') &&
           (ending[2] == 's' || ending[2] == 'S') && (ending[3] == 'e' || ending[3] == 'E');
}

FileDescriptor openAseInput(const std::string& name, const Messages& messages) {
    if (!hasAseEnding(name)) {
        messages.wrongExtension(name);
        return {};
    }
    FileDescriptor input = openInputFile(name);
    if (!input.isOpen()) {
        messages.cannotOpen(name, errno);
    }
    return input;
}

AseConverter::AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages)
    : AseConverter(name, kind, optionsWritingTo(messages)) {}

AseConverter::AseConverter(std::string_view name, std::int32_t kind,
                           const ConverterOptions& options)
    : messages_(options.messages, options.messageDetail),
      inputPath_(name.substr(0, name.find('\0'))), writerOptions_(options.writer),
      refuseEmpty_(options.refuseEmpty), placement_(options.placement),
      existing_(options.replaceExisting ? OutputFile::Existing::Replace
                                        : OutputFile::Existing::Keep),
      headerPath_(options.headerPath), scene_(options.scene), keepScene_(options.keepScene) {
    checkKind(kind);
    if (!hasAseEnding(inputPath_)) {
        messages_.wrongExtension(inputPath_);
        fail();
        return;
    }
    outputPath_ = options.outputPath;
    if (outputPath_.empty()) {
        outputPath_ = codeOutputBeside(inputPath_);
    }
    output_.emplace(outputPath_, OutputFile::Staging::Best, existing_);

    inputFile_ = openInputFile(inputPath_);
    if (!inputFile_.isOpen()) {
        messages_.cannotOpen(inputPath_, errno);
        fail();
        return;
    }
    prepareOutput();
}

void AseConverter::checkKind(std::int32_t kind) {
    kind_ = outputKindOf(kind);
    if (!kind_) {
        messages_.wrongKind();
        fail();
    }
}

void AseConverter::prepareOutput() {
    if (!kind_) {
        // A refused request creates nothing, but an output that is already there is still
        // reported, as a valid request with this name would find it. Looking without creating
        // cannot race with anything: nothing is made on the strength of what it sees.
        if (existing_ == OutputFile::Existing::Keep && output_->nameTaken()) {
            messages_.alreadyExists(output_->displayName());
        }
        return;
    }
    if (!output_->report(output_->prepare(), messages_)) {
        fail();
        return;
    }
    if (!headerPath_.empty()) {
        header_.emplace(headerPath_, OutputFile::Staging::Best, existing_);
        if (!header_->report(header_->prepare(), messages_)) {
            output_->discard();
            fail();
        }
    }
}

void AseConverter::fail() {
    failed_ = true;
}

bool AseConverter::run() {
    return convert() && publish();
}

bool AseConverter::convert() {
    if (failed_ || converted_) {
        return false;
    }
    converted_ = true;
    if (output_->toStandardOutput()) {
        // Whatever the program put into the stream before comes first.
        std::fflush(stdout);
    }
    TextSource source(inputFile_.get());
    SourceSink sink(output_->descriptor());
    std::optional<SourceSink> headerSink;
    if (header_) {
        headerSink.emplace(header_->descriptor());
    }
    if (scene_.chosen()) {
        return convertChosenObjects(source, sink, headerSink ? &*headerSink : nullptr);
    }
    result_ = tessarin::convert(source, codeRequest(), sink, headerSink ? &*headerSink : nullptr);
    return reportOutcome();
}

CodeRequest AseConverter::codeRequest() const {
    return CodeRequest{*kind_, writerOptions_, refuseEmpty_, placement_};
}

bool AseConverter::convertChosenObjects(TextSource& source, SourceSink& sink, SourceSink* header) {
    SceneConversionResult scene =
        convertScene(source, scene_, codeRequest(), sink, keepScene_, header);
    result_.outcome = scene.outcome;
    result_.headerFailed = scene.headerFailed;
    result_.systemError = scene.systemError;
    result_.mesh = std::move(scene.scene);
    result_.report.readFailed = scene.outcome == ConversionOutcome::ReadFailed;
    sceneObjects_ = std::move(scene.objects);
    if (!scene.choiceProblem.empty()) {
        output_->discard();
        messages_.line("Error: " + inputPath_ + ": " + scene.choiceProblem);
        result_.outcome = ConversionOutcome::ReadFailed;
        failed_ = true;
        return false;
    }
    return reportOutcome();
}

bool AseConverter::reportOutcome() {
    switch (result_.outcome) {
    case ConversionOutcome::Converted:
        return true;
    case ConversionOutcome::ReadFailed:
        // Gone before the message appears, so whoever reads it finds nothing under the name.
        discard();
        messages_.cannotRead(inputPath_, result_.systemError);
        return false;
    case ConversionOutcome::WriteFailed:
        discard();
        messages_.cannotWrite(result_.headerFailed && header_ ? header_->displayName()
                                                              : output_->displayName(),
                              result_.systemError);
        return false;
    case ConversionOutcome::NoMesh:
        discard();
        messages_.holdsNoMesh(inputPath_);
        return false;
    }
    return false;
}

bool AseConverter::publish() {
    if (failed_ || !converted_ || result_.outcome != ConversionOutcome::Converted) {
        return false;
    }
    if (!output_->report(output_->publish(), messages_)) {
        discard();
        return false;
    }
    if (header_ && !header_->report(header_->publish(), messages_)) {
        discard();
        return false;
    }
    return true;
}

void AseConverter::discard() {
    if (output_) {
        output_->discard();
    }
    if (header_) {
        header_->discard();
    }
}

} // namespace tessarin
