// The seam between an OpenGL test host and the generated code linked into it: each drawing is
// one piece of generated code (a fragment pasted into a function body, or the function of a
// unit --wrap made), known to the host by the name its --draw option takes.
#pragma once

#include <span>
#include <string_view>

namespace tessarin::gl {

struct NamedDrawing {
    std::string_view name;
    void (*draw)(); // runs the generated code once: the OpenGL calls it holds, in its own order
};

// Every drawing linked into this host; the build writes this table with the host.
std::span<const NamedDrawing> hostDrawings();

} // namespace tessarin::gl
