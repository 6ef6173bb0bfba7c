// The non-interactive mode: one conversion per input file named on the command line.
#include "app/command_line_mode.h"

#include "app/command_line.h"
#include "app/conversion_warnings.h"
#include "app/run_outputs.h"
#include "converter/ase_converter.h"
#include "converter/message_text.h"
#include "preview/png_writer.h"
#include "preview/preview_renderer.h"

#include "mesh/bounding_box.h"
#include "mesh/mesh_lookup.h"
#include "mesh/sent_normals.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessarin {
namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kDefaultProgramName = "tessarin";

// The help, after "Usage: NAME". Every option here is also in the manual page, tessarin.1.
constexpr std::string_view kHelpBody = R"( [options] FILE.ase...
Turns the mesh in each ASE file into C++ source whose OpenGL calls draw it.
Started without arguments, it asks for one file and the kind in a dialogue.

Options:
  -k, --kind KIND    the code to write; KIND is one of
                       1 or display-list  glBegin, one call per corner, glEnd
                       2 or vertex-array  one array element per corner and
                                          glDrawArrays (the default)
                       3 or indexed       an index array, per-vertex arrays
                                          and glDrawElements
  -o, --output FILE  write the code of the one input to FILE;
                     - writes it to standard output
      --wrap NAME    write a complete source file instead of a fragment: the
                     GL header included, the arrays as static constants, and
                     a function void NAME() that draws the mesh
      --split        with --kind indexed: one vertex for each combination of
                     file vertex, normal and texture vertex the corners use,
                     so hard edges and texture seams draw as in kind 2
      --float        arrays of GLfloat bound as GL_FLOAT instead of double,
                     every number written as the shortest float literal
      --flip-v       texture coordinates as (u, 1 - v), for a texture origin
                     at the top left
      --target API   the API the code is written for; API is one of
                       legacy  fixed-function OpenGL, as the kinds above
                               describe (the default)
                       gl33    OpenGL 3.3 core: an interleaved vertex buffer,
                               an index buffer with kind 3, a vertex array
                               object, void NAME() and void NAME_release(),
                               and a minimal shader pair
                       gles3   the same for OpenGL ES 3.0 (WebGL 2)
                       data    no GL: the interleaved vertices, the indices,
                               counts, offsets, stride and box in namespace
                               NAME, for any renderer
                     every target but legacy needs --wrap NAME and takes kind
                     2 or 3; their kind 3 keeps seams as --split does
      --header FILE.h
                     with --wrap: the declarations go into the new header
                     FILE.h, which the code includes; both files or neither
      --encoding ENC with --wrap: how the arrays hold their numbers; ENC is
                       text   number literals (the default)
                       bytes  the exact bytes of the values in string
                              literals, which big meshes compile from in
                              seconds instead of minutes; kinds 2 and 3
      --preview PNG  draw the mesh as the code of KIND does into the new picture
                     PNG (- for standard output): a front and a three-quarter
                     view side by side. Takes one input, and writes no code
                     unless -o or --wrap asks for the code as well
      --preview-size PIXELS
                     the width and height of each view, 1 to 4096 (default 512)
      --allow-empty  convert a file without faces to draw (an empty file, a
                     header alone) instead of refusing it
      --lf           end the lines of the code with LF instead of CR LF
      --center       move the mesh so that its bounding box is centred on the
                     origin (after the Z-up to Y-up turn), in every kind
      --fit SIZE     centre it and scale it uniformly to fit a cube of side SIZE;
                     with --wrap, the unit ends with constants of the box and of
                     the offset and scale applied
      --force        replace an existing output (the code, the picture) once the
                     new one is complete, in one step; without it an existing
                     file is never touched
      --list         print each file's objects, one line each: name, counts,
                     normals, vertex colours, material; converts nothing
      --object NAME  convert only the object whose node name is NAME, or the
                     N-th object for #N; repeated, the objects form a scene
      --all          convert every object: each in its own block, or with
                     --wrap NAME a function NAME_<object> for each and NAME()
                     drawing them all
      --world-normals
                     with --object or --all: turn each object's normals by the
                     rotation of its node (*NODE_TM), for files whose normals
                     are in object space
      --materials    with --object or --all (the default with --all): each
                     object drawn in its material's diffuse colour (glColor4f,
                     alpha 1 - transparency; vertex colours win), its faces
                     grouped by sub-material; a --wrap unit also holds the
                     material's constants. One --object needs --wrap for it
      --no-materials with --all: leave the materials out
      --uv-transform with --object or --all: apply the tiling, offset and
                     angle of each object's diffuse map to its texture
                     coordinates
  -j, --jobs N       read and write with N threads, 1 to 256; 1 is the
                     single-threaded path (default: one a core, up to 8, and
                     one for an input below 4 MiB); the code is the same for
                     every N
  -h, --help         show this help and end
  -V, --version      show the edition and end

