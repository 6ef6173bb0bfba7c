// Long lists of a mesh read in slices on several threads, each slice straight into its entries.
#include "reader/list_slices.h"

#include "mesh/parallel_ranges.h"

#include "reader/byte_window.h"
#include "reader/number_parse.h"
#include "reader/real_memo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarin {
namespace {

constexpr std::size_t kDefaultSliceBytes = std::size_t{1} << 20;
// More slices than this make each of them larger instead.
constexpr std::uint64_t kMostSlices = std::uint64_t{1} << 16;
// Bytes after the data of a buffer that a number conversion may read.
constexpr std::size_t kPadding = 64;
// The reads of a slice's last line, which runs on into the next slice.
constexpr std::size_t kTailReadBytes = std::size_t{16} * 1024;
// A longer line is not the common case.
constexpr std::size_t kLongestLine = std::size_t{64} * 1024;
// The most words any line of the common case holds.
constexpr std::size_t kMostWords = 40;

constexpr std::string_view kSmoothing = "*MESH_SMOOTHING";
constexpr std::string_view kMaterial = "*MESH_MTLID";

// Reads the raw bytes forward from an offset, a window of them at a time, line by line.
class RawCursor {
public:
    // Reads readSize bytes at a time: about a slice, so a small slice reads little beyond it.
    RawCursor(const TextSource& source, std::uint64_t offset, std::size_t readSize)
        : source_(source), bufferOffset_(offset),
          readSize_(std::clamp<std::size_t>(readSize, kLeastRead, kMostRead)),
          buffer_(readSize_ + kPadding) {}

    // Starts with the first `size` bytes of `bytes`, read from the offset already (followed
    // by room for the padding), and reads on after them readSize bytes at a time.
    RawCursor(const TextSource& source, std::uint64_t offset, std::size_t readSize,
              std::vector<char> bytes, std::size_t size)
        : source_(source), bufferOffset_(offset),
          readSize_(std::clamp<std::size_t>(readSize, kLeastRead, kMostRead)),
          buffer_(std::move(bytes)), end_(size) {
        if (buffer_.size() < end_ + kPadding) {
            buffer_.resize(end_ + kPadding);
        }
        std::memset(buffer_.data() + end_, 0, kPadding);
        plain_ = plain();
    }

    // The next line without its LF, and the raw offset of its first byte. False at the end of
    // the input before an LF, for a line too long, when reading failed, or once the bytes read
    // hold a NUL, a byte 26 or a CR before anything but LF.
    bool nextLine(std::string_view& line, std::uint64_t& lineOffset) {
        for (;;) {
            const char* const start = buffer_.data() + pos_;
            const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
            if (lineFeed != nullptr && plain_) {
                line = std::string_view(start, static_cast<std::size_t>(lineFeed - start));
                lineOffset = bufferOffset_ + pos_;
                pos_ += line.size() + 1;
                return true;
            }
            if (!plain_ || end_ - pos_ > kLongestLine || !fill() || !plain()) {
                return false;
            }
        }
    }

    // The buffer, for bytes of another slice; the cursor is done.
    std::vector<char> takeBuffer() { return std::move(buffer_); }

private:
    static constexpr std::size_t kLeastRead = 256;
    static constexpr std::size_t kMostRead = std::size_t{256} * 1024;

    // Checks the bytes read since the last check, but the last one, whose successor decides
    // about a CR: no NUL, no byte 26, every CR before an LF.
    bool plain() {
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data());
        unsigned odd = 0;
        std::size_t i = checked_;
#if defined(__SSE2__)
        constexpr std::size_t kLane = 16;
        const __m128i nul = _mm_setzero_si128();
        const __m128i endOfText = _mm_set1_epi8(26);
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        for (; i + kLane + 1 <= end_; i += kLane) {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
            const __m128i loneReturn = _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeed),
                                                        _mm_cmpeq_epi8(at, carriageReturn));
            const __m128i bad = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(at, nul), _mm_cmpeq_epi8(at, endOfText)), loneReturn);
            odd |= static_cast<unsigned>(_mm_movemask_epi8(bad));
        }
