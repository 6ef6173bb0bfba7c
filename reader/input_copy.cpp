// A copy of an input whose size cannot be known in advance, such as a pipe, so that it can be
// read like a regular file of known size.
#include "reader/input_copy.h"

#include "platform/system_io.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32
#include "platform/windows_text.h"

#include <array>
#include <random>
#include <windows.h>
#endif

namespace tessarin {

namespace {

constexpr std::size_t kCopyChunk = std::size_t{64} * 1024;

ssize_t readRetrying(int fd, char* into, std::size_t capacity) {
    ssize_t result = 0;
    do {
        result = readSome(fd, into, capacity);
    } while (result < 0 && errno == EINTR);
    return result;
}

#ifdef _WIN32
// An unnamed file is not to be had on Windows: a new file in the user's folder for temporary
// files, deleted by the system when its handle closes, however the program ends.
int openUnnamedFile() {
    std::array<wchar_t, MAX_PATH + 1> folder{};
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) {
        return -1;
    }
    std::minstd_rand generator{std::random_device{}()};
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::wstring name = std::wstring(folder.data(), length) + L"tessarin-" +
                                  std::to_wstring(generator()) + L".tmp";
        const HANDLE handle =
            ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return descriptorOwning(handle, _O_RDWR);
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return -1;
        }
    }
    return -1;
}
#else
// An unnamed file in the system's folder for temporary files, or -1 where that folder or its
// file system cannot hold one; it has no name there, so nothing is left.
int openUnnamedFile() {
    int fd = -1;
    do {
        fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
#endif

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
    if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) != 0) {
        readFailed_ = true;
    }
}

InputCopy::InputCopy() {
    openTemporaryFile();
}

std::optional<std::size_t> InputCopy::readAt(std::uint64_t offset, char* into,
                                             std::size_t count) const {
    if (offset >= size_) {
        return 0;
    }
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (fd_ < 0) {
        std::copy_n(memory_.data() + offset, count, into);
        return count;
    }
    return readFullyAt(fd_, into, count, offset);
}

InputCopy::~InputCopy() {
    closeTemporaryFile();
}

void InputCopy::openTemporaryFile() {
    fd_ = openUnnamedFile();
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

// Adds bytes to the copy; false, with readFailed_ set, when they cannot all be kept. A temporary
// file that cannot take them (the folder's disk is full) ends the copy there: an input that
// never ends must not go on to fill the memory as well.
bool InputCopy::keep(const char* bytes, std::size_t count) {
    const bool kept = fd_ >= 0 ? writeToFile(bytes, count) : appendTo(memory_, bytes, count);
    if (!kept) {
        readFailed_ = true;
        // The file holds what came before and nothing of this part, so it reads as its size.
        if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            closeTemporaryFile();
        }
        return false;
    }
    size_ += count;
    return true;
}

bool InputCopy::writeToFile(const char* bytes, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = writeSome(fd_, bytes + done, count - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace tessarin
