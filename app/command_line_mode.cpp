// The non-interactive mode: one conversion per input file named on the command line.
#include "app/command_line_mode.h"

#include "app/command_line.h"
#include "app/run_outputs.h"
#include "converter/ase_converter.h"
#include "converter/object_listing.h"
#include "converter/pipeline.h"
#include "reader/stored_text.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {
namespace {

// Turns argv into an exit status. runCommandLine has makePlan parse the arguments into one plan,
// then answers help or version from text held here, lists objects, or works out the output names
// and converts. Faults of the command line itself, including clashing output names, end the run
// before an input is opened. After that, a failing input is recorded in a flag and the loop moves
// on to the next one, so one bad file lowers the status without stopping the rest. Results asked
// for on standard output are checked for write errors before success is returned.
constexpr int kAllConverted = 0;
// Also returned when the help, the version or the listing can't be written to standard output,
// even if every input was read.
constexpr int kSomeFailed = 1;
// Returned from two places, a problem found by makePlan and a clash found among the planned
// outputs; in both, no conversion has started.
constexpr int kUsageError = 2;

// Stands in when argv gives no usable name. --version prints this name even when the program was
// started under another one, while the usage line and the error messages use the name it was
// started by.
constexpr std::string_view kDefaultProgramName = "tessarin";

// The help, after "Usage: NAME". Every option here is also in the manual page, tessarin.1.
constexpr std::string_view kHelpBody = R"( [options] FILE.ase...
Turns the mesh in each ASE file into C++ source whose OpenGL calls draw it.
Started without arguments, it asks for one file and the kind in a dialogue.

What to convert (the whole file's mesh unless an object is chosen):
      --list         print each file's objects, one line each: name, identifier,
                     counts, normals, vertex colours, material, wireframe
                     colour; converts nothing and takes no other option
      --object NAME  convert only the object whose node name is NAME, or the
                     N-th object for #N; repeated, the objects form a scene
      --all          convert every object: each in its own block, or with
                     --wrap NAME a function NAME_<identifier> for each, NAME()
                     drawing them all, the table of the objects and the box
                     of the scene

How to process it (on every path: the file's mesh, --object, --all):
      --center       move the selection so that its bounding box is centred on
                     the origin (after the Z-up to Y-up turn), in every kind;
                     chosen objects keep their places relative to each other
      --fit SIZE     centre it and scale it uniformly to fit a cube of side SIZE;
                     with --wrap, the unit ends with constants of the box and of
                     the offset and scale applied
      --allow-empty  convert a selection without faces to draw (an empty file, a
                     header alone, an object without faces) instead of refusing it
      --normals MODE which normals each object is drawn with; MODE is one of
                       file    as the file gives them (the default of the
                               file's mesh)
                       world   the file's, turned by the rotation of the
                               object's node (*NODE_TM)
                       flat    each face's own normal at its corners
                       smooth  built from the smoothing groups
                       auto    per object: world where the normals agree
                               with their faces once turned, smooth where
                               there are none, else file (the default with
                               --object and --all)
                     every kind and target draws them, the picture too
      --world-normals
                     the same as --normals world
      --uv-transform with --object or --all: apply the tiling, offset and
                     angle of each object's diffuse map to its texture
                     coordinates
      --materials    with --object or --all (the default with --all): each
                     object drawn in its material's diffuse colour (glColor4f,
                     alpha 1 - transparency; vertex colours win; without a
                     material its wireframe colour, or white), its faces
                     grouped by sub-material; a --wrap unit also holds the
                     material's constants. One --object needs --wrap for it
      --no-materials with --all: leave the materials out

What code to write:
  -k, --kind KIND    the code to write; KIND is one of
                       1 or display-list  glBegin, one call per corner, glEnd
                       2 or vertex-array  one array element per corner and
                                          glDrawArrays (the default)
                       3 or indexed       an index array, per-vertex arrays
                                          and glDrawElements
      --wrap NAME    write a complete source file instead of a fragment: the
                     GL header included, the arrays as static constants, and
                     a function void NAME() that draws the mesh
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
      --merge        with gl33, gles3 or data and --all or several --object:
                     one vertex array of one layout and one index array for
                     every object, each object a range of them
      --split        with --kind indexed: one vertex for each combination of
                     file vertex, normal and texture vertex the corners use,
                     so hard edges and texture seams draw as in kind 2
      --float        legacy arrays of GLfloat bound as GL_FLOAT instead of
                     double, every number written as the shortest float literal
      --flip-v       texture coordinates as (u, 1 - v), for a texture origin
                     at the top left
      --encoding ENC with --wrap: how the arrays hold their numbers; ENC is
                       text   number literals (the default)
                       bytes  the exact bytes of the values in string
                              literals, which big meshes compile from in
                              seconds instead of minutes; kinds 2 and 3
      --optimize[=overdraw]
                     with kind 3: each object's triangles reordered for the
                     GPU's vertex cache (=overdraw: then to draw front faces
                     first) and its vertices numbered in first use, each
                     material group on its own: the same triangles, fewer
                     vertex shader runs; the legacy target needs --split.
                     Needs a build with meshoptimizer
      --quantize     with --target gl33, gles3 or data: vertices packed into
                     16-bit positions in the object's box (the scene's with
                     --merge), octahedral normals, 16-bit texture
                     coordinates and 8-bit colours (16 bytes a vertex with
                     all but colours), which the unit's shader pair or
                     decode_vertex() turns back into floats
      --lf           end the lines of the code with LF instead of CR LF
      --animation    with --object or --all and --wrap NAME: the unit also
                     holds every node of the file and its tracks, the node
                     and object matrices at a time in seconds
                     (NAME_node_world, NAME_object_transform) and
                     NAME_draw_at(seconds) drawing each object posed; gl33
                     and gles3 take NAME_draw_at(seconds, location) and
                     write each matrix to the shader pair's mat4
                     tessarin_model; data units hold node_world and
                     object_transform in namespace NAME. Takes no --center
                     or --fit. With --html PAGE (no --wrap needed) the page
                     plays the poses on a time slider

Which files to make (published together: all of them or none):
  -o, --output FILE  write the code of the one input to FILE;
                     - writes it to standard output
      --header FILE.h
                     with --wrap: the declarations go into the new header
                     FILE.h, which the code includes
      --preview PNG  draw the selection as the code of KIND does, in its
                     colours, into the new picture PNG (- for standard
                     output): a front and a three-quarter view side by side.
                     Takes one input, and writes no code unless -o or --wrap
                     asks for the code too
      --preview-size PIXELS
                     the width and height of each view, 1 to 4096 (default 512)
      --html PAGE    make the new viewer page PAGE (- for standard output): one
                     HTML file, with nothing to fetch, that draws the selection
                     in WebGL 2 as the code of KIND draws it, to turn, zoom and
                     move with the mouse, with a toggle for each object, the
                     wireframe and the normals. Takes one input, and writes no
                     code unless -o or --wrap asks for the code too
      --force        replace an existing output (the code, the header, the
                     picture, the page) once the new one is complete, in one
                     step; without it an existing file is never touched

How to run:
  -j, --jobs N       read and write with N threads, 1 to 256; 1 is the
                     single-threaded path (default: one a core, up to 8, and
                     one for an input below 4 MiB); the code is the same for
                     every N
  -h, --help         show this help and end
  -V, --version      show the edition and end

Each output is named like its input with the ending .cpp, beside it. An
existing file is never overwritten; an output that cannot be written completely
is removed. When the code, its header, the picture of --preview or the page of
--html cannot be made, none of them is kept. An option is applied wherever it is given or
refused. Messages go to standard error. Exit status: 0 when every file was
converted, 1 when any was not, 2 when the command line is wrong.
)";

