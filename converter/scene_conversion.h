// The conversion of a scene's objects, in memory: the command line's --object and --all. Each
// object's mesh is read by the classic rules confined to its block, and the code is written
// object by object, so the memory the meshes take stays that of the largest one (a buffer
// target's unit, written once every chosen object is read, holds all their meshes).
#pragma once

#include "converter/conversion.h"
#include "reader/scene_reader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {

// The objects asked for: every one (all), or those named, in the order given. A name matches
// a node name exactly; "#N" (N decimal, from 1) is the N-th object whatever its name.
struct SceneChoice {
    std::vector<std::string> objects;
    bool all = false;
    // Each object's normals turned by its node's rotation (--world-normals).
    bool worldNormals = false;
    // Each object's material written with it (--materials): constants in a unit, its faces drawn
    // in groups of one colour each.
    bool materials = false;
    // Each object's texture coordinates placed as its material's diffuse map says (--uv-transform).
    bool uvTransform = false;

    bool chosen() const { return all || !objects.empty(); }
};

// What one object's reading met, for the warnings.
struct ObjectReport {
    std::string name;
    ReadReport report;
    bool closed = true; // its block's closing brace was found
    // Its *MATERIAL_REF when that names no entry of the material list.
    std::optional<std::int64_t> missingMaterial;
    // Most of its face normals point against the winding but agree once turned by its node's
    // rotation (told only when they were not turned).
    bool normalsInObjectSpace = false;
    std::size_t position = 0;   // in the file's objects, from 0
    std::int64_t faceCount = 0; // the faces its code draws
};

struct SceneConversionResult {
    ConversionOutcome outcome = ConversionOutcome::Converted;
    // Not empty when the choice names no object or several: what is wrong, in one line (the
    // sink is then given nothing).
    std::string choiceProblem;
    std::vector<ObjectReport> objects; // of the objects converted, in their order
    // With WriteFailed: true when the code was written whole and the header sink failed.
    bool headerFailed = false;
    // With ReadFailed or WriteFailed: the errno of the failure, or 0 when none is known.
    int systemError = 0;
    // With keepScene: every converted object's mesh joined into one, as the preview draws it.
    Mesh scene;
};

// The objects of the choice as indices into the reader's objects, or a problem line naming
// what is wrong and listing the objects.
struct ChosenObjects {
    std::vector<std::size_t> indices;
    std::string problem;
};
ChosenObjects chooseObjects(const SceneReader& scene, const SceneChoice& choice);

// Reads the input as a scene and writes the chosen objects' code: one object without --wrap
// exactly as the classic conversion of its text alone; several, each in a block of its own; with
// --wrap, a unit with a function per object and the scene's function. A buffer target (not
// Legacy) writes one unit of every chosen object, its declarations into header when not null.
// A choice that matches no object or several writes nothing.
SceneConversionResult convertScene(TextSource& source, const SceneChoice& choice,
                                   const CodeRequest& request, SourceSink& sink,
                                   bool keepScene = false, SourceSink* header = nullptr);

// The same reading without code: the chosen objects joined into result.scene, for a picture.
SceneConversionResult readChosenObjects(TextSource& source, const SceneChoice& choice);

// One line per object of the text, in file order: "#N 'NAME': F faces, V vertices, T texture
// vertices, normals yes|no, colours yes|no, material 'M'" (material none without
// *MATERIAL_REF, and "#R, not in the material list" when it names none). Names are shown with
// their control bytes as '?' (printableText).
std::vector<std::string> objectListing(std::string_view text);
// The same of a stored text; nullopt when reading it again failed.
std::optional<std::vector<std::string>> objectListing(const RawText& text);

// Joins a mesh to the end of another: its vertices, texture vertices after the earlier ones and
// its faces renumbered to them, so the joined mesh draws both in every kind.
void appendMesh(Mesh& into, const Mesh& part);

} // namespace tessarin
