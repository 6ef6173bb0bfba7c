// The words of a scene text that its reading acts on, found in one pass on several threads.
#include "reader/word_events.h"

#include "mesh/parallel_ranges.h"
#include "reader/number_parse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarin {
namespace {

// How much of the text a slice reads at a time (more for a longer line).
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
// Below this a text is not worth more than one slice.
constexpr std::uint64_t kLeastSliceBytes = std::uint64_t{1} << 20;

struct Keyword {
    std::string_view word;
    WordKind kind;
};

constexpr std::array<Keyword, 17> kKeywords{{
    {"*GEOMOBJECT", WordKind::Geometry},
    {"*HELPEROBJECT", WordKind::OtherObject},
    {"*SHAPEOBJECT", WordKind::OtherObject},
    {"*LIGHTOBJECT", WordKind::OtherObject},
    {"*CAMERAOBJECT", WordKind::OtherObject},
    {"*GROUP", WordKind::OtherObject},
    {"*NODE_NAME", WordKind::NodeName},
    {"*MATERIAL_REF", WordKind::MaterialRef},
    {"*NODE_TM", WordKind::NodeTm},
    {"*MESH_NUMCVERTEX", WordKind::MeshRecord},
    {"*MESH_CVERTLIST", WordKind::MeshRecord},
    {"*MESH_NUMCVFACES", WordKind::MeshRecord},
    {"*MESH_NUMCFACES", WordKind::MeshRecord},
    {"*MESH_CFACELIST", WordKind::MeshRecord},
    {"*MESH_MTLID", WordKind::MeshRecord},
    {"*MATERIAL_LIST", WordKind::MaterialList},
    {"*WIREFRAME_COLOR", WordKind::Wireframe},
}};

constexpr std::string_view kMaterialId = "*MESH_MTLID";

// Ctrl-Z: a text ends at the first one.
constexpr char kEndOfText = 26;

// The keyword a word led by '*' is, or null. Most such words of a file are the mesh lists' own
// (*MESH_VERTEX, *MESH_FACE, *MESH_SMOOTHING, ...), told apart by a byte or two before any
// comparison of the whole word.
const Keyword* keywordOf(std::string_view word) {
    constexpr std::size_t kShortest = 6; // *GROUP
    constexpr std::size_t kLongest = 16; // *MESH_NUMCVERTEX, *WIREFRAME_COLOR
    if (word.size() < kShortest || word.size() > kLongest) {
        return nullptr;
    }
    if (word.starts_with("*MESH_")) {
        const char kind = word[6];
        if (kind != 'N' && kind != 'C' && kind != 'M') {
            return nullptr;
        }
    }
    for (const Keyword& keyword : kKeywords) {
        if (keyword.word == word) {
            return &keyword;
        }
    }
    return nullptr;
}

bool isCandidate(char c) {
    return c == '"' || c == '*' || c == '{' || c == '}';
}

// The first byte of [p, stop) that can start a quote, a keyword or a brace, or stop.
const char* nextCandidate(const char* p, const char* stop) {
#if defined(__SSE2__)
    constexpr std::ptrdiff_t kLane = 16;
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i star = _mm_set1_epi8('*');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    while (stop - p >= kLane) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, star)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += kLane;
    }
#endif
    while (p < stop && !isCandidate(*p)) {
        ++p;
    }
    return p;
}

