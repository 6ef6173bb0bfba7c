// The input as the reader sees it: bytes in large blocks, in text mode.
#include "reader/text_source.h"

#include "platform/system_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace tessarin {

namespace {

constexpr unsigned char kEndOfText = 26; // Ctrl-Z: the text ends at the first one
constexpr std::uint32_t kReplacement = 0xFFFD;

// Room for one chunk of UTF-16 decoded to UTF-8: every 2-byte unit gives at most 3 bytes, and a
// surrogate or byte held back from the previous chunk can add one more character of 3 bytes.
std::size_t decodedCapacity(std::size_t chunkSize) {
    return 3 * (chunkSize / 2 + 3);
}

char* putUtf8(std::uint32_t codePoint, char* out) {
    auto byte = [](std::uint32_t value) {
        return static_cast<char>(static_cast<unsigned char>(value));
    };
    if (codePoint < 0x80) {
        *out++ = byte(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = byte(0xC0 | (codePoint >> 6));
        *out++ = byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = byte(0xE0 | (codePoint >> 12));
        *out++ = byte(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = byte(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = byte(0xF0 | (codePoint >> 18));
        *out++ = byte(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = byte(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = byte(0x80 | (codePoint & 0x3F));
    }
    return out;
}

bool isHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

TextSource::TextSource(int fd, std::size_t chunkSize)
    : fd_(fd), chunkSize_(std::max<std::size_t>(chunkSize, 1)) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const off_t offset = ::lseek(fd, 0, SEEK_CUR);
        const auto size = static_cast<std::uint64_t>(status.st_size);
        const auto start = offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
        rawRemaining_ = size > start ? size - start : 0;
        rawSize_ = rawRemaining_;
        rawStart_ = start;
        regularFile_ = true;
    } else {
        readCopyOf(fd);
    }
    text_.resize(std::max(chunkSize_, decodedCapacity(chunkSize_)) + 1 + kReadableAfterBlock);
}

TextSource::TextSource(std::string_view bytes, std::size_t chunkSize)
    : memory_(bytes), fromMemory_(true), chunkSize_(std::max<std::size_t>(chunkSize, 1)),
      rawRemaining_(bytes.size()), rawSize_(bytes.size()), wholeMemory_(bytes) {
    text_.resize(std::max(chunkSize_, decodedCapacity(chunkSize_)) + 1 + kReadableAfterBlock);
}

TextSource::TextSource(const RawText& raw, std::size_t chunkSize)
    : fromMemory_(true), chunkSize_(std::max<std::size_t>(chunkSize, 1)), rawRemaining_(raw.size()),
      rawSize_(raw.size()), rawText_(&raw) {
    text_.resize(std::max(chunkSize_, decodedCapacity(chunkSize_)) + 1 + kReadableAfterBlock);
}

// Copies the rest of the descriptor and reads the copy from then on: its size is known.
void TextSource::readCopyOf(int fd) {
    copy_.emplace(fd);
    // A copy made after another (of a file that grew) keeps the earlier copy's failure.
    copyFailed_ = copyFailed_ || copy_->readFailed();
    rawRemaining_ = copy_->size();
    if (copy_->descriptor() >= 0) {
        fd_ = copy_->descriptor();
    } else {
        memory_ = copy_->bytes();
        fromMemory_ = true;
    }
}

std::size_t TextSource::readRaw(char* into, std::size_t capacity) {
    if (rawEnded_) {
        return 0;
    }
    std::size_t count = 0;
    if (rawText_ != nullptr) {
        const std::optional<std::size_t> read = rawText_->readAt(
            rawConsumed_, into,
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity, rawRemaining_)));
        if (!read) {
            readFailed_ = true;
        }
        count = read.value_or(0);
    } else if (fromMemory_) {
        count = std::min(capacity, memory_.size());
        std::memcpy(into, memory_.data(), count);
        memory_.remove_prefix(count);
    } else {
        ssize_t result = 0;
        do {
            result = readSome(fd_, into, capacity);
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            readFailed_ = true;
            readError_ = errno;
            result = 0;
        }
        count = static_cast<std::size_t>(result);
        // A short read before the end would move the later blocks off their places.
        wholeReads_ = wholeReads_ && (count == capacity || count == rawRemaining_);
    }
    rawConsumed_ += count;
    if (count == 0) {
        rawEnded_ = true;
        readFailed_ = readFailed_ || copyFailed_;
    }
    if (count > rawRemaining_) {
        // The file holds more than its size said (it grows, or it is a file like those of
        // /proc that report no size): what it holds beyond these bytes is copied.
        readCopyOf(fd_);
    } else {
        rawRemaining_ -= count;
    }
    return count;
}

// Reads the first two bytes: a UTF-16 byte-order mark is consumed, anything else is kept as the
// beginning of the text.
void TextSource::detectEncoding() {
    char bytes[2] = {};
    std::size_t have = 0;
    while (have < 2) {
        const std::size_t count = readRaw(bytes + have, 2 - have);
        if (count == 0) {
            break;
        }
        have += count;
    }
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (have == 2 && first == 0xFF && second == 0xFE) {
        encoding_ = Encoding::Utf16Le;
    } else if (have == 2 && first == 0xFE && second == 0xFF) {
        encoding_ = Encoding::Utf16Be;
    } else {
        encoding_ = Encoding::Bytes;
        header_.assign(bytes, bytes + have);
    }
    if (encoding_ != Encoding::Bytes) {
        raw_.resize(chunkSize_);
    }
}

std::size_t TextSource::decodeUtf16(const unsigned char* raw, std::size_t count, bool last,
                                    char* out) {
    char* const start = out;
    const bool littleEndian = encoding_ == Encoding::Utf16Le;
    auto emit = [&](std::uint32_t unit) {
        if (pendingHigh_ != 0) {
            const std::uint32_t high = pendingHigh_;
            pendingHigh_ = 0;
            if (isLowSurrogate(unit)) {
                out = putUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
                return;
            }
            out = putUtf8(kReplacement, out);
        }
        if (isHighSurrogate(unit)) {
            pendingHigh_ = unit;
        } else if (isLowSurrogate(unit)) {
            out = putUtf8(kReplacement, out);
        } else {
            out = putUtf8(unit, out);
        }
    };
    auto unitOf = [littleEndian](unsigned char first, unsigned char second) {
        return littleEndian ? first | (std::uint32_t{second} << 8)
                            : (std::uint32_t{first} << 8) | second;
    };

    std::size_t i = 0;
    if (carryByte_ >= 0 && count > 0) {
        emit(unitOf(static_cast<unsigned char>(carryByte_), raw[0]));
        carryByte_ = -1;
        i = 1;
    }
    for (; i + 1 < count; i += 2) {
        emit(unitOf(raw[i], raw[i + 1]));
    }
    if (i < count) {
        carryByte_ = raw[i];
    }
    if (last) {
        if (pendingHigh_ != 0) {
            pendingHigh_ = 0;
            out = putUtf8(kReplacement, out);
        }
        if (carryByte_ >= 0) {
            carryByte_ = -1;
            out = putUtf8(kReplacement, out);
        }
    }
    return static_cast<std::size_t>(out - start);
}

// Applies text mode in place to [data, data + length). A CR held back from the previous block is
// put back in front (the byte before data is reserved for it); a CR at the very end is held back
// in turn, unless the text ends here, since only the next byte tells whether it is part of CR LF.
// With keepCrLf the pairs stay as they are. Returns the translated length; the block begins at
// blockBegin_.
std::size_t TextSource::translateTextMode(char* data, std::size_t length, bool last,
                                          bool keepCrLf) {
    // Callers pass text_.data() + 1, so data[-1] is ours to use.
    char* begin = data;
    if (pendingCr_) {
        --begin;
        *begin = '\r';
        ++length;
        pendingCr_ = false;
    }
    bool ended = last;
    if (const void* stop = std::memchr(begin, kEndOfText, length)) {
        length = static_cast<std::size_t>(static_cast<const char*>(stop) - begin);
        ended = true;
    }

    if (keepCrLf) {
        if (!ended && length > 0 && begin[length - 1] == '\r') {
            pendingCr_ = true;
            --length;
        }
        if (ended) {
            textEnded_ = true;
        }
        begin[length] = '\0';
        blockBegin_ = begin;
        return length;
    }

    const char* in = begin;
    const char* const end = begin + length;
    char* out = begin;
    while (in < end) {
        const auto* cr =
            static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
        const char* segmentEnd = cr != nullptr ? cr : end;
        const auto segment = static_cast<std::size_t>(segmentEnd - in);
        if (out != in) {
            std::memmove(out, in, segment);
        }
        out += segment;
        in = segmentEnd;
        if (cr == nullptr) {
            break;
        }
        ++in; // past the CR
        if (in < end) {
            if (*in != '\n') {
                *out++ = '\r'; // a CR not before LF is an ordinary character
            }
        } else if (ended) {
            *out++ = '\r';
        } else {
            pendingCr_ = true;
        }
    }
    if (ended) {
        textEnded_ = true;
    }
    const auto translated = static_cast<std::size_t>(out - begin);
    begin[translated] = '\0';
    blockBegin_ = begin;
    return translated;
}

std::string_view TextSource::nextBlock() {
    return nextBlockOfText(false);
}

std::string_view TextSource::nextBlockKeepingCrLf() {
    return nextBlockOfText(true);
}

std::string_view TextSource::nextBlockOfText(bool keepCrLf) {
    while (!textEnded_) {
        if (encoding_ == Encoding::Undecided) {
            detectEncoding();
        }
        char* const data = text_.data() + 1;
        std::size_t length = 0;
        bool last = false;
        std::uint64_t dataOffset = rawConsumed_;
        if (!header_.empty()) {
            dataOffset = 0;
            length = header_.size();
            std::memcpy(data, header_.data(), length);
            header_.clear();
        } else if (encoding_ == Encoding::Bytes) {
            length = readRaw(data, chunkSize_);
            last = length == 0;
        } else {
            const std::size_t count = readRaw(reinterpret_cast<char*>(raw_.data()), raw_.size());
            last = count == 0;
            length = decodeUtf16(raw_.data(), count, last, data);
        }
        const std::size_t translated = translateTextMode(data, length, last, keepCrLf);
        // A CR held back from the block before stands in front of the data.
        blockOffset_ = dataOffset - static_cast<std::uint64_t>(data - blockBegin_);
        if (translated > 0) {
            return {blockBegin_, translated};
        }
    }
    return {};
}

bool TextSource::readsAtOffsets() const {
#if defined(_WIN32)
    // No pread there: only a memory block is read at offsets.
    const bool fileAtOffsets = false;
#else
    const bool fileAtOffsets = regularFile_ && wholeReads_;
#endif
    const bool rawAtOffsets = rawText_ != nullptr && rawText_->concurrentReads();
    return encoding_ == Encoding::Bytes && !copy_ &&
           (rawText_ != nullptr ? rawAtOffsets : (fromMemory_ || fileAtOffsets));
}

bool TextSource::textIsRaw() const {
#if defined(_WIN32)
    const bool fileAtOffsets = false; // readAt reads only memory there
#else
    const bool fileAtOffsets = regularFile_;
#endif
    return encoding_ == Encoding::Bytes && !copy_ && (fromMemory_ || fileAtOffsets);
}

std::optional<std::size_t> TextSource::readAt(std::uint64_t offset, char* into,
                                              std::size_t count) const {
    if (offset >= rawSize_) {
        return 0;
    }
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, rawSize_ - offset));
    if (rawText_ != nullptr) {
        return rawText_->readAt(offset, into, count);
    }
    if (fromMemory_) {
        std::memcpy(into, wholeMemory_.data() + offset, count);
        return count;
    }
#if defined(_WIN32)
    return std::nullopt;
#else
    return readFullyAt(fd_, into, count, rawStart_ + offset);
#endif
}

