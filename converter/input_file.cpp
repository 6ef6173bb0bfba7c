// Opening the ASE input: read-only, never created.
#include "converter/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include "platform/windows_text.h"

#include <windows.h>
#endif

namespace tessarin {
namespace {

#ifdef _WIN32
// The UTF-8 name opened by its UTF-16 form, shared so that other programs may go on writing,
// renaming or deleting it, as on POSIX systems; a folder is refused as POSIX refuses reading it.
int openForReading(const std::string& path) {
    const std::wstring wide = widened(path);
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        takeSystemError();
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EISDIR;
        }
        return -1;
    }
    return descriptorOwning(handle, _O_RDONLY);
}
#else
int openForReading(const std::string& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}
#endif

} // namespace

FileDescriptor openInputFile(const std::string& path) {
    FileDescriptor input(openForReading(path));
    struct stat status {};
    if (input.isOpen() && (::fstat(input.get(), &status) != 0 || S_ISDIR(status.st_mode))) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        input = FileDescriptor();
        errno = error; // the reason the caller reports
        return {};
    }
    return input;
}

} // namespace tessarin
