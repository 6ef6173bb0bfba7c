// The command line of the non-interactive mode: its options and input files, checked.
#pragma once

#include "converter/output_file.h"
#include "mesh/mesh.h"
#include "mesh/placement.h"
#include "writer/writer_options.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// The kind written when no --kind is given: the one that draws every corner with exactly the
// normal and texture coordinate the file gives it, for meshes of any size.
inline constexpr OutputKind kDefaultKind = OutputKind::VertexArray;

// The side in pixels of each of the preview's two views when no --preview-size is given.
inline constexpr int kDefaultPreviewSize = 512;

// The most threads -j may ask for.
inline constexpr int kMaxJobs = 256;

struct CommandLine {
    enum class Action { Convert, ShowHelp, ShowVersion, Refuse };

    Action action = Action::Convert;
    OutputKind kind = kDefaultKind;
    // Empty: each output beside its input. kStandardOutputName: standard output. Otherwise the
    // file the one input is converted into.
    std::string output;
    WriterOptions writer;
    std::vector<std::string> inputs;
    // Empty: no header. Otherwise the file --header names for the unit's declarations.
    std::string header;
    // Empty: no preview. kStandardOutputName: the PNG goes to standard output. Otherwise the
    // file it is created as.
    std::string preview;
    // The width and height of each preview view, within 1 to kMaxPreviewViewSize.
    int previewSize = kDefaultPreviewSize;
    // Convert a file without faces to draw as the dialogue does, instead of refusing it.
    bool allowEmpty = false;
    // Replace existing outputs (code and picture) instead of refusing to touch them.
    bool force = false;
    // --center and --fit SIZE.
    PlacementRequest placement;
    // With Refuse: what is wrong, as one line without the program's name.
    std::string problem;
    // --list: print each input's objects instead of converting.
    bool listObjects = false;
    // --object NAME (repeatable, in order) and --all: the objects of a scene to convert.
    std::vector<std::string> objects;
    bool allObjects = false;
    // --world-normals: each chosen object's normals turned by its node's rotation.
    bool worldNormals = false;
    // --materials and --no-materials as given; materials() says what counts.
    bool materialsAsked = false;
    bool noMaterialsAsked = false;
    // --uv-transform: each chosen object's texture coordinates placed as its diffuse map says.
    bool uvTransform = false;

    bool previews() const { return !preview.empty(); }
    // Materials are written on --materials, and by default with --all.
    bool materials() const { return materialsAsked || (allObjects && !noMaterialsAsked); }
    bool choosesObjects() const { return allObjects || !objects.empty(); }
    // A preview alone makes only the picture; an option about the code asks for the code too.
    bool writesCode() const { return !previews() || !output.empty() || writer.wrapped(); }
};

// Parses the arguments that follow the program's name. Options and files may come in any
// order; "--" ends the options, and "-" is a file name. An option's value follows it as the
// next argument, or joined: "--kind=3", "-k3". The last of a repeated option counts (--object adds
// one more). --help and
// --version act as soon as they are met. --preview takes one input, and --preview-size needs
// --preview. Never throws.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

} // namespace tessarin