// Writes by length, so the view needs no terminating null. The flush puts the line out at once,
// even on a buffered stream.
void putLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Reduces argv[0] to its last path component, for use in the messages and the usage line. The
// steps only narrow a view into argv's own characters; the copy is made at the return.
std::string programNameOf(std::span<const char* const> argv) {
    // An empty argv and a null argv[0] are both possible, and building a string_view from a null
    // pointer is undefined, so both are tested before the conversion and become an empty path.
    std::string_view path = argv.empty() || argv[0] == nullptr ? "" : argv[0];
#ifdef _WIN32
    // C:\tools\tessarin.exe is "tessarin", as a Windows user types it.
    path = path.substr(path.find_last_of("/\\:") + 1);
    // Written in lower case because the comparison below lowers only the characters of the path,
    // not these.
    constexpr std::string_view kProgramEnding = ".exe";
    // The path must be strictly longer than the ending, which keeps the iterator arithmetic inside
    // the view and leaves a file named just ".exe" with its name. Setting bit 0x20 turns 'E'
    // (0x45) into 'e' (0x65) and leaves '.' (0x2E) as it is, so "tessarin.EXE" matches too.
    if (path.size() > kProgramEnding.size() &&
        std::equal(kProgramEnding.begin(), kProgramEnding.end(),
                   path.end() - static_cast<std::ptrdiff_t>(kProgramEnding.size()),
                   [](char wanted, char given) { return wanted == (given | 0x20); })) {
        // Only shortens the view; the characters in argv are not changed.
        path.remove_suffix(kProgramEnding.size());
    }
#else
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    // For "/usr/bin/tessarin" the last slash is at 8 and the name starts at 9. A path that ends in
    // a slash gives an empty view, which substr allows and the return below handles.
    path = path.substr(path.find_last_of('/') + 1);
#endif
    // The result owns its characters, so it can be joined into messages without regard to argv's
    // lifetime.
    return path.empty() ? std::string(kDefaultProgramName) : std::string(path);
}

