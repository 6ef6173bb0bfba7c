// The generated file: created new (never replacing anything), closed with its result checked,
// and removed again when it could not be written completely.
#pragma once

#include "converter/file_descriptor.h"

#include <cstdint>
#include <string>

namespace tessarin {

class OutputFile {
public:
    enum class Creation { Created, AlreadyExists, Failed };

    // Creates path as a new file with read and write permission for everyone, less the umask.
    // An existing entry of that name (a dangling link included) is never opened or changed.
    Creation create(const std::string& path);

    // True when something, of any type, already has this name. Looks only; creates nothing.
    static bool nameExists(const std::string& path);

    bool isOpen() const { return descriptor_.isOpen(); }
    int descriptor() const { return descriptor_.get(); }

    // Closes the file. False when the system reported that not everything reached it.
    bool close() { return descriptor_.close(); }

    // Closes the file if still open and unlinks its name, but only while that name still
    // denotes the very file create() made, so a file put in its place is never removed.
    void removeCreated();

private:
    FileDescriptor descriptor_;
    std::string path_;
    bool created_ = false;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

} // namespace tessarin
