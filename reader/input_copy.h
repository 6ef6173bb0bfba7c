// A copy of an input whose size cannot be known in advance, such as a pipe, so that it can be
// read like a regular file of known size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// Everything a descriptor still holds, read to its end (or to its first read error) when the
// copy is made. The bytes go into an unnamed temporary file, opened with O_TMPFILE in /tmp, or
// made by std::tmpfile() where that is not supported; it has no name, so nothing is left behind,
// whatever way the program ends (on Windows a file in the folder for temporary files that the
// system deletes when it is closed). Where no temporary file can be made, the copy is held in
// memory instead. When the temporary file cannot take every byte (its disk is full, a size limit is
// reached), the copy ends there and counts as failed, like a read error. Either way the copy
// holds the raw bytes, whatever they encode.
class InputCopy {
public:
    // Reads input (not owned) to its end.
    explicit InputCopy(int input);
    // An empty copy that append() fills.
    InputCopy();
    ~InputCopy();

    InputCopy(const InputCopy&) = delete;
    InputCopy& operator=(const InputCopy&) = delete;

    // The temporary file, positioned at its start; -1 when the copy is held in memory.
    int descriptor() const { return fd_; }
    // The copy, when it is held in memory.
    std::string_view bytes() const { return memory_; }
    std::uint64_t size() const { return size_; }
    // True when the input could not be read to its end, or its bytes could not be kept: the
    // copy then holds what came before.
    bool readFailed() const { return readFailed_; }

    // Adds bytes to the end of the copy; false (and the copy failed) when they cannot be kept.
    // The temporary file's position is left at its end: readAt reads it.
    bool append(const char* bytes, std::size_t count) { return keep(bytes, count); }
    // Bytes of the copy from offset, as many as count or to its end; nullopt when reading failed.
    // Safe from several threads except on Windows, which has no pread.
    std::optional<std::size_t> readAt(std::uint64_t offset, char* into, std::size_t count) const;

private:
    void openTemporaryFile();
    void closeTemporaryFile();
    bool keep(const char* bytes, std::size_t count);
    bool writeToFile(const char* bytes, std::size_t count) const;

    int fd_ = -1;
    std::FILE* stream_ = nullptr; // owns fd_ when std::tmpfile() made it
    std::string memory_;
    std::uint64_t size_ = 0;
    bool readFailed_ = false;
};

} // namespace tessarin
