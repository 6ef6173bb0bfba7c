// Classifies 64 bytes of text at once: which of them are blanks between words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarin {

inline constexpr std::size_t kWindowSize = 64;

// Bit i is set when byte i of the 64 bytes at p is a blank: space, tab, LF, or a CR directly
// before an LF. Reads the byte after the 64 too, which tells whether a CR in the last place
// comes before an LF. Counting the CR of a CR LF pair as a blank cuts exactly the words that
// turning the pair into LF would: such a CR always stands right before a blank, and whether it
// is one depends only on the byte after it. Uses SSE2 where the machine has it.
std::uint64_t blankBits(const char* p);

// The same, a byte at a time: the path without SSE2, and the reference blankBits is tested
// against.
std::uint64_t blankBitsBytewise(const char* p);

} // namespace tessarin
