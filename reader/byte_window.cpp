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

namespace {

// The bytes of one 16-byte lane equal to c, as 16 bits.
std::uint64_t lanesEqual(__m128i bytes, char c) {
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    return static_cast<std::uint64_t>(static_cast<unsigned>(mask));
}

} // namespace

WindowBits classifyWindow(const char* p) {
    constexpr std::size_t kLane = 16;
    std::uint64_t separators = 0; // space, tab, LF
    std::uint64_t lineFeeds = 0;
    std::uint64_t returns = 0;
    std::uint64_t nuls = 0;
    for (std::size_t lane = 0; lane < kWindowSize / kLane; ++lane) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lane * kLane));
        const std::size_t shift = lane * kLane;
        const std::uint64_t lf = lanesEqual(bytes, '\n');
        lineFeeds |= lf << shift;
        separators |= (lanesEqual(bytes, ' ') | lanesEqual(bytes, '\t') | lf) << shift;
        returns |= lanesEqual(bytes, '\r') << shift;
        nuls |= lanesEqual(bytes, '\0') << shift;
    }
    const std::uint64_t lineFeedNext =
        (lineFeeds >> 1) | (std::uint64_t{p[kWindowSize] == '\n'} << (kWindowSize - 1));
    return WindowBits{separators | (returns & lineFeedNext), nuls};
}

#else

WindowBits classifyWindow(const char* p) {
    return classifyWindowBytewise(p);
}

#endif

} // namespace tessarin
