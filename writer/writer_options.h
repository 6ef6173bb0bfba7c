// How a layout is written beyond its kind: a fragment to paste, or a complete source file.
#pragma once

#include <string>

namespace tessarin {

// The variations every writer takes. The default is the classic fragment, byte for byte.
struct WriterOptions {
    // Empty: a fragment to paste into a function body. Otherwise a complete translation unit
    // that includes the GL header, holds the arrays as static constants at namespace scope and
    // defines void wrapName() to draw the mesh. The name must pass checkFunctionName().
    std::string wrapName;

    bool wrapped() const { return !wrapName.empty(); }
};

} // namespace tessarin
