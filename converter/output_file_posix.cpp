// Staging and publishing an output file on POSIX systems: an unnamed O_TMPFILE file linked to
// its name, or a hidden name linked and then unlinked; rename for a replacement.
#include "converter/output_file.h"

#include "converter/file_identity.h"
#include "converter/output_file_staging.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin {
namespace {

constexpr mode_t kReadWriteForAll = 0666;

int openRetrying(const char* path, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Hidden names of outputs still being written, which a signal that ends the program removes
// first. A handler can reach nothing but such fixed storage; a longer name is not cleaned up.
constexpr std::size_t kPendingSlots = 4;
constexpr std::size_t kPendingNameSize = 4096;
constexpr std::array kCleanedSignals{SIGINT, SIGTERM, SIGHUP};
std::array<std::array<char, kPendingNameSize>, kPendingSlots> gPendingNames{};
std::array<volatile std::sig_atomic_t, kPendingSlots> gPendingUsed{};

void removePendingAndEnd(int signalNumber) {
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingUsed[slot] != 0) {
            ::unlink(gPendingNames[slot].data());
        }
    }
    // SA_RESETHAND put the default action back: the signal ends the program as it would have.
    ::raise(signalNumber);
}

void installCleanupOnce() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    for (const int signalNumber : kCleanedSignals) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        // A signal the program was started to ignore, or one handled elsewhere, is left alone.
        if (current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removePendingAndEnd;
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void rememberPending(const std::string& name) {
    if (name.size() >= kPendingNameSize) {
        return;
    }
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingUsed[slot] == 0) {
            std::memcpy(gPendingNames[slot].data(), name.c_str(), name.size() + 1);
            gPendingUsed[slot] = 1;
            installCleanupOnce();
            return;
        }
    }
}

void forgetPending(const std::string& name) {
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingUsed[slot] != 0 && name == gPendingNames[slot].data()) {
            gPendingUsed[slot] = 0;
        }
    }
}

} // namespace

bool OutputFile::nameTaken() const {
    struct stat status {};
    return !toStandardOutput() && ::lstat(name_.c_str(), &status) == 0;
}

std::string OutputFile::folder() const {
    const std::size_t slash = name_.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name_.substr(0, slash);
}

OutputFile::Status OutputFile::prepareUnnamed() {
#ifdef O_TMPFILE
    const int fd =
        openRetrying(folder().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kReadWriteForAll);
    if (fd < 0) {
        error_ = errno;
        return Status::CannotCreate;
    }
    file_ = FileDescriptor(fd);
    return Status::Done;
#else
    errno = EOPNOTSUPP;
    return Status::CannotCreate;
#endif
}

OutputFile::Status OutputFile::prepareHidden() {
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        std::string hidden = hiddenNameFor(name_);
        const int fd = openRetrying(
            hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kReadWriteForAll);
        if (fd >= 0) {
            file_ = FileDescriptor(fd);
            hiddenName_ = std::move(hidden);
            rememberPending(hiddenName_);
            return Status::Done;
        }
        if (errno != EEXIST) {
            error_ = errno;
            return Status::CannotCreate;
        }
    }
    error_ = EEXIST;
    return Status::CannotCreate;
}

// Links the unnamed file to its name through /proc, which needs no privilege, or through the
// descriptor itself where the program may do that; either fails when the name exists.
OutputFile::Status OutputFile::linkUnnamed() const {
    std::array<char, 64> procPath{};
    std::snprintf(procPath.data(), procPath.size(), "/proc/self/fd/%d", file_.get());
    if (::linkat(AT_FDCWD, procPath.data(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return Status::Done;
    }
    if (errno == EEXIST) {
        return Status::AlreadyExists;
    }
    error_ = errno;
#ifdef AT_EMPTY_PATH
    if (::linkat(file_.get(), "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH) == 0) {
        return Status::Done;
    }
    if (errno == EEXIST) {
        return Status::AlreadyExists;
    }
#endif
    return Status::CannotCreate;
}

// A hard link never replaces an existing name; the hidden name goes once the file has its own.
OutputFile::Status OutputFile::linkHidden() {
    if (::link(hiddenName_.c_str(), name_.c_str()) != 0) {
        error_ = errno;
        return errno == EEXIST ? Status::AlreadyExists : Status::CannotCreate;
    }
    ::unlink(hiddenName_.c_str());
    forgetPending(hiddenName_);
    hiddenName_.clear();
    return Status::Done;
}

// An unnamed file gets a hidden name in the folder first, as rename needs a name to move.
bool OutputFile::linkUnnamedToHiddenName() {
    std::array<char, 64> procPath{};
    std::snprintf(procPath.data(), procPath.size(), "/proc/self/fd/%d", file_.get());
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        std::string hidden = hiddenNameFor(name_);
        if (::linkat(AT_FDCWD, procPath.data(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            hiddenName_ = std::move(hidden);
            rememberPending(hiddenName_);
            return true;
        }
        if (errno != EEXIST) {
            error_ = errno;
            return false;
        }
    }
    error_ = EEXIST;
    return false;
}

// rename replaces whatever entry has the name (a link itself, never what it points to) in one
// step; a folder under the name makes it fail, and the folder stays. A FIFO, device or socket
// would be replaced too, so it is looked for first and refused.
OutputFile::Status OutputFile::renameOver() {
    if (isSpecialFile(name_)) {
        return Status::NotReplaceable;
    }
    if (hiddenName_.empty() && !linkUnnamedToHiddenName()) {
        return Status::CannotCreate;
    }
    if (::rename(hiddenName_.c_str(), name_.c_str()) != 0) {
        error_ = errno;
        return Status::CannotCreate;
    }
    forgetPending(hiddenName_);
    hiddenName_.clear();
    return Status::Done;
}

void OutputFile::rememberPublished() {
    published_ = true;
    struct stat status {};
    if (::fstat(file_.get(), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
}

void OutputFile::discard() {
    if (toStandardOutput()) {
        return;
    }
    file_.close();
    if (!hiddenName_.empty()) {
        ::unlink(hiddenName_.c_str());
        forgetPending(hiddenName_);
        hiddenName_.clear();
    }
    if (!published_) {
        return;
    }
    published_ = false;
    struct stat status {};
    if (::lstat(name_.c_str(), &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_) {
        ::unlink(name_.c_str());
    }
}

} // namespace tessarin