bool isBlankBefore(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// A blank at i of [p, end): a CR counts only before an LF.
bool isBlankAt(const char* p, std::size_t i, std::size_t size) {
    const char c = p[i];
    return c == ' ' || c == '\t' || c == '\n' || (c == '\r' && i + 1 < size && p[i + 1] == '\n');
}

// The words of one run of whole lines [p, p + size), at raw offset base, into out. A word ends
// inside the run, since every line does; whether the run ends the text tells only whether a
// brace at its very end stands alone.
void scanLines(const char* p, std::size_t size, std::uint64_t base, std::vector<WordEvent>& out) {
    std::size_t i = 0;
    while (i < size) {
        // The next byte that can start a quote, a keyword or a brace.
        i = static_cast<std::size_t>(nextCandidate(p + i, p + size) - p);
        if (i >= size) {
            return;
        }
        const char c = p[i];
        if (c == '"') {
            // A quoted part of a word runs to its closing quote or to the line's end.
            ++i;
            while (i < size && p[i] != '"' && p[i] != '\n') {
                ++i;
            }
            if (i < size && p[i] == '"') {
                ++i;
            }
            continue;
        }
        const bool wordStart = (i == 0 || isBlankBefore(p[i - 1]));
        if (!wordStart) {
            ++i;
            continue;
        }
        if (c == '{' || c == '}') {
            if (i + 1 >= size || isBlankAt(p, i + 1, size)) {
                out.push_back(
                    {base + i, 0, 0, c == '{' ? WordKind::OpenBrace : WordKind::CloseBrace, false});
            }
            ++i;
            continue;
        }
        // The mesh lists' own words (*MESH_VERTEX, *MESH_FACE, *MESH_SMOOTHING, ...), most of
        // the words led by '*', are no keyword of these: passed over by their first bytes, which
        // hold no quote.
        constexpr std::string_view kMesh = "*MESH_";
        if (size - i > kMesh.size() && std::string_view(p + i, kMesh.size()) == kMesh &&
            p[i + kMesh.size()] != 'N' && p[i + kMesh.size()] != 'C' &&
            p[i + kMesh.size()] != 'M') {
            i += kMesh.size() + 1;
            continue;
        }
        // A word led by '*': plain up to its blank, or holding a quote (then no keyword).
        std::size_t end = i + 1;
        while (end < size && !isBlankAt(p, end, size) && p[end] != '"') {
            ++end;
        }
        if (end < size && p[end] == '"') {
            i = end;
            continue;
        }
        const std::string_view word(p + i, end - i);
        if (const Keyword* keyword = keywordOf(word)) {
            WordEvent event{base + i, 0, 0, keyword->kind, word == kMaterialId};
            if (event.materialId) {
                // The value word, when it follows on the same line without a quote.
                std::size_t from = end;
                while (from < size && (p[from] == ' ' || p[from] == '\t')) {
                    ++from;
                }
                std::size_t to = from;
                while (to < size && !isBlankAt(p, to, size) && p[to] != '"') {
                    ++to;
                }
                if (to > from && (to >= size || isBlankAt(p, to, size))) {
                    event.value = parseInteger(std::string_view(p + from, to - from));
                    event.valueEnd = base + to;
                }
            }
            out.push_back(event);
        }
        i = end;
    }
}

// The first line start at or after offset (0, or just past an LF), or the text's end.
std::uint64_t lineStartFrom(const RawText& text, std::uint64_t offset, bool& failed) {
    if (offset == 0) {
        return 0;
    }
    std::vector<char> chunk(kChunkBytes);
    for (std::uint64_t at = offset - 1; at < text.size();) {
        const std::optional<std::size_t> read = text.readAt(at, chunk.data(), chunk.size());
        if (!read || *read == 0) {
            failed = failed || !read;
            return text.size();
        }
        if (const void* lineFeed = std::memchr(chunk.data(), '\n', *read)) {
            return at +
                   static_cast<std::uint64_t>(static_cast<const char*>(lineFeed) - chunk.data()) +
                   1;
        }
        at += *read;
    }
    return text.size();
}

struct SliceResult {
    std::optional<std::uint64_t> endOfText; // the first Ctrl-Z of the slice
    std::vector<WordEvent> words;
    std::vector<std::pair<std::uint64_t, bool>> pages; // page, holds a CR
    bool failed = false;
};

void markCrPages(const char* p, std::size_t size, std::uint64_t base,
                 std::vector<std::pair<std::uint64_t, bool>>& pages) {
    const std::uint64_t pageBytes = std::uint64_t{1} << WordEvents::kPageShift;
    std::uint64_t at = base;
    const std::uint64_t end = base + size;
    while (at < end) {
        const std::uint64_t page = at >> WordEvents::kPageShift;
        const std::uint64_t pageEnd = std::min(end, (page + 1) * pageBytes);
        const bool cr =
            std::memchr(p + (at - base), '\r', static_cast<std::size_t>(pageEnd - at)) != nullptr;
        pages.emplace_back(page, cr);
        at = pageEnd;
    }
}

// Reads [begin, end) chunk by chunk, each cut after its last LF, and scans the lines.
SliceResult scanSlice(const RawText& text, std::uint64_t begin, std::uint64_t end) {
    SliceResult result;
    // No more than the slice holds, so that a small text takes little memory.
    std::vector<char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, end - begin + 1)));
    std::uint64_t at = begin;
    while (at < end) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - at, buffer.size()));
        const std::optional<std::size_t> read = text.readAt(at, buffer.data(), wanted);
        if (!read || *read == 0) {
            result.failed = true;
            return result;
        }
        std::size_t lines = *read;
        if (const void* stop = std::memchr(buffer.data(), kEndOfText, *read)) {
            // The text ends here: the slice's words end with it.
            const auto kept =
                static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.data());
            scanLines(buffer.data(), kept, at, result.words);
            markCrPages(buffer.data(), kept, at, result.pages);
            result.endOfText = at + kept;
            return result;
        }
        if (at + *read < end) {
            const std::string_view got(buffer.data(), *read);
            const std::size_t lastLineFeed = got.rfind('\n');
            lines = lastLineFeed == std::string_view::npos ? 0 : lastLineFeed + 1;
            if (lines == 0) {
                // A line longer than the buffer: read it whole.
                buffer.resize(buffer.size() * 2);
                continue;
            }
        }
        scanLines(buffer.data(), lines, at, result.words);
        markCrPages(buffer.data(), lines, at, result.pages);
        at += lines;
    }
    return result;
}

} // namespace