// Help and version go to standard output; a failure to write them (a full disk, a closed
// stream) is an error, not a quiet success.
int printToStandardOutput(std::string_view programName, const std::string& text) {
    // The count written is not looked at here, because a failed write also sets the stream's error
    // flag, which is tested next.
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Both tests are needed: buffered text may fail only when it is flushed, while a write that
    // failed earlier can leave nothing for the flush to do and shows only in ferror.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // Goes to standard error because standard output is the stream that has just failed.
        putLine(stderr,
                std::string(programName) + ": couldn't write " + std::string(kStandardOutputWords));
        return kSomeFailed;
    }
    return kAllConverted;
}

// --list: every object of each input, one line each, on standard output.
int listObjects(const Plan& plan) {
    // One reporter on standard error serves all the inputs, which keeps the listing on standard
    // output free of messages.
    const Messages messages(stderr);
    // Cleared by any input that can't be opened or read, and never set again, so a later success
    // can't hide an earlier failure.
    bool allListed = true;
    for (const std::string& input : plan.inputs) {
        const FileDescriptor file = openAseInput(input, messages);
        // Nothing is printed in this branch; messages was handed to openAseInput with the name.
        if (!file.isOpen()) {
            allListed = false;
            continue;
        }
        // Uses the descriptor that file holds, so file is declared first and, being destroyed in
        // reverse order, outlives source and scene. The thread count below is taken from the bytes
        // remaining before StoredText is built from this source.
        TextSource source(file.get());
        // The default threads of a conversion of this input (--list takes no --jobs).
        const int threads = conversionThreads(0, source.remainingInputBytes());
        const StoredText scene(source);
        // Folds two failures into one empty optional: a failed read, for which objectListing is
        // not called at all, and a listing that objectListing itself could not give.
        const std::optional<std::vector<std::string>> lines =
            scene.readFailed() ? std::nullopt : objectListing(scene, threads);
        // Tests for a missing listing, not an empty one: a listing with no lines prints nothing
        // and still counts as success.
        if (!lines) {
            messages.cannotRead(input);
            allListed = false;
            continue;
        }
        // Each line starts with the input's name, so the objects of several files can be told
        // apart: an object of m.ase is shown as "m.ase ", then its own line. The text is put
        // together first and handed to the stream in one write.
        for (const std::string& line : *lines) {
            std::string shown = input;
            shown += ' ';
            shown += line;
            shown += '\n';
            std::fwrite(shown.data(), 1, shown.size(), stdout);
        }
    }
    // One check after all the inputs is enough, since the stream's error flag stays set once a
    // write in the loops has failed. This failure is reported even when every input was listed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        messages.cannotWrite(kStandardOutputWords);
        return kSomeFailed;
    }
    return allListed ? kAllConverted : kSomeFailed;
}

