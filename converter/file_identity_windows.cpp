// What a name denotes on Windows: the volume and file index of what exists (the entry itself,
// or what a link leads to), and for a name not made yet its full path in upper case, as the
// system compares names without regard to case.
#include "converter/file_identity.h"

#include "platform/windows_text.h"

#include <string_view>
#include <windows.h>

namespace tessarin {
namespace {

std::wstring fullPathOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return path;
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

// A device (NUL, CON, COM1, a pipe) is never opened to be identified: opening a pipe would
// connect to it.
bool isDevicePath(std::wstring_view fullPath) {
    return fullPath.starts_with(L"\\\\.\\");
}

// Opened only when the system gives the name attributes, as files and folders have: what it
// gives none (a FIFO under Wine) could lose to this open what its writer sends.
std::optional<FileIdentity> openedIdentity(const std::wstring& path, DWORD flags) {
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    const HANDLE handle = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    return FileIdentity{FileIdentity::Kind::Existing,
                        information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) |
                            information.nFileIndexLow,
                        {}};
}

FileIdentity pathIdentity(std::wstring fullPath) {
    ::CharUpperBuffW(fullPath.data(), static_cast<DWORD>(fullPath.size()));
    return {FileIdentity::Kind::Path, 0, 0, narrowed(fullPath)};
}

} // namespace

FileIdentity entryIdentity(const std::string& path) {
    const std::wstring wide = widened(path);
    std::wstring full = fullPathOf(wide);
    if (!isDevicePath(full)) {
        if (const std::optional<FileIdentity> opened =
                openedIdentity(wide, FILE_FLAG_OPEN_REPARSE_POINT)) {
            return *opened;
        }
    }
    return pathIdentity(std::move(full));
}

// The devices are those of the device namespace ("NUL" is "\\.\NUL"); the file system has
// no FIFOs or sockets that a name in a folder could denote.
bool isSpecialFile(const std::string& path) {
    return isDevicePath(fullPathOf(widened(path)));
}

std::optional<FileIdentity> followedIdentity(const std::string& path) {
    const std::wstring wide = widened(path);
    if (isDevicePath(fullPathOf(wide))) {
        return std::nullopt;
    }
    return openedIdentity(wide, 0);
}

} // namespace tessarin
