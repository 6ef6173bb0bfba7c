// How a layout is written beyond its kind: a fragment or a complete source file, and the forms
// of its numbers and vertices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessarin {

// The API the generated code is written for. Legacy is the fixed-function OpenGL of the three
// layouts; Gl33 and Gles3 a unit of buffers and a vertex array object for an OpenGL 3.3 core or
// OpenGL ES 3.0 context; Data plain arrays for any renderer, without GL.
enum class Target { Legacy, Gl33, Gles3, Data };

// How a unit holds the numbers of its arrays. Text writes them as number literals; Bytes as the
// exact bytes of their values in string literals, which compilers read far faster, copied or
// uploaded from there when the unit first draws.
enum class Encoding { Text, Bytes };

// How many threads format the long runs of a layout, and how many elements each range holds.
// One thread is the single-threaded path: the runs are written straight into the sink.
struct TextJobs {
    // 0: the conversion chooses from the cores and the input's size (one thread for a small
    // input); a writer given 0 takes one.
    int threads = 0;
    // 0: chosen from the element's typical size, so a range's text is a few hundred KiB.
    std::int64_t elementsPerRange = 0;

    bool parallel() const { return threads > 1; }
};

// The user's choices of how the code is written. The default is the classic fragment, byte for
// byte. What belongs to one object (its scope, colours, material) travels with the object, and
// what processing did (the placement) with the selection.
struct WriterOptions {
    // Empty: a fragment to paste into a function body. Otherwise a complete translation unit
    // that includes the GL header, holds the arrays as static constants at namespace scope and
    // defines void wrapName() to draw the mesh. The name must pass checkFunctionName().
    std::string wrapName;
    // The indexed layout only: one output vertex per distinct corner (file vertex, corner
    // normal, texture vertex) instead of one per file vertex, so every corner keeps its own
    // normal and texture coordinate. The other layouts have one element per corner already.
    bool splitVertices = false;
    // Arrays of GLfloat bound as GL_FLOAT instead of double, and every number, the calls of the
    // display list included, as the shortest float literal that reads back to the same float.
    bool floatNumbers = false;
    // Texture coordinates written as (u, 1 - v), for a texture origin at the top left.
    bool flipV = false;
    // Lines ended by LF alone instead of CR LF, in every file of the code.
    bool lfLineEnds = false;
    // The API written for; every target but Legacy needs wrapName.
    Target target = Target::Legacy;
    // Empty: the declarations of a unit stand in the unit. Otherwise the name the unit includes
    // them by, as written into a separate header.
    std::string headerName;
    // With wrapName: how the arrays' numbers are written.
    Encoding encoding = Encoding::Text;
    // A buffer target's scene unit joins every object into one vertex array of one layout and
    // one index array, each object a range of them (--merge).
    bool mergeBuffers = false;
    // Threads for the long arrays and face lists; the text is the same for every choice.
    TextJobs jobs;

    bool wrapped() const { return !wrapName.empty(); }
    bool byteArrays() const { return wrapped() && encoding == Encoding::Bytes; }
};

struct ObjectMaterial;
class SplitVertices;

// One object's layout as the composing writer hands it to the layout of its kind: the user's
// choices, wrapName being the object's own function, and what travels with the object.
struct LayoutOptions : WriterOptions {
    // Empty for a unit of its own. Otherwise the object is one of a scene unit whose start
    // (comment, includes, declarations) is written before: its arrays are declared in the
    // namespace of this name, which closes before void wrapName() and is used by it.
    std::string sceneArraysScope;
    // Writes the mesh's vertex colours when it has them: glColor3f per corner in the display
    // list, a colour array bound with glColorPointer in the array layouts (split vertices keyed
    // by colour too). The classic reading never gives a mesh colours.
    bool vertexColors = false;
    // The object's material groups, or null: its faces are drawn group by group, each group
    // after glColor4f of its colour unless the vertex colours are written, which win.
    const ObjectMaterial* material = nullptr;
    // The split vertices already numbered for this mesh (by the index order), or null. Taken
    // where it numbers the mesh's faces as the layout would (same faces, same colour keying).
    const SplitVertices* splitNumbering = nullptr;

    LayoutOptions() = default;
    explicit LayoutOptions(const WriterOptions& writer) : WriterOptions(writer) {}
};

} // namespace tessarin
