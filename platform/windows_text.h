// Windows only: names are UTF-8 inside the program and UTF-16 at the system calls, and the
// system's error codes are reported as the errno values the messages explain.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// The UTF-16 form of UTF-8 text; bytes that are not UTF-8 become U+FFFD, so such a name
// matches no file rather than another file.
std::wstring widened(std::string_view utf8);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string narrowed(std::wstring_view utf16);

// The errno value closest to a Windows error code (GetLastError()).
int errnoFromSystemError(unsigned long systemError);

// Sets errno from GetLastError() and returns it.
int takeSystemError();

} // namespace tessarin
