// Opening the ASE input: read-only, never created.
#include "converter/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tessarin {

FileDescriptor openInputFile(const std::string& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    FileDescriptor input(descriptor);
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