// Converts each input as the plan says; messages and warnings go to standard error. Every
// product of an input is made before its input is read, so a name that is taken fails the
// request before any work, and all of them are published only once all are complete. An input
// whose output an earlier input wrote fails before any work, so the earlier code stays (m.ase and
// m.ASE both make m.cpp).
int convertAll(const Plan& plan, const std::vector<InputOutputs>& run) {
    // Shared by the converters of all inputs, so their messages go to the same stream with the
    // same level of detail.
    const ShellVoice voice{stderr, MessageDetail::WithReasons, true};
    bool allConverted = true;
    // Holds only the outputs of inputs that were converted successfully in this run, in the order
    // they were done.
    WrittenOutputs written;
    for (const InputOutputs& planned : run) {
        // The output pointer doubles as the "found" flag, and earlier.input is followed only once
        // it is set. If m.ase was converted, m.ASE is refused here; if m.ase failed, its outputs
        // were never added and m.ASE gets its turn.
        if (const WrittenOutputs::Earlier earlier = written.findWritten(planned); earlier.output) {
            Messages(stderr).writtenEarlier(planned.input, earlier.output->path, *earlier.input);
            allConverted = false;
            continue;
        }
        // A new converter for each input, so no converter state passes from one file to the next;
        // only written and allConverted do.
        AseConverter converter(planned.input, plan, voice);
        const bool converted = converter.run();
        // Added only after success: recording a failed input would make a later one with the same
        // output name be refused for code that was not written.
        if (converted) {
            written.add(planned);
        }
        // run() has already been called by now, so the && can't skip a conversion. Results of
        // true, false, true leave allConverted at true, false, false.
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

    // Worked out before parsing, because even the first possible error message begins with it.
    const std::string programName = programNameOf(argv);
    // Drops the program's path. With an empty argv the offset is 0, since adding 1 would step past
    // the end. The views point at argv's strings and copy nothing, so those strings must stay in
    // place while the views are used.
    const std::vector<std::string_view> arguments(argv.begin() + (argv.empty() ? 0 : 1),
                                                  argv.end());
    // Problems come back as a value, not as an exception, so the ok() test below is the one gate:
    // the plan is used only after it.
    const PlanOrProblem made = makePlan(arguments);
    if (!made.ok()) {
        // The problem is framed by the program's name in front and a pointer to --help behind, the
        // same form as the clash message further down.
        putLine(stderr, programName + ": " + made.problem + " (see '" + programName + " --help')");
        return kUsageError;
    }
    // Each action but Convert returns from inside the switch; Convert breaks out to the steps
    // below, so the output names are worked out only for a conversion.
    switch (made.plan.action) {
    case Plan::Action::ShowHelp:
        return printToStandardOutput(programName, "Usage: " + programName + std::string(kHelpBody));
    case Plan::Action::ShowVersion:
        return printToStandardOutput(programName, std::string(kDefaultProgramName) + " " +
                                                      std::string(edition) + "\n");
    case Plan::Action::List:
        return listObjects(made.plan);
    case Plan::Action::Convert:
        break;
    }
    // Found before anything is written, as the other faults of the command line are.
    const std::vector<InputOutputs> run = runOutputs(made.plan);
    // An empty string means no clash. A clash refuses the whole request with status 2, whereas an
    // output found already written in convertAll costs only that one input and gives status 1.
    if (const std::string clash = findOutputClash(run); !clash.empty()) {
        putLine(stderr, programName + ": " + clash + " (see '" + programName + " --help')");
        return kUsageError;
    }
    // Takes the same run that was just checked for clashes, so the outputs recorded during
    // conversion are the ones that were compared here.
    return convertAll(made.plan, run);
}

} // namespace tessarin
