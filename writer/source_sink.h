// The output of the generated code: an own buffer over the output file, lines ended CR LF (or
// LF alone when asked).
#pragma once

#include "writer/number_text.h"
#include "writer/real_text_memo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// How putReal makes the text of a number. Both give the same bytes: Fast through the exact
// integer formatter and a memo of recent texts, Reference through std::to_chars for every
// number, the plain path kept so that the fast one can be checked against it. putFloat's
// literals come from a memo on the Fast path and are made afresh on the Reference path.
enum class RealTextPath { Fast, Reference };

// Collects generated text in a 64 KiB buffer and writes it in large blocks to a descriptor (not
// owned, never closed here), or appends it to a string. Every "\n" is stored as CR LF, or as LF
// after useLineFeeds(); no other byte is changed. A primitive never adds a separator, an indent or
// a line end of its own. After a failed write the sink keeps accepting text and drops it; finish()
// reports the failure. Never throws once constructed.
class SourceSink {
public:
    static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

    explicit SourceSink(int fd, RealTextPath realTextPath = RealTextPath::Fast);
    explicit SourceSink(std::string& memory, RealTextPath realTextPath = RealTextPath::Fast);
    // Writes what is still buffered if finish() was not called; its result is then lost.
    ~SourceSink();

    SourceSink(const SourceSink&) = delete;
    SourceSink& operator=(const SourceSink&) = delete;
    SourceSink(SourceSink&&) = delete;
    SourceSink& operator=(SourceSink&&) = delete;

    void putText(std::string_view text) {
        for (;;) {
            const std::size_t lineEnd = text.find('\n');
            if (lineEnd == std::string_view::npos) {
                append(text);
                return;
            }
            append(text.substr(0, lineEnd));
            append(lineEnd_);
            text.remove_prefix(lineEnd + 1);
        }
    }

    void putChar(char c) {
        if (c == '\n') {
            append(lineEnd_);
            return;
        }
        if (used_ == kBufferSize) {
            flush();
        }
        buffer_[used_++] = c;
    }

    // From now on every "\n" is stored as LF alone.
    void useLineFeeds() { lineEnd_ = kLineFeed; }
    bool storesLineFeeds() const { return lineEnd_ == kLineFeed; }
    RealTextPath realTextPath() const { return realTextPath_; }

    // Text whose line ends are stored already (another sink's, made like this one's): taken as
    // it is, a long one without passing through the buffer.
    void putStored(std::string_view bytes);

    // Writing at places of the file, from several threads: where the output is a regular file
    // that is not appended to, beginPlacedWrites writes what is buffered and gives the offset
    // the next byte goes to; writeAt (safe from any thread, the errno of a failure or 0) writes
    // bytes at an offset; endPlacedWrites goes on at the end offset, failed when error is not
    // 0. nullopt: write in order through the sink instead.
    std::optional<std::uint64_t> beginPlacedWrites();
    int writeAt(std::string_view bytes, std::uint64_t offset) const;
    void endPlacedWrites(std::uint64_t end, int error);

    // The descriptor of the output and the offset its next byte goes to (buffered bytes
    // counted), where the output is a regular file that is not appended to; nullopt otherwise.
    struct FilePlace {
        int fd = -1;
        std::uint64_t offset = 0;
    };
    std::optional<FilePlace> filePlace() const;

    void putInt(std::int32_t value) { putInt64(value); }

    // The integer text of a value beyond 32 bits, such as three times a face count.
    void putInt64(std::int64_t value) {
        makeRoom(kIntTextCapacity);
        used_ = static_cast<std::size_t>(formatInt(value, buffer_.get() + used_) - buffer_.get());
    }

    // The number text of value; on the fast path copied from the memo where it repeats.
    void putReal(float value) {
        makeRoom(kRealTextCapacity);
        char* const out = buffer_.get() + used_;
        const char* const end = realTextPath_ == RealTextPath::Fast
                                    ? realTexts_.put(value, out)
                                    : formatRealReference(value, out);
        used_ = static_cast<std::size_t>(end - buffer_.get());
    }

    // The shortest float literal of value (formatFloatLiteral's), memoised like putReal's text.
    void putFloat(float value) {
        makeRoom(kRealTextCapacity);
        char* const out = buffer_.get() + used_;
        const char* const end = realTextPath_ == RealTextPath::Fast
                                    ? floatLiterals().put(value, out)
                                    : formatFloatLiteral(value, out);
        used_ = static_cast<std::size_t>(end - buffer_.get());
    }

    // Writes what is buffered. False once any write has failed; text may follow and finish()
    // may be called again.
    bool finish();
    // The errno of the write that failed, or 0.
    int writeError() const { return writeError_; }

private:
    static constexpr std::string_view kStoredLineEnd = "\r\n";
    static constexpr std::string_view kLineFeed = "\n";

    void append(std::string_view bytes) {
        if (bytes.size() <= kBufferSize - used_) {
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
        appendSlow(bytes);
    }
    void makeRoom(std::size_t bytes) {
        if (kBufferSize - used_ < bytes) {
            flushFullBuffer();
        }
    }
    // Made on first use: the default layouts never write a float literal.
    FloatLiteralMemo& floatLiterals() {
        if (!floatLiterals_) {
            floatLiterals_ = std::make_unique<FloatLiteralMemo>(memoSlotBits_);
        }
        return *floatLiterals_;
    }
    // Flushes a buffer that is full: the text is long, and the memos take their full size.
    void flushFullBuffer();
    bool writesPlaceableFile() const;
    void appendSlow(std::string_view bytes);
    void flush();
    bool writeAll(const char* data, std::size_t size);

    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    RealTextPath realTextPath_ = RealTextPath::Fast;
    // Small until the text fills the buffer once.
    unsigned memoSlotBits_ = RealTextMemo::kSmallSlotBits;
    RealTextMemo realTexts_{memoSlotBits_};
    std::unique_ptr<FloatLiteralMemo> floatLiterals_;
    int fd_ = -1;
    std::string* memory_ = nullptr;
    bool failed_ = false;
    int writeError_ = 0;
    std::string_view lineEnd_ = kStoredLineEnd;
};

} // namespace tessarin
