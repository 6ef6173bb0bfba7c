// The whole text of an input, kept for reading again at offsets.
#include "reader/stored_text.h"

#include <algorithm>
#include <cstring>

namespace tessarin {

StoredText::StoredText(TextSource& source) {
    bool first = true;
    for (std::string_view block = source.nextBlockKeepingCrLf(); !block.empty();
         block = source.nextBlockKeepingCrLf()) {
        if (first && !source.textIsRaw()) {
            copy_.emplace();
        }
        if (first && source.readsAtOffsets()) {
            // The raw bytes of a file or memory block, of a size known from the start: they are
            // read where they are, so reading them through now would only cost the time.
            size_ = source.rawSize();
            source_ = &source;
            return;
        }
        first = false;
        if (copy_ && !copy_->append(block.data(), block.size())) {
            readFailed_ = true;
            return;
        }
        size_ += block.size();
    }
    readFailed_ = source.readFailed();
    if (!copy_ && !first && !source.textIsRaw()) {
        // The file grew while it was read: its first bytes are no longer where they were read.
        readFailed_ = true;
    }
    if (!copy_) {
        source_ = &source;
    }
}

StoredText::StoredText(std::string_view text)
    : memory_(text), inMemory_(true), size_(text.size()) {}

std::optional<std::size_t> StoredText::readAt(std::uint64_t offset, char* into,
                                              std::size_t count) const {
    if (offset >= size_) {
        return 0;
    }
    // The source may hold raw bytes past the text, which ends at the first byte 26. With that byte
    // at offset 6 of 10, size_ is 6 and a request for 8 bytes at offset 4 is cut to 2.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (inMemory_) {
        std::memcpy(into, memory_.data() + offset, count);
        return count;
    }
    if (copy_) {
        return copy_->readAt(offset, into, count);
    }
    return source_->readAt(offset, into, count);
}

bool StoredText::concurrentReads() const {
#if defined(_WIN32)
    return inMemory_ || (copy_ && copy_->descriptor() < 0);
#else
    return true;
#endif
}

JoinedText::JoinedText(const RawText& text, Part first, Part second)
    : text_(text), first_(first), second_(second) {}

std::optional<std::size_t> JoinedText::readAt(std::uint64_t offset, char* into,
                                              std::size_t count) const {
    std::size_t done = 0;
    const std::uint64_t firstSize = first_.end - first_.begin;
    while (done < count && offset < size()) {
        const bool inFirst = offset < firstSize;
        // With parts [10, 14) and [20, 25), a read of 4 bytes at offset 3 takes byte 13, then
        // offset 4 maps to 20 + 4 - 4 = 20 and gives the other 3.
        const std::uint64_t from =
            inFirst ? first_.begin + offset : second_.begin + offset - firstSize;
        const std::uint64_t partEnd = inFirst ? first_.end : second_.end;
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, partEnd - from));
        const std::optional<std::size_t> read = text_.readAt(from, into + done, wanted);
        // A failure in the second part also discards the count already read from the first.
        if (!read) {
            return std::nullopt;
        }
        // Without this stop, a read that makes no progress would repeat forever; the caller gets a
        // short count instead.
        if (*read == 0) {
            break;
        }
        done += *read;
        offset += *read;
    }
    return done;
}

} // namespace tessarin
