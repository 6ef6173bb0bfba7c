// The colour every corner of a selection is drawn in, as its code draws it: vertex colours where
// the code writes them, else the colour of the object's material group (its material's, its
// wireframe colour or white), else none set at all. One rule for every picture of the selection
// (the preview, and pages drawn from the same selection).
#pragma once

#include "mesh/selection.h"

#include <cstdint>
#include <vector>

namespace tessarin {

// A colour as the code sets it: red, green, blue and alpha, 0 to 1 (values beyond as the file
// gives them).
struct CornerColour {
    float red = 1.0F;
    float green = 1.0F;
    float blue = 1.0F;
    float alpha = 1.0F;
};

// How the code colours the selection: whether it writes the objects' vertex colours (every
// scene object's code does, but one object's alone without a unit, which is the classic code of
// its text), and whether it is of the indexed kind and asked to split its vertices: an indexed
// mesh whose vertices are not split (see indexedSplitsVertices) sends one colour a vertex, that
// of the vertex's first use, rather than one a corner.
struct ColourRule {
    bool vertexColours = false;
    bool indexed = false;
    bool splitVertices = false;
};

// The vertex colour of a corner: the colour vertex its colour face names, zero where a list
// holds no entry; alpha 1.
CornerColour vertexColourOf(const Mesh& mesh, std::int64_t face, int corner);

// Three colours per face the object draws (the faces of its face list, up to its face count, in
// their order after the passes). Empty when its code sets no colour.
std::vector<CornerColour> objectCornerColours(const SelectedObject& object, const ColourRule& rule);

// The same for every object, in the order joinedMesh joins their faces; an object whose code sets
// no colour is white. Empty when no object's code sets a colour.
std::vector<CornerColour> selectionCornerColours(const Selection& selection,
                                                 const ColourRule& rule);

} // namespace tessarin
