// An output of the program: a file that appears under its name only once it is complete, or
// standard output. The steps shared by every system; the staging and publishing of the file are
// the system's own (output_file_posix.cpp, output_file_windows.cpp).
#include "converter/output_file.h"

#include "converter/file_identity.h"
#include "converter/messages.h"
#include "converter/output_file_staging.h"
#include "platform/system_io.h"

#include <cerrno>
#include <random>

namespace tessarin {
namespace {

std::string randomSuffix() {
    static std::minstd_rand generator{std::random_device{}()};
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string suffix(8, 'x');
    for (char& letter : suffix) {
        letter = kLetters[pick(generator)];
    }
    return suffix;
}

} // namespace

// A new hidden name in the folder of name: ".NAME.tessarin-" and eight random letters.
std::string hiddenNameFor(const std::string& name) {
    const std::size_t slash = name.find_last_of(kFolderSeparators);
    std::string hidden = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    hidden += '.';
    hidden += slash == std::string::npos ? name : name.substr(slash + 1);
    hidden += ".tessarin-";
    hidden += randomSuffix();
    return hidden;
}

// Whether the file system can give an O_TMPFILE file no name at all; other failures (a missing
// folder, no permission) are the folder's and would fail a named file too.
bool unnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

OutputFile::OutputFile(std::string name, Staging staging, Existing existing)
    : name_(std::move(name)), staging_(staging), existing_(existing) {}

OutputFile::~OutputFile() {
    if (!published_) {
        discard();
    }
}

std::string_view OutputFile::displayName() const {
    return toStandardOutput() ? kStandardOutputWords : std::string_view(name_);
}

int OutputFile::descriptor() const {
    return toStandardOutput() ? STDOUT_FILENO : file_.get();
}

OutputFile::Status OutputFile::prepare() {
    if (toStandardOutput()) {
        return Status::Done;
    }
    if (existing_ == Existing::Keep && nameTaken()) {
        return Status::AlreadyExists;
    }
    // Checked again just before the replacement; here it spares the work of a refused output.
    if (existing_ == Existing::Replace && isSpecialFile(name_)) {
        return Status::NotReplaceable;
    }
    if (staging_ == Staging::Best) {
        const Status unnamed = prepareUnnamed();
        if (unnamed != Status::CannotCreate || !unnamedFilesUnsupported(errno)) {
            return unnamed;
        }
    }
    return prepareHidden();
}

bool OutputFile::writeAll(const std::uint8_t* bytes, std::size_t size) const {
    while (size > 0) {
        const ssize_t written = writeSome(descriptor(), bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing without an error is a full device.
            error_ = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

OutputFile::Status OutputFile::publish() {
    if (toStandardOutput()) {
        return Status::Done;
    }
    if (!file_.isOpen() || published_) {
        return Status::CannotCreate;
    }
    const Status linked = existing_ == Existing::Replace ? renameOver()
                          : hiddenName_.empty()          ? linkUnnamed()
                                                         : linkHidden();
    if (linked != Status::Done) {
        discard();
        return linked;
    }
    rememberPublished();
    // A close that reports an error means the system may not have stored everything: the file
    // must not stand under its name then.
    if (!file_.close()) {
        error_ = errno;
        discard();
        return Status::CannotWrite;
    }
    return Status::Done;
}

bool OutputFile::report(Status status, const Messages& messages) const {
    switch (status) {
    case Status::Done:
        return true;
    case Status::AlreadyExists:
        messages.alreadyExists(displayName());
        return false;
    case Status::CannotCreate:
        messages.cannotCreate(displayName(), error_);
        return false;
    case Status::CannotWrite:
        messages.cannotWrite(displayName(), error_);
        return false;
    case Status::NotReplaceable:
        messages.cannotReplace(displayName());
        return false;
    }
    return false;
}

} // namespace tessarin
