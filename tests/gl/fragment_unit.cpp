// One generated fragment pasted into a function body, as a user of the generated code does.
// This unit is compiled with the warning flags a user would choose, not the project's own.
#include "tests/gl/fragment.h"

#include <GL/gl.h>

namespace tessarin {

void drawFragment() {
#include TESSARIN_FRAGMENT
}

} // namespace tessarin