#endif
        for (; i + 1 < end_; ++i) {
            const unsigned c = bytes[i];
            odd |= static_cast<unsigned>(c == 0) | static_cast<unsigned>(c == 26) |
                   static_cast<unsigned>(c == '\r' && bytes[i + 1] != '\n');
        }
        checked_ = end_ > 0 ? end_ - 1 : 0;
        return odd == 0;
    }

    // Moves what is left to the front and reads more after it; false when nothing came.
    bool fill() {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        bufferOffset_ += pos_;
        end_ -= pos_;
        checked_ = checked_ > pos_ ? checked_ - pos_ : 0;
        pos_ = 0;
        if (buffer_.size() < end_ + readSize_ + kPadding) {
            buffer_.resize(end_ + readSize_ + kPadding);
        }
        const std::optional<std::size_t> got =
            source_.readAt(bufferOffset_ + end_, buffer_.data() + end_, readSize_);
        if (!got || *got == 0) {
            return false;
        }
        end_ += *got;
        std::memset(buffer_.data() + end_, 0, kPadding);
        return true;
    }

    const TextSource& source_;
    std::uint64_t bufferOffset_; // the raw offset of buffer_[0]
    std::size_t readSize_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t checked_ = 0;
    bool plain_ = true; // false once bytes given at the start failed the check
};

// The words of a line of plain bytes (RawCursor's): blanks are space and tab, and a CR as the
// line's last byte, before its LF. The line is followed by readable bytes.
struct LineWords {
    std::array<std::string_view, kMostWords> words;
    std::size_t count = 0;
    std::size_t lastWordEnd = 0; // in the line

    // False for a line of more words than the common case has.
    bool split(std::string_view line) {
        count = 0;
        lineBegin_ = line.data();
        const char* const text = line.data();
        const std::size_t size = line.size();
        bool inWord = false;
        std::size_t start = 0;
        for (std::size_t base = 0; base < size; base += kWindowSize) {
            std::uint64_t blank = blankBits(text + base);
            if (size - base < kWindowSize) {
                blank |= ~std::uint64_t{0} << (size - base); // the LF and what follows it
            }
            const std::uint64_t wordBytes = ~blank;
            std::uint64_t changes = wordBytes ^ ((wordBytes << 1) | std::uint64_t{inWord});
            for (; changes != 0; changes &= changes - 1) {
                const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(changes));
                if (inWord && !add(line.substr(start, at - start))) {
                    return false;
                }
                start = at;
                inWord = !inWord;
            }
        }
        return !inWord || add(line.substr(start));
    }

private:
    bool add(std::string_view word) {
        if (count == kMostWords) {
            return false;
        }
        words[count++] = word;
        lastWordEnd = static_cast<std::size_t>(word.data() + word.size() - lineBegin_);
        return true;
    }
    const char* lineBegin_ = nullptr;
};

// Parses the line that is entry line `line` of the list into its entry; false when the line is
// not the common case.
class LineParser {
public:
    explicit LineParser(const ListInSlices& list) : list_(list) {}

    bool parse(std::string_view text, std::int64_t line) {
        if (!words_.split(text)) {
            return false;
        }
        switch (list_.shape) {
        case ListInSlices::Shape::IndexedVec3:
            return parseIndexedVec3(line);
        case ListInSlices::Shape::TexFaces:
            return parseTexFace(line);
        case ListInSlices::Shape::Faces:
            return parseFace(line, text);
        case ListInSlices::Shape::Normals:
            return parseNormalLine(line);
        }
        return false;
    }

    std::size_t lastWordEnd() const { return words_.lastWordEnd; }

private:
    std::string_view word(std::size_t i) const { return words_.words[i]; }
    std::int32_t integer(std::size_t i) const { return parsePaddedInteger(word(i)); }
    Vec3f vec3(std::size_t first) {
        return {reals_.parse(word(first)), reals_.parse(word(first + 1)),
                reals_.parse(word(first + 2))};
    }
    bool indexIs(std::int64_t entry) const { return words_.count == 5 && integer(1) == entry; }

    bool parseIndexedVec3(std::int64_t entry) {
        if (!indexIs(entry)) {
            return false;
        }
        list_.vec3s[static_cast<std::size_t>(entry)] = vec3(2);
        return true;
    }

    bool parseTexFace(std::int64_t entry) {
        if (!indexIs(entry)) {
            return false;
        }
        list_.texFaces[static_cast<std::size_t>(entry)] =
            TexFace{integer(2), integer(3), integer(4)};
        return true;
    }

