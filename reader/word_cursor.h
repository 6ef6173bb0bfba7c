// The scene reader's word cursor: the words of a text or of a part of a stored text, quoted
// strings kept whole, read through a window so that the text is never held whole.
#pragma once

#include "mesh/mesh.h"
#include "reader/number_parse.h"
#include "reader/raw_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// How much of a stored text a word cursor holds at a time (more only for a longer word).
inline constexpr std::size_t kWordWindowBytes = std::size_t{64} * 1024;

// The words of a text, cut where the token reader cuts them: blanks are space, tab and line
// feed, and the CR of a CR LF pair (text mode makes the pair one line feed). A word that meets a
// double quote goes on to the closing quote or to the line's end, blanks and braces included, so a
// quoted string is part of one word. The text is a view, or a part of a stored text read through a
// window that moves on with the words (a word's view stays valid until the next call).
class WordCursor {
public:
    explicit WordCursor(std::string_view text) : window_(text), size_(text.size()) {}
    WordCursor(const RawText& text, std::uint64_t begin, std::uint64_t end)
        : stored_(&text), begin_(begin), size_(static_cast<std::size_t>(end - begin)) {}

    // The next word, or an empty view at the end.
    std::string_view next() {
        // The words before are let go: the window keeps only from here on.
        for (; pos_ < size_; ++pos_) {
            keep_ = pos_;
            if (!isBlankAt(pos_)) {
                break;
            }
        }
        const std::size_t start = pos_;
        keep_ = start;
        while (pos_ < size_ && !isBlankAt(pos_)) {
            if (at(pos_) == '"') {
                skipQuoted();
            } else {
                ++pos_;
            }
        }
        wordStart_ = start;
        if (pos_ > start) {
            at(pos_ - 1); // the whole word stands in the window
        }
        return window_.substr(start - base_, pos_ - start);
    }

    // Moves on to pos (from the text's begin, not before the current word's end): the next word
    // is the one there.
    void seek(std::size_t pos) {
        pos_ = std::max(pos_, std::min(pos, size_));
        keep_ = pos_;
    }
    // Just past the last word taken.
    std::size_t position() const { return pos_; }

    bool atEnd() const { return pos_ >= size_; }
    std::size_t wordStart() const { return wordStart_; }
    std::size_t size() const { return size_; }
    // The stored text could not be read: the words end where it failed.
    bool failed() const { return failed_; }

    std::int32_t integer() { return parseInteger(next()); }
    float real() { return parseReal(next()); }
    Vec3f vec3() {
        Vec3f v;
        v.x = real();
        v.y = real();
        v.z = real();
        return v;
    }

private:
    char at(std::size_t pos) {
        if (pos - base_ >= window_.size()) {
            refill(pos);
        }
        return pos - base_ < window_.size() ? window_[pos - base_] : '\0';
    }

    // Moves the window to hold the current word from its start and at least pos.
    void refill(std::size_t pos) {
        const std::size_t from = std::min(keep_, pos);
        const std::size_t wanted = std::min(size_ - from, pos - from + kWordWindowBytes);
        // The window lies in buffer_: what is kept of it moves to the front before it grows.
        std::size_t have = 0;
        if (stored_ != nullptr && from >= base_ && base_ + window_.size() > from) {
            have = base_ + window_.size() - from;
            std::memmove(buffer_.data(), buffer_.data() + (from - base_), have);
        }
        buffer_.resize(wanted);
        const std::optional<std::size_t> read =
            stored_ == nullptr
                ? std::optional<std::size_t>(0)
                : stored_->readAt(begin_ + from + have, buffer_.data() + have, wanted - have);
        if (!read || have + *read < wanted) {
            failed_ = true;
            size_ = std::min(size_, from + have + read.value_or(0));
        }
        base_ = from;
        window_ = std::string_view(buffer_.data(), have + read.value_or(0));
    }

    bool isBlankAt(std::size_t pos) {
        const char c = at(pos);
        return c == ' ' || c == '\t' || c == '\n' ||
               (c == '\r' && pos + 1 < size_ && at(pos + 1) == '\n');
    }

    // From an opening quote to just past its closing quote, or to the line end.
    void skipQuoted() {
        ++pos_;
        while (pos_ < size_ && at(pos_) != '"' && at(pos_) != '\n') {
            ++pos_;
        }
        if (pos_ < size_ && at(pos_) == '"') {
            ++pos_;
        }
    }

    const RawText* stored_ = nullptr;
    std::uint64_t begin_ = 0;
    std::vector<char> buffer_;
    std::string_view window_; // the text from base_ on
    std::size_t base_ = 0;
    std::size_t keep_ = 0; // the current word's start, kept when the window moves
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t wordStart_ = 0;
    bool failed_ = false;
};

// A quoted word without its quotes (a missing closing quote leaves the line's end, CR removed).
inline std::string unquoted(std::string_view word) {
    if (word.empty() || word.front() != '"') {
        return std::string(word);
    }
    word.remove_prefix(1);
    const std::size_t close = word.find('"');
    if (close != std::string_view::npos) {
        word = word.substr(0, close);
    }
    while (!word.empty() && word.back() == '\r') {
        word.remove_suffix(1);
    }
    return std::string(word);
}

} // namespace tessarin
