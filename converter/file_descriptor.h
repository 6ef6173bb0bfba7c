// An owned file descriptor: closed once, by close() when the result matters or by the destructor.
#pragma once

namespace tessarin {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    ~FileDescriptor();

    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

    // Closes the descriptor. False when the system reported an error; the descriptor is released
    // either way. Closing a descriptor that is not open succeeds and does nothing.
    bool close() noexcept;

private:
    int descriptor_ = -1;
};

} // namespace tessarin
