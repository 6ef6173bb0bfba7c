// The whole text of an input kept where it can be read again at any offset, without holding it in
// memory.
#pragma once

#include "reader/input_copy.h"
#include "reader/raw_text.h"
#include "reader/text_source.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessarin {

// The text a source delivers with its CR LF pairs kept (UTF-16 decoded to UTF-8), so that reading
// it again through a TextSource gives the same words as reading the source itself. Where that text
// is the source's own raw bytes (8-bit text of a regular file or a memory block) it is read from
// the source again; otherwise (UTF-16, a pipe's copy) it is written to an unnamed temporary file
// while the source is read (to memory where no such file can be made).
class StoredText final : public RawText {
public:
    // Reads source (which must outlive this) to its end.
    explicit StoredText(TextSource& source);
    // A text in memory (not owned).
    explicit StoredText(std::string_view text);

    std::uint64_t size() const override { return size_; }
    std::optional<std::size_t> readAt(std::uint64_t offset, char* into,
                                      std::size_t count) const override;
    bool concurrentReads() const override;

    // The source could not be read to its end, or its text could not be kept.
    bool readFailed() const { return readFailed_; }

private:
    const TextSource* source_ = nullptr;
    std::optional<InputCopy> copy_;
    std::string_view memory_;
    bool inMemory_ = false;
    std::uint64_t size_ = 0;
    bool readFailed_ = false;
};

// The bytes [begin, end) of a text.
struct TextPart {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// A run of parts of another text, read as one text: the parts' bytes one after the other.
class JoinedText final : public RawText {
public:
    using Part = TextPart;
    // Up to two parts of text (not owned, outliving this).
    JoinedText(const RawText& text, Part first, Part second = {});

    std::uint64_t size() const override { return first_.end - first_.begin + secondSize(); }
    std::optional<std::size_t> readAt(std::uint64_t offset, char* into,
                                      std::size_t count) const override;
    bool concurrentReads() const override { return text_.concurrentReads(); }

private:
    std::uint64_t secondSize() const { return second_.end - second_.begin; }

    const RawText& text_;
    Part first_;
    Part second_;
};

} // namespace tessarin
