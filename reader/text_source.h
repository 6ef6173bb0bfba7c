// The input as the reader sees it: bytes in large blocks, in text mode.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessarin {

// Reads an ASE file (an open descriptor, not owned) or a block of memory in chunks and presents
// it in text mode: CR LF becomes LF, the first byte 26 ends the input, and a file that starts
// with a UTF-16 byte-order mark is decoded to UTF-8. Never holds the whole file in memory.
class TextSource {
public:
    static constexpr std::size_t kDefaultChunkSize = 64 * 1024;

    explicit TextSource(int fd, std::size_t chunkSize = kDefaultChunkSize);
    explicit TextSource(std::string_view bytes, std::size_t chunkSize = kDefaultChunkSize);
};

} // namespace tessarin
