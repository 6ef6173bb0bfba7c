// The selection as the viewer page draws it: each object's triangles as the code of the chosen
// kind draws them, in shared vertices and indices, in groups of one colour.
#pragma once

#include "writer/code_form.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessarin {

// A run of triangles drawn in one colour: indexCount indices from firstIndex, of which the last
// inwardCount belong to triangles whose normals all point against their winding (drawn tinted
// as back faces from either side).
struct PageGroup {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t inwardCount = 0;
    // Red, green and blue from 0 to 1, where the vertices carry no colour of their own.
    std::array<float, 3> colour{1.0F, 1.0F, 1.0F};
};

struct PageObject {
    std::string_view name; // the file's node name; empty for the classic mesh
    // The vertices the file lists for it, and the triangles its code draws.
    std::int64_t fileVertices = 0;
    std::int64_t triangles = 0;
    // Three floats a vertex each. Positions in the page's frame (PageScene); normals of unit
    // length or zero (lit by the ambient term alone), empty where the code sends none, so that
    // every corner is lit by OpenGL's one current normal; colours from 0 to 1, empty where each
    // group's colour draws.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> colours;
    std::vector<std::uint32_t> indices; // three a triangle
    std::vector<PageGroup> groups;

    std::size_t vertexCount() const { return positions.size() / 3; }
};

// Every object of the selection, in order. Positions stand in the page's frame: the selection's
// box (of the corners of the triangles drawn, after the axis turn and the passes) moved to the
// origin and scaled so that the sphere around it has radius 1, which keeps the page's matrices
// well within float range whatever the model's coordinates.
struct PageScene {
    std::vector<PageObject> objects;
    // The box in the output's coordinates; none when no triangle is drawn.
    std::optional<std::array<std::array<double, 3>, 2>> box;
    std::array<double, 3> centre{};
    double scale = 1.0; // page units per model unit

    std::int64_t fileVertices() const;
    std::int64_t triangles() const;
};

// The triangles of each object as the code of the form draws them, and as the preview draws
// them: the corners the kind's arrays reach (an index outside reads the origin), the normals the
// kind sends (SentNormals; built normals go to every corner), the vertex colours where the code
// writes them, else each material group's colour (white without a material). A triangle with a
// corner that is not finite is left out, as the preview leaves it. Equal corners share one
// vertex. Never reads outside an array.
PageScene buildPageScene(std::span<const DrawnObject> objects, const CodeForm& form);

} // namespace tessarin
