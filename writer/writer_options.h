// How a layout is written beyond its kind: a fragment or a complete source file, and the forms
// of its numbers and vertices.
#pragma once

#include <string>

namespace tessarin {

// The variations every writer takes. The default is the classic fragment, byte for byte.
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
    // With wrapName, one object of a scene unit: empty for a unit of its own. Otherwise the
    // unit's start (comment, includes, declaration) is the scene's, written before; the arrays
    // are declared in the namespace of this name, which closes before void wrapName() and is
    // used by it, so the arrays of several objects can stand in one unit.
    std::string sceneArraysScope;
    // Writes the mesh's vertex colours when it has them: glColor3f per corner in the display
    // list, a colour array bound with glColorPointer in the array layouts (split vertices keyed
    // by colour too). The classic reading never gives a mesh colours.
    bool vertexColors = false;

    bool wrapped() const { return !wrapName.empty(); }
};

} // namespace tessarin