// The blocks after the first are the chunks that follow the first two bytes; a chunk's last
// byte, when a CR, is held back for the next block.
std::string_view TextSource::restartAtBlockHolding(std::uint64_t offset) {
    const std::uint64_t headerSize = std::min<std::uint64_t>(2, rawSize_);
    std::uint64_t start = headerSize + (offset - headerSize) / chunkSize_ * chunkSize_;
    char byte = 0;
    const std::uint64_t chunkLast = start + chunkSize_ - 1;
    if (offset == chunkLast && readAt(offset, &byte, 1) == 1 && byte == '\r') {
        start += chunkSize_;
    }
    char before = 0;
    const bool crBefore = start > 0 && readAt(start - 1, &before, 1) == 1 && before == '\r';
    if (rawText_ != nullptr) {
        // Its reads follow rawConsumed_.
    } else if (fromMemory_) {
        memory_ = wholeMemory_.substr(static_cast<std::size_t>(start));
    } else {
        ::lseek(fd_, static_cast<off_t>(rawStart_ + start), SEEK_SET);
    }
    rawConsumed_ = start;
    rawRemaining_ = rawSize_ - start;
    pendingCr_ = crBefore;
    header_.clear();
    rawEnded_ = false;
    textEnded_ = false;
    return nextBlockKeepingCrLf();
}

std::uint64_t TextSource::remainingInputBytes() const {
    return textEnded_ ? 0 : rawRemaining_ + header_.size();
}

std::uint64_t TextSource::remainingBound() const {
    if (textEnded_) {
        return 0;
    }
    const std::uint64_t raw = rawRemaining_ + header_.size();
    // Decoding UTF-16 turns 2 bytes into at most 3; a held-back CR, surrogate or odd byte adds
    // a few bytes more.
    constexpr std::uint64_t kHeldBack = 8;
    const bool decoded = encoding_ != Encoding::Bytes;
    return (decoded ? raw + raw / 2 : raw) + kHeldBack;
}

} // namespace tessarin
