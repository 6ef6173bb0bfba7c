// Small meshes and helpers shared by the layout tests.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {

using LayoutWriter = void (*)(const Mesh&, SourceSink&);
using CornerList = std::vector<CornerNormals>;

// The whole text a writer produces for mesh, line ends as stored (CR LF).
inline std::string render(LayoutWriter write, const Mesh& mesh) {
    std::string text;
    SourceSink sink(text);
    write(mesh, sink);
    sink.finish();
    return text;
}

using OptionsWriter = void (*)(const Mesh&, SourceSink&, const WriterOptions&);

// The whole text a writer produces for mesh with options.
inline std::string renderWith(OptionsWriter write, const Mesh& mesh, const WriterOptions& options) {
    std::string text;
    SourceSink sink(text);
    write(mesh, sink, options);
    sink.finish();
    return text;
}

// The lines, each followed by a stored line end.
inline std::string linesOf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The one-face mesh of the worked examples, as it stands after axis conversion: corners 0, 1, 2,
// smoothing group 1, every corner normal (0, 1, 0), and a texture face 0, 1, 2.
inline Mesh oneFaceMesh() {
    Mesh mesh;
    mesh.numFaces = 1;
    mesh.numVertices = 3;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0.5F, -1}};
    mesh.faces = {{0, 1, 2, 1}};
    mesh.faceNormals = {{0, 1, 0}};
    mesh.cornerNormals = CornerList{{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
    mesh.numTexFaces = 1;
    mesh.numTexVertices = 3;
    mesh.texVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.texFaces = {{0, 1, 2}};
    return mesh;
}

inline void removeNormals(Mesh& mesh) {
    mesh.faceNormals.reset();
    mesh.cornerNormals.reset();
}

inline void removeTexture(Mesh& mesh) {
    mesh.texVertices.reset();
    mesh.texFaces.reset();
}

} // namespace tessarin::test
