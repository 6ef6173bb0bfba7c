// What a name denotes on this system, so that two names of one file can be told apart from two
// files: the device and inode (on Windows the volume and file index) of what exists, and for a
// name nothing has yet, its folder's identity and its last part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessarin {

struct FileIdentity {
    enum class Kind {
        Existing, // device and inode of the entry or file
        InFolder, // device and inode of the folder, and the name in it
        Path,     // the absolute path with "." and ".." worked out, where the folder is missing
    };
    Kind kind = Kind::Path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string name;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the entry under path itself: a link, not what it points to, as publishing an
// output replaces the link. Looks only; never fails, never creates anything.
FileIdentity entryIdentity(const std::string& path);

// The identity of the file path leads to, links followed, as reading an input opens it; nullopt
// when there is none.
std::optional<FileIdentity> followedIdentity(const std::string& path);

// True when the entry under path is something an output must never take the place of: neither
// a regular file, nor a link, nor a folder (which no file can replace anyway), but a FIFO, a
// device or a socket. False when nothing has the name.
bool isSpecialFile(const std::string& path);

} // namespace tessarin
