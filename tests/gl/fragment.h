// The seam between the test host and one generated fragment compiled into a function body.
#pragma once

namespace tessarin {

// Runs the generated code once: the OpenGL calls it holds, in its own order.
void drawFragment();

} // namespace tessarin
