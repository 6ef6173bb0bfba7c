// Text from a file made fit for a message line: nothing in it can act on the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarin {

// The text with every byte or character that a terminal may take as a control shown as '?', as
// the generated comments show them: the C0 controls and DEL, the C1 controls U+0080 to U+009F
// in UTF-8, and each byte that is not part of well-formed UTF-8 (which an 8-bit terminal could
// take as a C1 control). Printable ASCII and well-formed UTF-8 otherwise stay as they are.
std::string printableText(std::string_view text);

// A material number for a message: "#N" as the file gives it, or "number out of range" for
// one beyond what 64 bits hold (saturated by the reading).
std::string materialNumberText(std::int64_t reference);

} // namespace tessarin