WordEvents findWordEvents(const RawText& text, int threads) {
    WordEvents events;
    const std::uint64_t size = text.size();
    const std::uint64_t pageBytes = std::uint64_t{1} << WordEvents::kPageShift;
    events.pagesWithCr.assign(static_cast<std::size_t>((size + pageBytes - 1) / pageBytes), false);
    const std::uint64_t usable =
        text.concurrentReads() ? static_cast<std::uint64_t>(std::max(threads, 1)) : 1;
    const std::uint64_t slices =
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(usable, size / kLeastSliceBytes));
    std::vector<std::uint64_t> starts(static_cast<std::size_t>(slices) + 1, size);
    starts[0] = 0;
    for (std::uint64_t k = 1; k < slices; ++k) {
        starts[static_cast<std::size_t>(k)] =
            std::max(starts[static_cast<std::size_t>(k - 1)],
                     lineStartFrom(text, size / slices * k, events.readFailed));
    }
    std::vector<SliceResult> results(static_cast<std::size_t>(slices));
    forRangesOnThreads(static_cast<std::int64_t>(slices), static_cast<int>(slices), 1,
                       [&](std::int64_t first, std::int64_t last) {
                           for (std::int64_t k = first; k < last; ++k) {
                               const auto at = static_cast<std::size_t>(k);
                               results[at] = scanSlice(text, starts[at], starts[at + 1]);
                           }
                       });
    std::size_t total = 0;
    for (const SliceResult& result : results) {
        total += result.words.size();
    }
    events.words.reserve(total);
    events.textEnd = size;
    for (const SliceResult& result : results) {
        events.words.insert(events.words.end(), result.words.begin(), result.words.end());
        events.readFailed = events.readFailed || result.failed;
        for (const auto& [page, cr] : result.pages) {
            if (cr) {
                events.pagesWithCr[static_cast<std::size_t>(page)] = true;
            }
        }
        if (result.endOfText) {
            // Nothing after the first Ctrl-Z belongs to the text.
            events.textEnd = *result.endOfText;
            break;
        }
    }
    return events;
}

bool holdsCr(const RawText& text, const WordEvents& events, std::uint64_t begin,
             std::uint64_t end) {
    if (begin >= end) {
        return false;
    }
    const std::uint64_t firstPage = begin >> WordEvents::kPageShift;
    const std::uint64_t lastPage = (end - 1) >> WordEvents::kPageShift;
    for (std::uint64_t page = firstPage; page <= lastPage; ++page) {
        if (page < events.pagesWithCr.size() &&
            !events.pagesWithCr[static_cast<std::size_t>(page)]) {
            continue;
        }
        // A page with a CR, or past what was scanned: look at the part of it inside.
        const std::uint64_t from = std::max(begin, page << WordEvents::kPageShift);
        const std::uint64_t to = std::min(end, (page + 1) << WordEvents::kPageShift);
        std::vector<char> chunk(static_cast<std::size_t>(to - from));
        const std::optional<std::size_t> read = text.readAt(from, chunk.data(), chunk.size());
        if (!read || *read < chunk.size() ||
            std::memchr(chunk.data(), '\r', chunk.size()) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace tessarin
