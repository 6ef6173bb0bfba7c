// One generated fragment pasted into a function body, as a user of the generated code does.
// The build compiles a copy of this unit beside each fragment, as the function
// TESSARIN_FRAGMENT_FUNCTION that an OpenGL test host draws, with the warning flags a user would
// choose, not the project's own.
#include <GL/gl.h>

void TESSARIN_FRAGMENT_FUNCTION() {
#include TESSARIN_FRAGMENT
}
