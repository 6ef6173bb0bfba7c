// The output of the generated code: an own buffer over the output file, lines ended CR LF.
#include "writer/source_sink.h"

#include "platform/system_io.h"

#include <algorithm>
#include <cerrno>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace tessarin {

// Gathers generated text in a fixed-size buffer and passes it on to a file descriptor or to a
// string in memory. Text normally leaves through flush, while putStored sends large finished
// blocks past the buffer after flushing what came before. A failure is kept in failed_, after
// which later output is dropped and finish reports false. For writing by several threads,
// beginPlacedWrites gives the start offset, writeAt fills disjoint places, and endPlacedWrites
// takes in the outcome and moves the file position past them.
SourceSink::SourceSink(int fd, RealTextPath realTextPath)
    : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)), realTextPath_(realTextPath),
      fd_(fd) {}

// Only a pointer to the string is kept, so it must outlive the sink, whose destructor may still
// append to it.
SourceSink::SourceSink(std::string& memory, RealTextPath realTextPath)
    : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)), realTextPath_(realTextPath),
      memory_(&memory) {}

// A failure of this last flush goes unreported; call finish first to learn of it.
SourceSink::~SourceSink() {
    if (used_ > 0) {
        flush();
    }
}

// The sink stays usable afterwards: the range formatters call this once for each range on the same
// sink.
bool SourceSink::finish() {
    flush();
    return !failed_;
}

void SourceSink::appendSlow(std::string_view bytes) {
    while (!bytes.empty()) {
        // Flushing waits until more bytes arrive, so text that exactly fills the buffer stays in
        // it. With 10 bytes of room and 25 to add, 10 are copied, the buffer is flushed and the
        // other 15 follow.
        if (used_ == kBufferSize) {
            flushFullBuffer();
        }
        const std::size_t part = std::min(bytes.size(), kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), part);
        used_ += part;
        bytes.remove_prefix(part);
    }
}

void SourceSink::putStored(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - used_) {
        append(bytes);
        return;
    }
    // The buffered bytes come earlier in the output, so they must leave before this block is
    // written directly.
    flush();
    if (failed_) {
        return;
    }
    if (memory_ != nullptr) {
        memory_->append(bytes);
    } else {
        failed_ = !writeAll(bytes.data(), bytes.size());
    }
}

// A regular file, not appended to, whose bytes can go to any offset.
bool SourceSink::writesPlaceableFile() const {
#if defined(_WIN32)
    return false;
#else
    if (memory_ != nullptr || failed_) {
        return false;
    }
    struct stat status {};
    const int flags = ::fcntl(fd_, F_GETFL);
    // Append mode is ruled out because Linux then lets pwrite add at the end of the file whatever
    // the offset.
    return ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && flags >= 0 &&
           (flags & O_APPEND) == 0;
#endif
}

std::optional<SourceSink::FilePlace> SourceSink::filePlace() const {
#if defined(_WIN32)
    return std::nullopt;
#else
    if (!writesPlaceableFile()) {
        return std::nullopt;
    }
    const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    if (offset < 0) {
        return std::nullopt;
    }
    // Nothing is flushed here, so the buffered bytes are added: a descriptor at 4096 with 100
    // bytes buffered gives 4196.
    return FilePlace{fd_, static_cast<std::uint64_t>(offset) + used_};
#endif
}

std::optional<std::uint64_t> SourceSink::beginPlacedWrites() {
#if defined(_WIN32)
    return std::nullopt;
#else
    if (!writesPlaceableFile()) {
        return std::nullopt;
    }
    // Emptying the buffer first makes the descriptor's position the true end of the text so far.
    flush();
    const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    if (failed_ || offset < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(offset);
#endif
}

int SourceSink::writeAt(std::string_view bytes, std::uint64_t offset) const {
#if defined(_WIN32)
    static_cast<void>(bytes);
    static_cast<void>(offset);
    return EINVAL;
#else
    // pwrite leaves the shared file position and the sink's state alone, so threads can write
    // disjoint places at once. If 60 of 100 bytes for offset 1000 are taken, the remaining 40 go
    // to 1060. Errors are returned, not stored, for endPlacedWrites to record.
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return 0;
#endif
}

void SourceSink::endPlacedWrites(std::uint64_t end, int error) {
    if (error != 0) {
        failed_ = true;
        writeError_ = error;
    }
#if !defined(_WIN32)
    // The placed writes left the position at their start, so without this seek later text would
    // overwrite them. An earlier error is kept over one from the seek.
    if (::lseek(fd_, static_cast<off_t>(end), SEEK_SET) < 0 && !failed_) {
        failed_ = true;
        writeError_ = errno;
    }
#else
    static_cast<void>(end);
#endif
}

void SourceSink::flushFullBuffer() {
    flush();
    // A full buffer shows that the text is long, so the memos grow to the full table. This happens
    // at most once, and dropping the kept texts costs only making them again.
    if (memoSlotBits_ != RealTextMemo::kFullSlotBits) {
        memoSlotBits_ = RealTextMemo::kFullSlotBits;
        realTexts_ = RealTextMemo(memoSlotBits_);
        if (floatLiterals_) {
            floatLiterals_ = std::make_unique<FloatLiteralMemo>(memoSlotBits_);
        }
    }
}

void SourceSink::flush() {
    if (!failed_ && used_ > 0) {
        if (memory_ != nullptr) {
            memory_->append(buffer_.get(), used_);
        } else {
            failed_ = !writeAll(buffer_.get(), used_);
        }
    }
    // Reset after a failure too, so that callers can go on appending without overrunning the
    // buffer.
    used_ = 0;
}

// A write may take only part of the block or be interrupted by a signal: carry on with the
// rest. Any other error, or a write that takes nothing, is a failure.
bool SourceSink::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = writeSome(fd_, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing without an error is a full device.
            writeError_ = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace tessarin