Each output is named like its input with the ending .cpp, beside it. An
existing file is never overwritten; an output that cannot be written completely
is removed. When the code or the picture of a --preview cannot be made, neither
file is kept. Messages go to standard error. Exit status: 0 when every file was
converted, 1 when any was not, 2 when the command line is wrong.
)";

void putLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

std::string programNameOf(std::span<const char* const> argv) {
    std::string_view path = argv.empty() || argv[0] == nullptr ? "" : argv[0];
#ifdef _WIN32
    // C:\tools\tessarin.exe is "tessarin", as a Windows user types it.
    path = path.substr(path.find_last_of("/\\:") + 1);
    constexpr std::string_view kProgramEnding = ".exe";
    if (path.size() > kProgramEnding.size() &&
        std::equal(kProgramEnding.begin(), kProgramEnding.end(),
                   path.end() - static_cast<std::ptrdiff_t>(kProgramEnding.size()),
                   [](char wanted, char given) { return wanted == (given | 0x20); })) {
        path.remove_suffix(kProgramEnding.size());
    }
#else
    path = path.substr(path.find_last_of('/') + 1);
#endif
    return path.empty() ? std::string(kDefaultProgramName) : std::string(path);
}

// Help and version go to standard output; a failure to write them (a full disk, a closed
// stream) is an error, not a quiet success.
int printToStandardOutput(std::string_view programName, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        putLine(stderr,
                std::string(programName) + ": couldn't write " + std::string(kStandardOutputWords));
        return kSomeFailed;
    }
    return kAllConverted;
}

ConverterOptions converterOptionsFor(const CommandLine& commandLine) {
    ConverterOptions options;
    options.messages = stderr;
    options.writer = commandLine.writer;
    options.outputPath = commandLine.output;
    options.refuseEmpty = !commandLine.allowEmpty;
    options.messageDetail = MessageDetail::WithReasons;
    options.replaceExisting = commandLine.force;
    options.placement = commandLine.placement;
    options.headerPath = commandLine.header;
    options.scene =
        SceneChoice{commandLine.objects, commandLine.allObjects, commandLine.worldNormals,
                    commandLine.materials(), commandLine.uvTransform};
    options.keepScene = commandLine.previews();
    return options;
}

OutputFile::Existing existingFor(const CommandLine& commandLine) {
    return commandLine.force ? OutputFile::Existing::Replace : OutputFile::Existing::Keep;
}

PreviewOptions previewOptionsFor(const CommandLine& commandLine) {
    PreviewOptions options;
    options.viewWidth = commandLine.previewSize;
    options.viewHeight = commandLine.previewSize;
    options.splitVertices = commandLine.writer.splitVertices;
    return options;
}

void printWarnings(const std::string& input, const ReadReport& report,
                   const CommandLine& commandLine, const Messages& messages) {
    const bool perVertexArraysEndAtCount =
        commandLine.kind == OutputKind::IndexedVertexArray && !commandLine.writer.splitVertices;
    for (const std::string& line : conversionWarnings(input, report, perVertexArraysEndAtCount)) {
        messages.line(line);
    }
}