    // "*MESH_FACE", its number, "A:", a, "B:", b, "C:", c, words up to "*MESH_SMOOTHING", then
    // "*MESH_MTLID" and the material, or the group, one word and the material.
    bool parseFace(std::int64_t entry, std::string_view text) {
        const std::size_t count = words_.count;
        std::size_t smoothing = 8;
        while (smoothing < count && word(smoothing) != kSmoothing) {
            ++smoothing;
        }
        if (smoothing + 2 >= count) {
            return false;
        }
        MeshFace face{integer(3), integer(5), integer(7), -1};
        SmoothingGroups groups = 0;
        if (word(smoothing + 1) == kMaterial) {
            if (count != smoothing + 3) {
                return false;
            }
        } else {
            if (count != smoothing + 4) {
                return false;
            }
            face.smoothing = integer(smoothing + 1);
            groups = parsePaddedSmoothingGroups(word(smoothing + 1));
        }
        list_.faces[static_cast<std::size_t>(entry)] = face;
        if (entry < std::ssize(list_.groups)) { // an array that could not be made stays empty
            list_.groups[static_cast<std::size_t>(entry)] = groups;
        }
        if (!list_.materialIds.empty()) {
            takeMaterialId(entry, smoothing, text);
        }
        return true;
    }

    // The face's material id: the word after the line's one "*MESH_MTLID", which stands after
    // the smoothing group (or in its place).
    void takeMaterialId(std::int64_t entry, std::size_t smoothing, std::string_view text) {
        const std::size_t id = word(smoothing + 1) == kMaterial ? smoothing + 1 : smoothing + 2;
        bool one = word(id) == kMaterial && word(id + 1) != kMaterial &&
                   text.find('"') == std::string_view::npos;
        for (std::size_t i = 0; i < smoothing && one; ++i) {
            one = word(i) != kMaterial;
        }
        if (one) {
            list_.materialIds[static_cast<std::size_t>(entry)] = integer(id + 1);
        } else {
            list_.materialIdsOdd->store(true, std::memory_order_relaxed);
        }
    }

    // Four lines a block: the face normal with its index, then the three corner normals.
    bool parseNormalLine(std::int64_t line) {
        const std::int64_t block = line / 4;
        const auto at = static_cast<std::size_t>(block);
        switch (line % 4) {
        case 0:
            if (!indexIs(block)) {
                return false;
            }
            list_.vec3s[at] = vec3(2);
            return true;
        default: {
            if (words_.count != 5) {
                return false;
            }
            CornerNormals& corners = list_.corners[at];
            Vec3f& corner = line % 4 == 1 ? corners.a : line % 4 == 2 ? corners.b : corners.c;
            corner = vec3(2);
            return true;
        }
        }
    }

    const ListInSlices& list_;
    LineWords words_;
    RealMemo reals_;
};

std::int64_t linesPerEntry(ListInSlices::Shape shape) {
    return shape == ListInSlices::Shape::Normals ? 4 : 1;
}

std::int64_t entriesOf(const ListInSlices& list) {
    switch (list.shape) {
    case ListInSlices::Shape::IndexedVec3:
        return std::ssize(list.vec3s);
    case ListInSlices::Shape::TexFaces:
        return std::ssize(list.texFaces);
    case ListInSlices::Shape::Faces:
        return std::ssize(list.faces);
    case ListInSlices::Shape::Normals:
        return std::min(std::ssize(list.vec3s), std::ssize(list.corners));
    }
    return 0;
}

// The line a slice's first line feed ends is known once the line feeds of every slice before it
// are counted. Each slice's count is told as soon as its bytes are read, before it is parsed, so
// a slice waits only for the counting of the slices before it, not for their parsing.
class SliceLines {
public:
    explicit SliceLines(std::uint64_t slices) : counted_(slices, -1), firstLines_(slices + 1, 0) {}

    // The line feeds of a slice.
    void tell(std::uint64_t slice, std::int64_t lineFeeds) {
        std::lock_guard lock(mutex_);
        counted_[slice] = lineFeeds;
        bool advanced = false;
        while (known_ < counted_.size() && counted_[known_] != -1) {
            firstLines_[known_ + 1] = firstLines_[known_] + counted_[known_];
            ++known_;
            advanced = true;
        }
        if (advanced && waiting_ > 0) {
            knownChanged_.notify_all();
        }
    }

    // The number of line feeds before the slice, counted from the list's opening brace; -1 once
    // reading has stopped without them.
    std::int64_t lineFeedsBefore(std::uint64_t slice) {
        std::unique_lock lock(mutex_);
        if (known_ < slice && !stopped_) {
            ++waiting_;
            knownChanged_.wait(lock, [&] { return known_ >= slice || stopped_; });
            --waiting_;
        }
        return known_ >= slice ? firstLines_[slice] : -1;
    }

