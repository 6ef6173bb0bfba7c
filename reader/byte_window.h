// Classifies 64 bytes of text at once: which of them separate words, which are NUL.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarin {

inline constexpr std::size_t kWindowSize = 64;

// Bit i stands for byte i of the window.
struct WindowBits {
    std::uint64_t blanks = 0; // space, tab, LF, and a CR directly before an LF
    std::uint64_t nuls = 0;   // byte 0
};

// Reads the 64 bytes at p and the one after them, which tells whether a CR in the last place
// comes before an LF. Counting the CR of a CR LF pair as a blank cuts exactly the words that
// turning the pair into LF would: such a CR always stands right before a blank, and whether it
// is one depends only on the byte after it. Uses SSE2 where the machine has it.
WindowBits classifyWindow(const char* p);

// The same, a byte at a time: the path without SSE2, and the reference classifyWindow is
// tested against.
WindowBits classifyWindowBytewise(const char* p);

} // namespace tessarin
