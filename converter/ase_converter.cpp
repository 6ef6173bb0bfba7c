// The file shell of one input: checks, names, opening, the products and their publishing, and
// the message lines.
#include "converter/ase_converter.h"

#include "converter/input_file.h"
#include "converter/output_identity.h"
#include "converter/pipeline.h"
#include "converter/run_messages.h"
#include "mesh/drawn_colours.h"
#include "mesh/mesh_join.h"
#include "preview/png_writer.h"
#include "preview/preview_renderer.h"
#include "writer/page_writer.h"

#include <cstdio>
#include <utility>

namespace tessarin {
namespace {

// The dot and the three letters after it.
constexpr std::size_t kEndingLength = 4;

// Maps a raw number to an enumerator by listing the known values instead of casting, so a number
// outside the list becomes nullopt and never an OutputKind that no switch handles.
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

// The name a page's title gives the input: its last part, without the folders.
std::string_view fileNameOf(std::string_view path) {
#ifdef _WIN32
    // The colon counts as a separator too, so "C:cup.ase" gives "cup.ase".
    return path.substr(path.find_last_of("/\\:") + 1);
#else
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
    // "models/cup.ase" finds 6 and starts at 7. The result is a view into path, which has to
    // outlive it.
    return path.substr(path.find_last_of('/') + 1);
#endif
}

// The picture is square: one size from the plan serves as both width and height.
PreviewOptions previewOptionsOf(const Plan& plan) {
    PreviewOptions options;
    options.viewWidth = plan.products.pictureSize;
    options.viewHeight = plan.products.pictureSize;
    options.splitVertices = plan.emit.splitsVertices();
    return options;
}

} // namespace

// Only these plain letters count: no other case folding, no locale.
bool hasAseEnding(std::string_view name) {
    // The subtraction below is unsigned and would wrap for a shorter name, making substr throw.
    if (name.size() < kEndingLength) {
        return false;
    }
    const std::string_view ending = name.substr(name.size() - kEndingLength);
    return ending[0] == '.' && (ending[1] == 'a' || ending[1] == 'A') &&
           (ending[2] == 's' || ending[2] == 'S') && (ending[3] == 'e' || ending[3] == 'E');
}

// The ending is checked first, so a name without it is never opened. Both failures are reported
// here; the caller only has to test isOpen() on the result.
FileDescriptor openAseInput(const std::string& name, const Messages& messages) {
    if (!hasAseEnding(name)) {
        messages.wrongExtension(name);
        return {};
    }
    FileDescriptor input = openInputFile(name);
    if (!input.isOpen()) {
        // errno has to be read before any other call can overwrite it.
        messages.cannotOpen(name, errno);
    }
    return input;
}

Plan dialoguePlan(std::string input, OutputKind kind) {
    Plan plan;
    plan.inputs.push_back(std::move(input));
    plan.emit.kind = kind;
    plan.process.refuseEmpty = false;
    return plan;
}

// The name is cut at its first NUL; without one, find gives npos and the whole name stays. An
// unknown kind is reported at once, but VertexArray stands in for it so that start() still has a
// complete plan from which to name the output and look for an existing one.
AseConverter::AseConverter(std::string_view name, std::int32_t kind, std::FILE* messages)
    : messages_(messages), voice_{messages, MessageDetail::Classic, false},
      inputPath_(name.substr(0, name.find('\0'))) {
    const std::optional<OutputKind> outputKind = outputKindOf(kind);
    plan_ = dialoguePlan(inputPath_, outputKind.value_or(OutputKind::VertexArray));
    if (!outputKind) {
        // Kept apart from failed_ because start() still runs its checks for such a request and
        // needs to know that it must stop before preparing the outputs.
        kindValid_ = false;
        messages_.wrongKind();
        failed_ = true;
    }
    start();
}

AseConverter::AseConverter(std::string_view name, Plan plan, const ShellVoice& voice)
    : messages_(voice.messages, voice.detail), voice_(voice), plan_(std::move(plan)),
      inputPath_(name.substr(0, name.find('\0'))) {
    start();
}

// The order matters: the ending, the output names, opening the input, and only then preparing the
// outputs. A wrong ending or an input that cannot be opened therefore returns before prepare() is
// reached. Each failure leaves failed_ set, which makes convert() and publish() refuse.
void AseConverter::start() {
    if (!hasAseEnding(inputPath_)) {
        messages_.wrongExtension(inputPath_);
        failed_ = true;
        return;
    }
    const ProductPlan& products = plan_.products;
    if (products.code) {
        // A path given in the plan wins; an empty one means that the name is derived from the
        // input's.
        outputPath_ = products.codePath;
        if (outputPath_.empty()) {
            outputPath_ = codeOutputBeside(inputPath_);
        }
    }
    const OutputFile::Existing existing =
        plan_.run.force ? OutputFile::Existing::Replace : OutputFile::Existing::Keep;
    // The header path is passed on only together with the code, whatever the plan holds for it.
    outputs_.name({outputPath_, products.code ? products.headerPath : std::string(),
                   products.picturePath, products.pagePath},
                  existing);
    inputFile_ = openInputFile(inputPath_);
    if (!inputFile_.isOpen()) {
        messages_.cannotOpen(inputPath_, errno);
        failed_ = true;
        return;
    }
    if (!kindValid_) {
        // A refused request creates nothing, but an output that is already there is still
        // reported, as a valid request with this name would find it. Looking without creating
        // cannot race with anything: nothing is made on the strength of what it sees.
        if (existing == OutputFile::Existing::Keep && outputs_.code()->nameTaken()) {
            messages_.alreadyExists(outputs_.code()->displayName());
        }
        // The constructor has already set failed_ for this case.
        return;
    }
    if (!outputs_.prepare(messages_)) {
        failed_ = true;
    }
}

// publish() is reached only after convert() has succeeded with every product.
bool AseConverter::run() {
    return convert() && publish();
}

// Works once per object: the pipeline writes code and header, the outcome is reported, then the
// picture and the page are made from the selection kept in result_. Nothing is published here.
bool AseConverter::convert() {
    if (failed_ || converted_) {
        return false;
    }
    // Set before the work starts, so a second call is refused even when the first one failed.
    converted_ = true;
    OutputFile* const code = outputs_.code();
    if (code != nullptr && code->toStandardOutput()) {
        // Whatever the program put into the stream before comes first.
        std::fflush(stdout);
    }
    TextSource source(inputFile_.get());
    // Optional because a sink exists only for a product that was asked for; a null pointer tells
    // the pipeline to go without it.
    std::optional<SourceSink> codeSink;
    std::optional<SourceSink> headerSink;
    if (code != nullptr) {
        codeSink.emplace(code->descriptor());
    }
    if (outputs_.header() != nullptr) {
        headerSink.emplace(outputs_.header()->descriptor());
    }
    result_ = runPipeline(source, plan_, codeSink ? &*codeSink : nullptr,
                          headerSink ? &*headerSink : nullptr);
    // Reported before the warnings, so an error line precedes them; the result is held back
    // because a failed conversion may still have warnings about the file it read.
    const bool converted = reportOutcome();
    // The warnings are about what a read file holds.
    if (voice_.warnings && result_.outcome != Outcome::ReadFailed && !result_.choiceFailed()) {
        printReadWarnings(inputPath_, result_, plan_, messages_);
    }
    if (!converted) {
        return false;
    }
    if (voice_.warnings) {
        printNormalsNote(inputPath_, result_, messages_);
        printSlowCompileWarning(inputPath_, result_, plan_, messages_);
    }
    return makePicture() && makePage();
}

// Returns true when no picture is wanted, so convert() goes on to the page.
bool AseConverter::makePicture() {
    if (!plan_.products.picture()) {
        return true;
    }
    const Selection& selection = result_.selection;
    Mesh joined;
    // A single object is drawn from its own mesh; any other number is joined first. The joined
    // mesh is declared outside the branch because drawn refers to it until the rendering is done.
    if (selection.objects.size() != 1) {
        joined = joinedMesh(selection, plan_.emit.kind, plan_.emit.splitsVertices());
    }
    const Mesh& drawn = selection.objects.size() == 1 ? selection.objects.front().mesh : joined;
    if (voice_.warnings) {
        printPreviewFacts(inputPath_, drawn, plan_, messages_);
    }
    // In the colours the code draws.
    const std::vector<CornerColour> colours =
        selectionCornerColours(selection, colourRuleOf(plan_, selection));
    PreviewOptions options = previewOptionsOf(plan_);
    options.cornerColours = colours;
    const std::vector<std::uint8_t> png = encodePng(renderPreview(drawn, plan_.emit.kind, options));
    return outputs_.writePicture(png, messages_);
}

bool AseConverter::makePage() {
    OutputFile* const page = outputs_.page();
    if (page == nullptr) {
        return true;
    }
    if (page->toStandardOutput()) {
        // Whatever the program put into the stream before comes first.
        std::fflush(stdout);
    }
    // These objects, like the animation below, are locals that have to live until writePage()
    // returns.
    const std::vector<DrawnObject> objects = drawnObjectsOf(result_.selection);
    PageForm form{codeFormOf(plan_, result_.selection, result_.threads), fileNameOf(inputPath_),
                  result_.selection.classic()};
    const std::optional<UnitAnimation> animation = unitAnimationOf(result_.selection);
    if (animation) {
        // The form holds only a pointer to the animation.
        form.code.animation = &*animation;
    }
    SourceSink sink(page->descriptor());
    writePage(objects, form, sink);
    // The result of finish() decides whether the page counts as written. On failure all outputs
    // are discarded, not just the page.
    if (!sink.finish()) {
        const int error = sink.writeError();
        discard();
        messages_.cannotWrite(page->displayName(), error);
        return false;
    }
    return true;
}

// Returns true for Converted alone. Every failure discards the outputs first and then prints its
// one message.
bool AseConverter::reportOutcome() {
    switch (result_.outcome) {
    case Outcome::Converted:
        return true;
    case Outcome::ReadFailed:
        // Gone before the message appears, so whoever reads it finds nothing under the name.
        discard();
        messages_.cannotRead(inputPath_, result_.systemError);
        return false;
    case Outcome::WriteFailed: {
        discard();
        // Any failed product other than the header is put down to the code. The file is asked for
        // its name after discard(), so the output objects must outlast that call.
        const OutputFile* failedFile =
            result_.failedProduct == Product::Header ? outputs_.header() : outputs_.code();
        messages_.cannotWrite(failedFile->displayName(), result_.systemError);
        return false;
    }
    case Outcome::NoMesh:
        discard();
        messages_.holdsNoMesh(inputPath_);
        return false;
    case Outcome::NotPrepared:
        discard();
        messages_.line("Error: " + inputPath_ + ": " + result_.passProblem);
        return false;
    // The three share one branch because choiceProblem already carries the text that tells them
    // apart.
    case Outcome::NoObjects:
    case Outcome::NoSuchObject:
    case Outcome::SeveralNamed:
        discard();
        messages_.line("Error: " + inputPath_ + ": " + result_.choiceProblem);
        return false;
    }
    // Reached only by a value outside the cases above, which counts as a failure.
    return false;
}

// Refuses before convert() has run and after a pipeline outcome other than Converted, so calling
// it out of order publishes nothing.
bool AseConverter::publish() {
    if (failed_ || !converted_ || result_.outcome != Outcome::Converted) {
        return false;
    }
    return outputs_.publish(messages_);
}

void AseConverter::discard() {
    outputs_.discard();
}

} // namespace tessarin