    // No slice after those taken is needed: the list ends before it, or a slice failed (one that
    // could not be read is never told, so the slices after it are never known).
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        if (waiting_ > 0) {
            knownChanged_.notify_all();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable knownChanged_;
    std::vector<std::int64_t> counted_; // -1 until told
    std::vector<std::int64_t> firstLines_;
    std::uint64_t known_ = 0; // firstLines_ is known up to this slice
    int waiting_ = 0;
    bool stopped_ = false;
};

} // namespace

std::optional<std::uint64_t> readListInSlices(const TextSource& source, std::uint64_t from,
                                              const ListInSlices& list, const ListJobs& jobs) {
    const std::int64_t entries = entriesOf(list);
    const std::uint64_t size = source.rawSize();
    if (!source.readsAtOffsets() || entries <= 0 || from >= size) {
        return std::nullopt;
    }
    const std::int64_t entryLines = entries * linesPerEntry(list.shape);
    std::uint64_t sliceBytes = jobs.sliceBytes > 0 ? jobs.sliceBytes : kDefaultSliceBytes;
    sliceBytes = std::max(sliceBytes, (size - from) / kMostSlices + 1);

    // The rest of the brace's line must be blank.
    {
        RawCursor cursor(source, from, sliceBytes);
        std::string_view line;
        std::uint64_t lineOffset = 0;
        LineWords words;
        if (!cursor.nextLine(line, lineOffset) || !words.split(line) || words.count != 0) {
            return std::nullopt;
        }
    }
    // Each slice is read once: its line feeds counted and told, then, once the lines before it
    // are known, the lines that follow its line feeds parsed, the last of them running on into
    // the next slice. Slices past the list's end are read only by threads that took them
    // before the end was known.
    const std::uint64_t slices = (size - from + sliceBytes - 1) / sliceBytes;
    SliceLines lines(slices);
    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> complete{false};
    std::uint64_t end = 0;
    auto parseSlices = [&] {
        LineParser parser(list);
        std::vector<char> bytes; // a slice's, reused from slice to slice
        for (std::uint64_t slice = next++; slice < slices && !failed && !complete; slice = next++) {
            const std::uint64_t begin = from + slice * sliceBytes;
            const auto length =
                static_cast<std::size_t>(std::min<std::uint64_t>(sliceBytes, size - begin));
            if (bytes.size() < length + kPadding) {
                bytes.resize(length + kPadding);
            }
            const std::optional<std::size_t> got = source.readAt(begin, bytes.data(), length);
            if (!got || *got != length) {
                failed = true;
                lines.stop();
                return;
            }
            const std::int64_t lineFeeds = std::count(bytes.data(), bytes.data() + length, '\n');
            lines.tell(slice, lineFeeds);
            // Line n of the list starts after line feed n + 1 (the first ends the brace's line),
            // so the line after this slice's first line feed is the one numbered by the line
            // feeds before the slice.
            const std::int64_t firstLine = lines.lineFeedsBefore(slice);
            if (firstLine < 0) {
                return;
            }
            if (firstLine >= entryLines) {
                complete = true;
                lines.stop();
                return;
            }
            if (lineFeeds == 0) {
                continue;
            }
            RawCursor cursor(source, begin, kTailReadBytes, std::move(bytes), length);
            std::string_view text;
            std::uint64_t offset = 0;
            // Up to the slice's first line feed: the brace's line, or the end of a line that
            // the slice before parses.
            if (!cursor.nextLine(text, offset)) {
                failed = true;
                lines.stop();
                return;
            }
            for (std::int64_t k = 0; k < lineFeeds; ++k) {
                const std::int64_t line = firstLine + k;
                if (line >= entryLines) {
                    break;
                }
                if (!cursor.nextLine(text, offset) || !parser.parse(text, line)) {
                    failed = true;
                    lines.stop();
                    return;
                }
                if (line == entryLines - 1) {
                    end = offset + parser.lastWordEnd();
                    complete = true;
                    lines.stop();
                }
            }
            bytes = cursor.takeBuffer();
        }
    };
    // This thread waits while the others read.
    std::vector<std::thread> workers =
        startThreads(static_cast<std::size_t>(std::max(jobs.threads, 1)), parseSlices);
    joinAll(workers);
    if (workers.empty() || failed || !complete) {
        return std::nullopt;
    }
    return end;
}

} // namespace tessarin
