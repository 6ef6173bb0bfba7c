// An owned file descriptor: closed once, by close() when the result matters or by the destructor.
#include "converter/file_descriptor.h"

#include <unistd.h>
#include <utility>

namespace tessarin {

FileDescriptor::~FileDescriptor() {
    close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

bool FileDescriptor::close() noexcept {
    if (descriptor_ < 0) {
        return true;
    }
    // Linux releases the descriptor even when close fails (EINTR included), so it is never
    // retried: a retry could close a descriptor another part of the program has just opened.
    const int result = ::close(std::exchange(descriptor_, -1));
    return result == 0;
}

} // namespace tessarin
