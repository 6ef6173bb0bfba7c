// The console dialogue: banner, the two prompts, the conversion, the closing key wait.
#include "app/dialogue.h"

namespace tessarin {

int runDialogue(std::string_view /*edition*/) { return 0; }

} // namespace tessarin
