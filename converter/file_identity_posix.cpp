// What a name denotes on POSIX systems: lstat for the entry itself, stat for what it leads to,
// and for a name not made yet its folder's stat.
#include "converter/file_identity.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace tessarin {
namespace {

FileIdentity existing(const struct stat& status) {
    return {FileIdentity::Kind::Existing,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            {}};
}

} // namespace

FileIdentity entryIdentity(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        return existing(status);
    }
    // The folder is asked, not the text: "./m.cpp", "sub/../m.cpp" and a linked folder all lead
    // to the one folder the system would create the name in.
    const std::filesystem::path name(path);
    std::filesystem::path folder = name.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (::stat(folder.c_str(), &status) == 0) {
        FileIdentity inFolder = existing(status);
        inFolder.kind = FileIdentity::Kind::InFolder;
        inFolder.name = name.filename().string();
        return inFolder;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return {FileIdentity::Kind::Path, 0, 0, (error ? name : absolute).lexically_normal().string()};
}

bool isSpecialFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISLNK(status.st_mode) && !S_ISDIR(status.st_mode);
}

std::optional<FileIdentity> followedIdentity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return existing(status);
}

} // namespace tessarin
