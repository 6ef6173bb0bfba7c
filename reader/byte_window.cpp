// Classifies 64 bytes of text at once: which of them are blanks between words.
#include "reader/byte_window.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarin {

// The byte after a CR is read only when there is a CR, so p[64] is touched only if p[63] is one.
std::uint64_t blankBitsBytewise(const char* p) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kWindowSize; ++i) {
        const char c = p[i];
        const bool blank = c == ' ' || c == '\t' || c == '\n' || (c == '\r' && p[i + 1] == '\n');
        // Widened before the shift, since i goes up to 63. A window starting "a", space, CR, LF
        // sets bits 1, 2 and 3, which is 14.
        bits |= std::uint64_t{blank} << i;
    }
    return bits;
}

#if defined(__SSE2__)

std::uint64_t blankBits(const char* p) {
    constexpr std::size_t kLane = 16;
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    std::uint64_t bits = 0;
    for (std::size_t lane = 0; lane < kWindowSize / kLane; ++lane) {
        const char* const at = p + lane * kLane;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // The same lane one byte further on, so each CR is compared with its follower even across
        // lanes. The last lane loads bytes 49 to 64, so p[64] must always be readable here.
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i pairedReturn =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(next, lineFeed));
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), pairedReturn));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(blank));
        // Each lane yields 16 bits, lowest byte first; lane 2 lands on bits 32 to 47.
        bits |= std::uint64_t{mask} << (lane * kLane);
    }
    return bits;
}

#else

std::uint64_t blankBits(const char* p) {
    return blankBitsBytewise(p);
}

#endif

} // namespace tessarin
