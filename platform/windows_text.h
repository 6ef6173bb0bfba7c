// Windows only: names are UTF-8 inside the program and UTF-16 at the system calls, the system's
// error codes are reported as the errno values the messages explain, and files opened by the
// system are read and written through C runtime descriptors.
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

// A C runtime descriptor in binary mode that owns handle (a HANDLE) and closes it with itself;
// -1, with the handle closed and errno EMFILE, when the runtime has no descriptor left. flags:
// the descriptor's _O_RDONLY or _O_WRONLY.
int descriptorOwning(void* handle, int flags);

} // namespace tessarin
