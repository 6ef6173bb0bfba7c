// The generated file: created new (never replacing anything), closed with its result checked,
// and removed again when it could not be written completely.
#include "converter/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin {
namespace {

constexpr mode_t kReadWriteForAll = 0666;

} // namespace

OutputFile::Creation OutputFile::create(const std::string& path) {
    int fd = -1;
    do {
        // O_EXCL makes creation and the existence test one step: no other file can slip in
        // between, and a link of that name is not followed.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    kReadWriteForAll);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno == EEXIST ? Creation::AlreadyExists : Creation::Failed;
    }
    descriptor_ = FileDescriptor(fd);
    path_ = path;
    created_ = true;
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
    return Creation::Created;
}

bool OutputFile::nameExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

void OutputFile::removeCreated() {
    descriptor_.close();
    if (!created_) {
        return;
    }
    created_ = false;
    struct stat status {};
    if (::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

} // namespace tessarin
