// Classifies 64 bytes of text at once: which of them separate words, which are NUL.
#include "reader/byte_window.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarin {

WindowBits classifyWindowBytewise(const char* p) {
    WindowBits bits;
    for (std::size_t i = 0; i < kWindowSize; ++i) {
        const char c = p[i];
        const bool blank = c == ' ' || c == '\t' || c == '\n' || (c == '\r' && p[i + 1] == '\n');
        bits.blanks |= std::uint64_t{blank} << i;
        bits.nuls |= std::uint64_t{c == '\0'} << i;
    }
    return bits;
}

#if defined(__SSE2__)

WindowBits classifyWindow(const char* p) {
    constexpr std::size_t kLane = 16;
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    WindowBits bits;
    for (std::size_t lane = 0; lane < kWindowSize / kLane; ++lane) {
        const char* const at = p + lane * kLane;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i pairedReturn =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(next, lineFeed));
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), pairedReturn));
        const std::size_t shift = lane * kLane;
        bits.blanks |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(blank))} << shift;
        bits.nuls |=
            std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nul)))}
            << shift;
    }
    return bits;
}

#else

WindowBits classifyWindow(const char* p) {
    return classifyWindowBytewise(p);
}

#endif

} // namespace tessarin
