// Windows only: UTF-8 and UTF-16 names, the system's error codes as errno values, and C runtime
// descriptors over system handles.
#include "platform/windows_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tessarin {
namespace {

// MultiByteToWideChar and WideCharToMultiByte take int lengths: longer text is no name anyway.
int lengthOf(std::size_t size) {
    // The quarter leaves room for growth: a UTF-16 unit takes at most 3 bytes in UTF-8, and 3 *
    // 536870911 still fits an int.
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX / 4));
}

} // namespace

std::wstring widened(std::string_view utf8) {
    // The system call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) {
        return {};
    }
    const int size = lengthOf(utf8.size());
    // Without an output buffer the call only measures. The explicit length means no terminator is
    // needed or counted, and flags 0 replace malformed bytes instead of failing.
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), needed);
    return wide;
}

std::string narrowed(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = lengthOf(utf16.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    // A failed conversion looks the same to the caller as empty input.
    if (needed <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), needed, nullptr, nullptr);
    return text;
}

int errnoFromSystemError(unsigned long systemError) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    // A file that another process holds open or locked is reported like a refused permission.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    default:
        // Every unlisted code lands here, even 0, so the result is never 0 and can't be taken for
        // success.
        return EIO;
    }
}

int takeSystemError() {
    // The system's code is per thread and later calls may replace it, so call this straight after
    // the failure.
    const int error = errnoFromSystemError(::GetLastError());
    errno = error;
    return error;
}

int descriptorOwning(void* handle, int flags) {
    // From success on, closing the descriptor closes the handle too, so the caller must not close
    // the handle itself.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        ::CloseHandle(handle);
        // Set after the cleanup, so the caller sees this value whatever the earlier calls left in
        // errno.
        errno = EMFILE;
        return -1;
    }
    ::_setmode(fd, _O_BINARY);
    return fd;
}

} // namespace tessarin