std::string numberText(float value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

// What the preview's user needs beside the picture, on standard error: that a file without
// normals is lit by one normal (so the picture is flat, as OpenGL draws it), and the box the
// mesh fills after the axis turn, to place a camera by.
void printPreviewFacts(const std::string& input, const Mesh& mesh, const CommandLine& commandLine,
                       const Messages& messages) {
    if (mesh.hasFaces() && sentNormals(mesh, commandLine.kind, commandLine.writer.splitVertices) ==
                               SentNormals::None) {
        messages.line("Note: " + input +
                      " has no normals; the code sends none, so OpenGL lights every corner with "
                      "one current normal and the picture is flat, as the code draws it");
    }
    const BoundingBox box = boundingBoxOf(mesh);
    if (box.empty) {
        return;
    }
    messages.line("Bounding box of " + input + " after the axis turn: x " +
                  numberText(box.minimum.x) + " to " + numberText(box.maximum.x) + ", y " +
                  numberText(box.minimum.y) + " to " + numberText(box.maximum.y) + ", z " +
                  numberText(box.minimum.z) + " to " + numberText(box.maximum.z));
}

// The parts one after another, as one string.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// The warnings of each object of a scene, named "FILE object 'NAME'", and the blocks whose
// closing brace is missing.
void printSceneWarnings(const std::string& input, const std::vector<ObjectReport>& objects,
                        const CommandLine& commandLine, const Messages& messages) {
    for (const ObjectReport& object : objects) {
        const std::string name = joined({input, " object '", printableText(object.name), "'"});
        if (!object.closed) {
            messages.line(joined({"Warning: ", name,
                                  " has no closing brace; its block ends where the next object "
                                  "starts or at the end of the file"}));
        }
        if (object.normalsInObjectSpace) {
            messages.line(joined({"Warning: ", name,
                                  ": most face normals point against the winding but agree once "
                                  "turned by the node's rotation; --world-normals turns them"}));
        }
        if (object.missingMaterial) {
            messages.line(joined({"Warning: ", name, " refers to material ",
                                  materialNumberText(*object.missingMaterial),
                                  ", which the material list does not hold"}));
        }
        if (object.faceCount == 0) {
            messages.line(joined({"Warning: ", name, " holds no face to draw"}));
        }
        printWarnings(name, object.report, commandLine, messages);
    }
    // Objects of one name, each counted once however often it was chosen.
    std::map<std::string, std::set<std::size_t>> uses;
    for (const ObjectReport& object : objects) {
        uses[object.name].insert(object.position);
    }
    for (const auto& [name, positions] : uses) {
        const std::size_t count = positions.size();
        if (count > 1) {
            messages.line(
                joined({"Warning: ", input, " holds ", std::to_string(count), " objects named '",
                        printableText(name), "'; --object '#N' chooses one of them"}));
        }
    }
}

// --list: every object of each input, one line each, on standard output.
int listObjects(const CommandLine& commandLine) {
    const Messages messages(stderr);
    bool allListed = true;
    for (const std::string& input : commandLine.inputs) {
        const FileDescriptor file = openAseInput(input, messages);
        if (!file.isOpen()) {
            allListed = false;
            continue;
        }
        TextSource source(file.get());
        const StoredText scene(source);
        const std::optional<std::vector<std::string>> lines =
            scene.readFailed() ? std::nullopt : objectListing(scene);
        if (!lines) {
            messages.cannotRead(input);
            allListed = false;
            continue;
        }
        for (const std::string& line : *lines) {
            const std::string shown = joined({input, " ", line, "\n"});
            std::fwrite(shown.data(), 1, shown.size(), stdout);
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        messages.cannotWrite(kStandardOutputWords);
        return kSomeFailed;
    }
    return allListed ? kAllConverted : kSomeFailed;
}

// Encodes the picture of the mesh as PNG and writes it whole into the unpublished picture file;
// false, reported, when not every byte reached it (the file is dropped then).
bool writePicture(OutputFile& picture, const Mesh& mesh, const CommandLine& commandLine,
                  const Messages& messages) {
    const std::vector<std::uint8_t> png =
        encodePng(renderPreview(mesh, commandLine.kind, previewOptionsFor(commandLine)));
    if (picture.toStandardOutput()) {
        // Whatever the program put into the stream before comes first.
        std::fflush(stdout);
    }
    if (png.empty() || !picture.writeAll(png.data(), png.size())) {
        const int error = picture.lastError();
        picture.discard();
        messages.cannotWrite(picture.displayName(), error);
        return false;
    }
    return true;
}

// --preview alone of a scene's chosen objects, joined into one picture.
bool previewObjects(const std::string& input, TextSource& source, OutputFile& picture,
                    const CommandLine& commandLine, const Messages& messages) {
    const SceneConversionResult read = readChosenObjects(
        source, SceneChoice{commandLine.objects, commandLine.allObjects, commandLine.worldNormals});
    if (read.outcome == ConversionOutcome::ReadFailed) {
        picture.discard();
        messages.cannotRead(input, read.systemError);
        return false;
    }
    if (!read.choiceProblem.empty()) {
        picture.discard();
        messages.line("Error: " + input + ": " + read.choiceProblem);
        return false;
    }
    printSceneWarnings(input, read.objects, commandLine, messages);
    return writePicture(picture, read.scene, commandLine, messages) &&
           picture.report(picture.publish(), messages);
}

// --preview alone: the input is read through the core and drawn; no code is written.
bool previewOnly(const std::string& input, const CommandLine& commandLine,
                 const Messages& messages) {
    const FileDescriptor file = openAseInput(input, messages);
    if (!file.isOpen()) {
        return false;
    }
    OutputFile picture(commandLine.preview, OutputFile::Staging::Best, existingFor(commandLine));
    if (!picture.report(picture.prepare(), messages)) {
        return false;
    }
    TextSource source(file.get());
    if (commandLine.choosesObjects()) {
        return previewObjects(input, source, picture, commandLine, messages);
    }
    const ReadResult read = readInput(source, commandLine.placement);
    if (read.report.readFailed) {
        picture.discard();
        messages.cannotRead(input, source.readError());
        return false;
    }
    printWarnings(input, read.report, commandLine, messages);
    if (!commandLine.allowEmpty && !read.mesh.hasFaces()) {
        picture.discard();
        messages.holdsNoMesh(input);
        return false;
    }
    printPreviewFacts(input, read.mesh, commandLine, messages);
    return writePicture(picture, read.mesh, commandLine, messages) &&
           picture.report(picture.publish(), messages);
}

// Immediate-mode code of a big mesh is one call per corner, which compilers take minutes and
// gigabytes over; the arrays of kinds 2 and 3, as bytes above all, compile in seconds.
constexpr std::int64_t kSlowCompileFaces = 20000;
constexpr std::string_view kSlowCompile =
    " faces: immediate-mode code (-k 1) of that size compiles very slowly; -k 2 or 3 with --wrap "
    "NAME and --encoding bytes compiles in seconds";

void warnOfSlowCompile(const std::string& input, const AseConverter& converter,
                       const CommandLine& commandLine, const Messages& messages) {
    if (commandLine.kind != OutputKind::DisplayList) {
        return;
    }
    std::int64_t faces = 0;
    if (commandLine.choosesObjects()) {
        for (const ObjectReport& object : converter.sceneObjects()) {
            faces += object.faceCount;
        }
    } else {
        faces = elementCount(converter.mesh().numFaces);
    }
    if (faces > kSlowCompileFaces) {
        messages.line(joined({"Warning: ", input, " has ", std::to_string(faces), kSlowCompile}));
    }
}

// Converts one input, and draws its preview when asked; messages and warnings go to standard
// error. True when everything asked for was made. The picture file is made before the input is
// read, so a name that is taken fails the request before any work; both files are published
// only once both are complete, and when one of them cannot be, neither is kept, so the same
// command can be run again once the fault is mended.
bool convert(const std::string& input, const CommandLine& commandLine) {
    const Messages messages(stderr, MessageDetail::WithReasons);
    if (!commandLine.writesCode()) {
        return previewOnly(input, commandLine, messages);
    }
    AseConverter converter(input, static_cast<std::int32_t>(commandLine.kind),
                           converterOptionsFor(commandLine));
    // A request refused before reading is reported by the converter.
    if (converter.failed()) {
        return false;
    }
    std::optional<OutputFile> picture;
    if (commandLine.previews()) {
        picture.emplace(commandLine.preview, OutputFile::Staging::Best, existingFor(commandLine));
        if (!picture->report(picture->prepare(), messages)) {
            converter.discard();
            return false;
        }
    }
    const bool converted = converter.convert();
    // An input that could not be read is reported by the converter; the warnings are about
    // what a read file holds.
    if (commandLine.choosesObjects()) {
        printSceneWarnings(input, converter.sceneObjects(), commandLine, messages);
    } else if (!converter.readReport().readFailed) {
        printWarnings(input, converter.readReport(), commandLine, messages);
    }
    if (!converted) {
        return false;
    }
    warnOfSlowCompile(input, converter, commandLine, messages);
    if (picture) {
        printPreviewFacts(input, converter.mesh(), commandLine, messages);
    }
    if (picture && !writePicture(*picture, converter.mesh(), commandLine, messages)) {
        converter.discard();
        return false;
    }
    if (!converter.publish()) {
        return false;
    }
    if (picture && !picture->report(picture->publish(), messages)) {
        converter.discard();
        return false;
    }
    return true;
}

// Each input in turn; one whose output an earlier input wrote fails before any work, so the
// earlier code stays (m.ase and m.ASE both make m.cpp).
int convertAll(const CommandLine& commandLine, const std::vector<InputOutputs>& run) {
    bool allConverted = true;
    WrittenOutputs written;
    for (const InputOutputs& planned : run) {
        if (const WrittenOutputs::Earlier earlier = written.findWritten(planned); earlier.output) {
            Messages(stderr).writtenEarlier(planned.input, earlier.output->path, *earlier.input);
            allConverted = false;
            continue;
        }
        const bool converted = convert(planned.input, commandLine);
        if (converted) {
            written.add(planned);
        }
        allConverted = converted && allConverted;
    }
    return allConverted ? kAllConverted : kSomeFailed;
}

} // namespace

int runCommandLine(std::string_view edition, std::span<const char* const> argv) {
    // A file size limit then makes the write fail, which is reported, instead of killing the
    // program and leaving a partial output file behind.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    const std::string programName = programNameOf(argv);
    const std::vector<std::string_view> arguments(argv.begin() + (argv.empty() ? 0 : 1),
                                                  argv.end());
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        return printToStandardOutput(programName, "Usage: " + programName + std::string(kHelpBody));
    case CommandLine::Action::ShowVersion:
        return printToStandardOutput(programName, std::string(kDefaultProgramName) + " " +
                                                      std::string(edition) + "\n");
    case CommandLine::Action::Refuse:
        putLine(stderr,
                programName + ": " + commandLine.problem + " (see '" + programName + " --help')");
        return kUsageError;
    case CommandLine::Action::Convert:
        break;
    }
    if (commandLine.listObjects) {
        return listObjects(commandLine);
    }
    // Found before anything is written, as the other faults of the command line are.
    const std::vector<InputOutputs> run = runOutputs(commandLine);
    if (const std::string clash = findOutputClash(run); !clash.empty()) {
        putLine(stderr, programName + ": " + clash + " (see '" + programName + " --help')");
        return kUsageError;
    }
    return convertAll(commandLine, run);
}

} // namespace tessarin
