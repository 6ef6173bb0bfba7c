// A copy of an input whose size cannot be known in advance, such as a pipe, so that it can be
// read like a regular file of known size.
#include "reader/input_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tessarin {

namespace {

constexpr std::size_t kCopyChunk = std::size_t{64} * 1024;

ssize_t readRetrying(int fd, char* into, std::size_t capacity) {
    ssize_t result = 0;
    do {
        result = ::read(fd, into, capacity);
    } while (result < 0 && errno == EINTR);
    return result;
}

// An unnamed file in the folder, or -1 where the folder or its file system cannot hold one.
int openUnnamedFile(const char* folder) {
    int fd = -1;
    do {
        fd = ::open(folder, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Memory that cannot be had fails the copy like a read error, never the program.
bool appendTo(std::string& memory, const char* bytes, std::size_t count) {
    try {
        memory.append(bytes, count);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

} // namespace

InputCopy::InputCopy(int input) {
    openTemporaryFile();
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t count = readRetrying(input, chunk.data(), chunk.size());
        if (count < 0) {
            readFailed_ = true;
        }
        if (count <= 0 || !keep(chunk.data(), static_cast<std::size_t>(count))) {
            break;
        }
    }
    if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) != 0 && !moveToMemory()) {
        readFailed_ = true;
    }
}

InputCopy::~InputCopy() {
    closeTemporaryFile();
}

void InputCopy::openTemporaryFile() {
    const char* const folder = std::getenv("TMPDIR");
    if (folder != nullptr && *folder != '\0') {
        fd_ = openUnnamedFile(folder);
    }
    if (fd_ < 0) {
        fd_ = openUnnamedFile("/tmp");
    }
    if (fd_ < 0) {
        // Removed from its folder as soon as it is made; its descriptor is used directly.
        stream_ = std::tmpfile();
        fd_ = stream_ != nullptr ? ::fileno(stream_) : -1;
    }
}

void InputCopy::closeTemporaryFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    } else if (fd_ >= 0) {
        ::close(fd_);
    }
    stream_ = nullptr;
    fd_ = -1;
}

// Adds bytes to the copy; false, with readFailed_ set, when they cannot all be kept.
bool InputCopy::keep(const char* bytes, std::size_t count) {
    if (fd_ >= 0) {
        const std::size_t written = writeToFile(bytes, count);
        if (written == count) {
            return true;
        }
        bytes += written;
        count -= written;
        if (!moveToMemory()) {
            readFailed_ = true; // the file keeps what could be written
            return false;
        }
    }
    if (!appendTo(memory_, bytes, count)) {
        readFailed_ = true;
        return false;
    }
    size_ += count;
    return true;
}

// Writes what it can of the bytes; returns how many were written, and counts them in size_.
std::size_t InputCopy::writeToFile(const char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = ::write(fd_, bytes + done, count - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    size_ += done;
    return done;
}

// Takes the size_ bytes of the temporary file into memory and closes it. False when they cannot
// be read back or held; the copy then stays in the file.
bool InputCopy::moveToMemory() {
    std::vector<char> chunk(kCopyChunk);
    std::string memory;
    std::uint64_t offset = 0;
    while (offset < size_) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size_ - offset));
        ssize_t count = 0;
        do {
            count = ::pread(fd_, chunk.data(), wanted, static_cast<off_t>(offset));
        } while (count < 0 && errno == EINTR);
        if (count <= 0 || !appendTo(memory, chunk.data(), static_cast<std::size_t>(count))) {
            return false;
        }
        offset += static_cast<std::uint64_t>(count);
    }
    closeTemporaryFile();
    memory_ = std::move(memory);
    return true;
}

} // namespace tessarin
