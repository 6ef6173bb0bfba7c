// One wrapped unit behind the host's seam: the host calls its drawing function as a program
// that links the unit would. Compiled, like the unit, with the warning flags a user would choose.
#include "tests/gl/fragment.h"

void drawMesh();

namespace tessarin {

void drawFragment() {
    ::drawMesh();
}

} // namespace tessarin
