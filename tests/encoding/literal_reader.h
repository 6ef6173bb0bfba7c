// Reads the string literals of generated code back into bytes, as a compiler reads them: what
// the tests of the byte encoding check the generated text with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessarin::test {

// The bytes of the contents of one string literal (between its quotes), or nothing when it holds
// anything a byte encoding must not write: a character outside printable ASCII, an escape other
// than \", \\, \? and octal, or "??".
std::optional<std::string> decodeLiteral(std::string_view contents);

} // namespace tessarin::test
