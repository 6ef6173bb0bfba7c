// The console dialogue: banner, the two prompts, the conversion, the closing key wait.
#pragma once

#include <string_view>

namespace tessarin {

// Runs the whole dialogue once; edition is the number shown in the first banner line.
int runDialogue(std::string_view edition);

} // namespace tessarin
