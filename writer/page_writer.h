// The viewer page (--html): one self-contained HTML file that draws the selection in WebGL 2,
// with its mesh data embedded, and controls to turn, zoom and move it, hide objects, and show
// the wireframe and the normals.
#pragma once

#include "writer/code_form.h"
#include "writer/source_sink.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace tessarin {

struct PageForm {
    // The code whose drawing the page shows: its kind, options and whether it is a scene; with
    // an animation, the page samples its poses for the time slider.
    CodeForm code;
    // What the page's title names: the input's file name, as the file gives its bytes.
    std::string_view title;
    // The one object is the file's mesh as the classic reading sees it, which has no node name.
    bool classicMesh = false;
};

// The binary data is embedded in base64 pieces of this many bytes each (the last one shorter),
// so that no piece makes a string near a browser's limit.
inline constexpr std::size_t kPageDataPieceBytes = std::size_t{12} << 20;

// Writes the page of the objects into the sink, with lines ended by LF whatever the code's
// option: the title and every object's name as HTML text (control bytes and bytes that are not
// UTF-8 as '?'), the counts of objects, vertices and triangles in its text, the scene's
// description as JSON, the vertices and indices (and the sampled poses of an animation, with a
// time slider) as little-endian binary in base64, the viewer's script and style. Nothing of it is
// fetched from elsewhere: the page works from file:// with no network. Reports nothing and does not
// finish the sink.
void writePage(std::span<const DrawnObject> objects, const PageForm& form, SourceSink& page);

} // namespace tessarin
