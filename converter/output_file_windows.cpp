// Staging and publishing an output file on Windows: a hidden file in the folder of the name,
// made with CREATE_NEW and moved to the name by MoveFileExW, which without
// MOVEFILE_REPLACE_EXISTING fails when the name exists (anything under it: a file, a folder, a
// link) and with it (--force) replaces a file in one step. Windows has no unnamed files, so the
// hidden name is removed on every failure and, by a console control handler, on Ctrl-C,
// Ctrl-Break and the console's closing; only a forced end (TerminateProcess) can leave it.
#include "converter/output_file.h"

#include "converter/file_identity.h"
#include "converter/output_file_staging.h"
#include "platform/windows_text.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <windows.h>

namespace tessarin {
namespace {

// Hidden names of outputs still being written, for the control handler, which runs on a thread
// of its own while the program goes on: fixed storage, each slot marked used only once its name
// is complete. A longer name is not cleaned up.
constexpr std::size_t kPendingSlots = 4;
constexpr std::size_t kPendingNameSize = 4096;
std::array<std::array<wchar_t, kPendingNameSize>, kPendingSlots> gPendingNames{};
std::array<volatile LONG, kPendingSlots> gPendingUsed{};

BOOL WINAPI removePendingOnControl(DWORD /*event*/) {
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingUsed[slot] != 0) {
            ::DeleteFileW(gPendingNames[slot].data());
        }
    }
    // Not handled: the next handler, in the end the system's, ends the program as usual.
    return FALSE;
}

void installCleanupOnce() {
    static bool installed = false;
    if (!installed) {
        installed = ::SetConsoleCtrlHandler(removePendingOnControl, TRUE) != 0;
    }
}

void rememberPending(const std::string& name) {
    const std::wstring wide = widened(name);
    if (wide.size() >= kPendingNameSize) {
        return;
    }
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingUsed[slot] == 0) {
            std::memcpy(gPendingNames[slot].data(), wide.c_str(),
                        (wide.size() + 1) * sizeof(wchar_t));
            ::InterlockedExchange(&gPendingUsed[slot], 1);
            installCleanupOnce();
            return;
        }
    }
}

void forgetPending(const std::string& name) {
    const std::wstring wide = widened(name);
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingUsed[slot] != 0 && wide == gPendingNames[slot].data()) {
            ::InterlockedExchange(&gPendingUsed[slot], 0);
        }
    }
}

// The file's identity, which outlives its names: the volume and the file index.
bool identityOf(HANDLE handle, std::uint64_t& volume, std::uint64_t& index) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(handle, &information) == 0) {
        return false;
    }
    volume = information.dwVolumeSerialNumber;
    index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return true;
}

OutputFile::Status moveFailure(int& error) {
    error = takeSystemError();
    return error == EEXIST ? OutputFile::Status::AlreadyExists : OutputFile::Status::CannotCreate;
}

} // namespace

bool OutputFile::nameTaken() const {
    return !toStandardOutput() &&
           ::GetFileAttributesW(widened(name_).c_str()) != INVALID_FILE_ATTRIBUTES;
}

OutputFile::Status OutputFile::prepareUnnamed() {
    errno = EOPNOTSUPP;
    return Status::CannotCreate;
}

// FILE_SHARE_DELETE lets the file be moved to its name, or deleted, while it is still open.
OutputFile::Status OutputFile::prepareHidden() {
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        std::string hidden = hiddenNameFor(name_);
        const HANDLE handle =
            ::CreateFileW(widened(hidden).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const int fd = descriptorOwning(handle, _O_WRONLY | _O_BINARY);
            if (fd < 0) {
                error_ = errno;
                ::DeleteFileW(widened(hidden).c_str());
                return Status::CannotCreate;
            }
            file_ = FileDescriptor(fd);
            // Taken now: Wine reports no volume for a handle whose file has been moved.
            if (!identityOf(handle, device_, inode_)) {
                device_ = 0;
                inode_ = 0;
            }
            hiddenName_ = std::move(hidden);
            rememberPending(hiddenName_);
            return Status::Done;
        }
        const int error = takeSystemError();
        if (error != EEXIST) {
            error_ = error;
            return Status::CannotCreate;
        }
    }
    error_ = EEXIST;
    return Status::CannotCreate;
}

// Every file is staged under a hidden name here.
OutputFile::Status OutputFile::linkUnnamed() const {
    error_ = EINVAL;
    return Status::CannotCreate;
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when anything has the name, also when it
// took the name meanwhile.
OutputFile::Status OutputFile::linkHidden() {
    if (::MoveFileExW(widened(hiddenName_).c_str(), widened(name_).c_str(),
                      MOVEFILE_WRITE_THROUGH) == 0) {
        return moveFailure(error_);
    }
    forgetPending(hiddenName_);
    hiddenName_.clear();
    return Status::Done;
}

// A file under the name is replaced in one step; a folder makes the move fail and stays. A
// device is refused before the move.
OutputFile::Status OutputFile::renameOver() {
    if (isSpecialFile(name_)) {
        return Status::NotReplaceable;
    }
    if (::MoveFileExW(widened(hiddenName_).c_str(), widened(name_).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error_ = takeSystemError();
        const DWORD attributes = ::GetFileAttributesW(widened(name_).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            error_ = EISDIR; // the reason POSIX gives, rather than "Permission denied"
        }
        return Status::CannotCreate;
    }
    forgetPending(hiddenName_);
    hiddenName_.clear();
    return Status::Done;
}

// The file's identity was taken when it was made; a move keeps it.
void OutputFile::rememberPublished() {
    published_ = true;
}

// A published file is removed only while its name still denotes that very file: the name is
// opened (a link itself, not what it points to), its identity compared, and that handle marked
// for deletion.
void OutputFile::discard() {
    if (toStandardOutput()) {
        return;
    }
    file_.close();
    if (!hiddenName_.empty()) {
        ::DeleteFileW(widened(hiddenName_).c_str());
        forgetPending(hiddenName_);
        hiddenName_.clear();
    }
    if (!published_) {
        return;
    }
    published_ = false;
    const HANDLE handle = ::CreateFileW(
        widened(name_).c_str(), DELETE | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    if (identityOf(handle, volume, index) && volume == device_ && index == inode_ &&
        (device_ != 0 || inode_ != 0)) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
    }
    ::CloseHandle(handle);
}

} // namespace tessarin
