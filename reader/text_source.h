// The input as the reader sees it: bytes in large blocks, in text mode.
#pragma once

#include "reader/input_copy.h"
#include "reader/raw_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessarin {

// Reads an ASE file (an open descriptor, not owned) or a block of memory in chunks and presents
// it in text mode: CR LF becomes LF, a CR before anything else stays an ordinary character, and
// the first byte 26 ends the input. A reader that treats the CR of a CR LF pair as part of the
// line end itself may take the blocks with those pairs left whole (nextBlockKeepingCrLf), which
// saves moving every line of a CR LF file. A file that starts with a UTF-16 byte-order mark (FF FE
// or FE FF) is decoded to UTF-8 first, so it reads exactly like the same text stored as 8-bit
// bytes; the mark itself is dropped, and a lone surrogate or a trailing odd byte becomes U+FFFD.
// Without a mark the bytes are passed on unchanged. Never holds more than about one chunk of the
// input, unless a copy (below) had to be kept in memory.
//
// The size of the input is always known, so that remainingBound() is as tight for every input
// as for a regular file. A descriptor that is not a regular file (a pipe, a FIFO, a character
// device) has no size in advance: the constructor first copies everything it can read from it
// (see InputCopy: an unnamed temporary file, or memory where none can be made) and then reads
// that copy exactly as a regular file of the copy's size, so such an input gives the same
// blocks, bounds and end as the same bytes stored in a file. A regular file that turns out to
// hold more than its size said (it grows while read, or it is one of the files of /proc that
// report size 0) has the rest copied in the same way once that is found. A read error while
// copying counts as one while reading: the text before it is delivered, then the input ends.
class TextSource {
public:
    static constexpr std::size_t kDefaultChunkSize = std::size_t{64} * 1024;
    static constexpr std::size_t kReadableAfterBlock = 64;

    // Blocks until a descriptor of unknown size has been read to its end (see above).
    explicit TextSource(int fd, std::size_t chunkSize = kDefaultChunkSize);
    explicit TextSource(std::string_view bytes, std::size_t chunkSize = kDefaultChunkSize);
    // Reads raw (not owned, outliving the source) exactly as a memory block of its bytes.
    explicit TextSource(const RawText& raw, std::size_t chunkSize = kDefaultChunkSize);

    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    // The next block of text, never empty until the input has ended; empty from then on. The
    // view stays valid until the next call, and the byte just past it is always 0, so a scan
    // that stops at byte 0 needs no separate length check; kReadableAfterBlock bytes past the
    // end may be read (never used), so a scan may load several bytes at a time.
    std::string_view nextBlock();

    // The same text with every CR LF pair left in place instead of turned into LF. A CR whose
    // next byte is not read yet is held back for the next block, so a block ends in CR only
    // when the byte after it is another CR or the text ends there: a CR at a block's end is
    // never half of a pair. Removing every CR that precedes an LF gives exactly what nextBlock
    // gives; the two may be mixed, and the blocks end at the same places of the input.
    std::string_view nextBlockKeepingCrLf();

    // An upper bound on the number of text bytes that later blocks can still hold. Exact sizes
    // come from the memory block, the regular file's size or the copy's; a UTF-16 file can grow
    // by half when decoded.
    std::uint64_t remainingBound() const;

    // The raw bytes of the input not read yet (before any decoding): its size, before the first
    // block. Unlike remainingBound() it does not allow for a UTF-16 text growing when decoded.
    std::uint64_t remainingInputBytes() const;

    // Reading at any offset of the raw bytes, for a reader that takes a long list in slices on
    // several threads: available for 8-bit text (no byte-order mark) from a memory block or a
    // regular file whose blocks so far were read whole, so the blocks that follow any offset
    // are known. readAt is safe to call from several threads; it returns the bytes read (fewer
    // at the end), or nullopt when reading failed.
    bool readsAtOffsets() const;
    std::uint64_t rawSize() const { return rawSize_; }
    std::optional<std::size_t> readAt(std::uint64_t offset, char* into, std::size_t count) const;
    // True when the text delivered so far is the raw bytes themselves (8-bit text, no copy),
    // so readAt reads that text again at its offsets.
    bool textIsRaw() const;
    // The raw offset of the first byte of the current block (of nextBlockKeepingCrLf).
    std::uint64_t blockOffset() const { return blockOffset_; }
    // Goes on as if every block before the one holding the raw byte at offset had been taken:
    // returns that block, exactly as nextBlockKeepingCrLf would have delivered it. Only with
    // readsAtOffsets(), for an offset past the first block and before the end.
    std::string_view restartAtBlockHolding(std::uint64_t offset);

    // True once the text up to a failure to read the descriptor has been delivered; the input is
    // then treated as ended.
    bool readFailed() const { return readFailed_; }
    // The errno of the failed read of the descriptor, or 0 (no failure, or one met elsewhere).
    int readError() const { return readError_; }

private:
    enum class Encoding { Undecided, Bytes, Utf16Le, Utf16Be };

    void readCopyOf(int fd);
    std::size_t readRaw(char* into, std::size_t capacity);
    void detectEncoding();
    std::size_t decodeUtf16(const unsigned char* raw, std::size_t count, bool last, char* out);
    std::string_view nextBlockOfText(bool keepCrLf);
    std::size_t translateTextMode(char* data, std::size_t length, bool last, bool keepCrLf);

    int fd_ = -1; // the caller's descriptor, or the copy's
    std::string_view memory_;
    bool fromMemory_ = false;
    std::size_t chunkSize_ = kDefaultChunkSize;
    std::optional<InputCopy> copy_; // of an input whose size was not known
    bool copyFailed_ = false;       // the copy ends where reading the input failed

    std::uint64_t rawRemaining_ = 0;   // bytes of the source not yet read
    std::uint64_t rawSize_ = 0;        // bytes of the source from where reading started
    std::uint64_t rawStart_ = 0;       // the descriptor's offset where reading started
    std::uint64_t rawConsumed_ = 0;    // bytes of the source read so far
    std::uint64_t blockOffset_ = 0;    // the raw offset of the current block's first byte
    std::string_view wholeMemory_;     // the memory block as given
    const RawText* rawText_ = nullptr; // read at offsets instead of a block or a descriptor
    bool regularFile_ = false;         // the descriptor is a regular file read from its start
    bool wholeReads_ = true;           // every read so far took a whole chunk (or the end)

    Encoding encoding_ = Encoding::Undecided;
    std::vector<unsigned char> header_; // the bytes read to look for a byte-order mark
    std::vector<unsigned char> raw_;    // one chunk of UTF-16 input
    std::vector<char> text_;            // the block handed out, with room for its front and end
    char* blockBegin_ = nullptr;        // where in text_ the current block begins

    bool rawEnded_ = false;  // the source has nothing more (or failed)
    bool textEnded_ = false; // byte 26 was met, or everything has been delivered
    bool readFailed_ = false;
    int readError_ = 0;
    bool pendingCr_ = false;        // a CR ended the last block; the next byte decides its fate
    int carryByte_ = -1;            // the first byte of a UTF-16 unit split between chunks
    std::uint32_t pendingHigh_ = 0; // a high surrogate waiting for its low half, or 0
};

} // namespace tessarin
