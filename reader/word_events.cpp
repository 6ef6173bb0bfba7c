// The words of a scene text that its reading acts on, found in one pass on several threads.
#include "reader/word_events.h"

#include "mesh/parallel_ranges.h"
#include "reader/number_parse.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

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

constexpr std::array<Keyword, 16> kKeywords{{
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
    {"*MATERIAL_LIST", WordKind::MaterialList},
    {"*WIREFRAME_COLOR", WordKind::Wireframe},
}};

constexpr std::string_view kMaterialId = "*MESH_MTLID";

// Ctrl-Z: a text ends at the first one.
constexpr char kEndOfText = 26;

// Adds one to a count of material ids, which stays at its largest value.
void countMaterialId(std::uint32_t& count) {
    count += count < UINT32_MAX ? 1U : 0U;
}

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

// Bytes a scan may read past the end of the text it is given (their values do not matter).
constexpr std::size_t kReadableAfter = 64;

// Bit i is set when byte i of the 64 at p can start a quote, a keyword or a brace: '"', '*',
// '{', '}', and the two bytes that share their bits with those ('y' and DEL), which the scan then
// passes over. (c | 8) == '*' holds exactly for '"' and '*'; (c | 6) == DEL for 'y', '{', '}'
// and DEL.
std::uint64_t candidateBits(const char* p) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    constexpr std::size_t kLane = 16;
    const __m128i eight = _mm_set1_epi8(8);
    const __m128i six = _mm_set1_epi8(6);
    const __m128i star = _mm_set1_epi8('*');
    const __m128i del = _mm_set1_epi8(0x7F);
    for (std::size_t lane = 0; lane < 4; ++lane) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lane * kLane));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(bytes, eight), star),
                                          _mm_cmpeq_epi8(_mm_or_si128(bytes, six), del));
        bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))}
                << (lane * kLane);
    }
#else
    for (std::size_t i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c | 8U) == '*' || (c | 6U) == 0x7FU) {
            bits |= std::uint64_t{1} << i;
        }
    }
#endif
    return bits;
}

// The candidates of a run of text, 64 bytes at a time: the run's bytes [0, size) and
// kReadableAfter more may be read.
class Candidates {
public:
    Candidates(const char* p, std::size_t size) : p_(p), size_(size) {}

    // The first candidate at or after i, or the run's size.
    std::size_t from(std::size_t i) {
        while (i < size_) {
            const std::size_t window = i & ~std::size_t{63};
            if (window != window_) {
                window_ = window;
                bits_ = candidateBits(p_ + window);
                if (size_ - window < 64) {
                    bits_ &= (std::uint64_t{1} << (size_ - window)) - 1;
                }
            }
            const std::uint64_t ahead = bits_ & (~std::uint64_t{0} << (i - window));
            if (ahead != 0) {
                return window + static_cast<std::size_t>(std::countr_zero(ahead));
            }
            i = window + 64;
        }
        return size_;
    }

private:
    const char* p_;
    std::size_t size_;
    std::size_t window_ = SIZE_MAX;
    std::uint64_t bits_ = 0;
};

bool isBlankBefore(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// A blank at i of [p, end): a CR counts only before an LF.
bool isBlankAt(const char* p, std::size_t i, std::size_t size) {
    const char c = p[i];
    return c == ' ' || c == '\t' || c == '\n' || (c == '\r' && i + 1 < size && p[i + 1] == '\n');
}

// What the scan of a slice finds: its words, the material ids after the last of them, and, where
// they are asked for, the material id words themselves.
struct Found {
    std::vector<WordEvent> words;
    std::uint32_t trailingIds = 0;
    bool listIds = false;
    std::vector<MaterialIdWord> ids;
};

// A material id word at i of the run, whose word ends at end: counted, or listed with its value.
void takeMaterialId(const char* p, std::size_t size, std::uint64_t base, std::size_t i,
                    std::size_t end, Found& found) {
    if (!found.listIds) {
        countMaterialId(found.trailingIds);
        return;
    }
    MaterialIdWord id{base + i, 0, 0};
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
        id.value = parseInteger(std::string_view(p + from, to - from));
        id.valueEnd = base + to;
    }
    found.ids.push_back(id);
}

void putWord(std::uint64_t offset, WordKind kind, Found& found) {
    found.words.push_back({offset, found.trailingIds, kind});
    found.trailingIds = 0;
}

// The words of one run of whole lines [p, p + size), at raw offset base, into found. A word ends
// inside the run, since every line does; whether the run ends the text tells only whether a
// brace at its very end stands alone.
void scanLines(const char* p, std::size_t size, std::uint64_t base, Found& found) {
    Candidates candidates(p, size);
    std::size_t i = 0;
    while (i < size) {
        // The next byte that can start a quote, a keyword or a brace.
        i = candidates.from(i);
        if (i >= size) {
            return;
        }
        const char c = p[i];
        if (c == 'y' || c == '\x7f') {
            ++i;
            continue;
        }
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
                putWord(base + i, c == '{' ? WordKind::OpenBrace : WordKind::CloseBrace, found);
            }
            ++i;
            continue;
        }
        // The mesh lists' own words (*MESH_VERTEX, *MESH_FACE, *MESH_SMOOTHING, ...), most of
        // the words led by '*', are no keyword of these: passed over by their first bytes, when
        // those hold no quote.
        constexpr std::string_view kMesh = "*MESH_";
        if (size - i > kMesh.size() && std::string_view(p + i, kMesh.size()) == kMesh &&
            p[i + kMesh.size()] != 'N' && p[i + kMesh.size()] != 'C' &&
            p[i + kMesh.size()] != 'M' && p[i + kMesh.size()] != '"') {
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
        if (word == kMaterialId) {
            takeMaterialId(p, size, base, i, end, found);
        } else if (const Keyword* keyword = keywordOf(word)) {
            putWord(base + i, keyword->kind, found);
        }
        i = end;
    }
}

// The first line start at or after offset (0, or just past an LF), or the text's end. Lines are
// short: a little is read at first, more for a longer one.
std::uint64_t lineStartFrom(const RawText& text, std::uint64_t offset, bool& failed) {
    if (offset == 0) {
        return 0;
    }
    constexpr std::size_t kFirstLook = 4096;
    std::vector<char> chunk(kFirstLook);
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
        chunk.resize(std::min(chunk.size() * 2, kChunkBytes));
    }
    return text.size();
}

struct SliceResult {
    std::optional<std::uint64_t> endOfText; // the first Ctrl-Z of the slice
    Found found;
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

// Reads [begin, end) chunk by chunk into buffer, each chunk cut after its last LF, and scans the
// lines; listIds lists the material ids instead of counting them (and leaves the pages with a CR
// unmarked).
SliceResult scanSlice(const RawText& text, std::uint64_t begin, std::uint64_t end, bool listIds,
                      std::vector<char>& buffer) {
    SliceResult result;
    result.found.listIds = listIds;
    // No more than the slice holds, so that a small text takes little memory.
    std::size_t capacity =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, end - begin + 1));
    if (buffer.size() < capacity + kReadableAfter) {
        buffer.resize(capacity + kReadableAfter);
    }
    capacity = buffer.size() - kReadableAfter;
    std::uint64_t at = begin;
    while (at < end) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, capacity));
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
            scanLines(buffer.data(), kept, at, result.found);
            if (!listIds) {
                markCrPages(buffer.data(), kept, at, result.pages);
            }
            result.endOfText = at + kept;
            return result;
        }
        if (at + *read < end) {
            const std::string_view got(buffer.data(), *read);
            const std::size_t lastLineFeed = got.rfind('\n');
            lines = lastLineFeed == std::string_view::npos ? 0 : lastLineFeed + 1;
            if (lines == 0) {
                // A line longer than the buffer: read it whole.
                capacity *= 2;
                buffer.resize(capacity + kReadableAfter);
                continue;
            }
        }
        scanLines(buffer.data(), lines, at, result.found);
        if (!listIds) {
            markCrPages(buffer.data(), lines, at, result.pages);
        }
        at += lines;
    }
    return result;
}

// The slices of [begin, end) that threads (up to threads, where the text allows concurrent
// reads) scan each alone, cut at line starts, and what each found.
std::vector<SliceResult> scanOnThreads(const RawText& text, std::uint64_t begin, std::uint64_t end,
                                       int threads, bool listIds, bool& failed) {
    const std::uint64_t usable =
        text.concurrentReads() ? static_cast<std::uint64_t>(std::max(threads, 1)) : 1;
    // Several slices a thread, taken as the threads come free, so that a slower slice or thread
    // holds up none of the others.
    constexpr std::uint64_t kSlicesPerThread = 8;
    const std::uint64_t slices = std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(usable * kSlicesPerThread, (end - begin) / kLeastSliceBytes));
    std::vector<std::uint64_t> starts(static_cast<std::size_t>(slices) + 1, end);
    starts[0] = begin;
    for (std::uint64_t k = 1; k < slices; ++k) {
        starts[static_cast<std::size_t>(k)] =
            std::clamp(lineStartFrom(text, begin + (end - begin) / slices * k, failed),
                       starts[static_cast<std::size_t>(k - 1)], end);
    }
    std::vector<SliceResult> results(static_cast<std::size_t>(slices));
    std::atomic<std::uint64_t> next{0};
    const auto scanSlices = [&] {
        std::vector<char> buffer; // the thread's, from slice to slice
        for (std::uint64_t k = next++; k < slices; k = next++) {
            const auto at = static_cast<std::size_t>(k);
            results[at] = scanSlice(text, starts[at], starts[at + 1], listIds, buffer);
        }
    };
    std::vector<std::thread> helpers =
        startThreads(static_cast<std::size_t>(std::min(usable, slices) - 1), scanSlices);
    scanSlices();
    joinAll(helpers);
    return results;
}

std::uint32_t addIds(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{a} + b, UINT32_MAX));
}

} // namespace

WordEvents findWordEvents(const RawText& text, int threads) {
    WordEvents events;
    const std::uint64_t size = text.size();
    const std::uint64_t pageBytes = std::uint64_t{1} << WordEvents::kPageShift;
    events.pagesWithCr.assign(static_cast<std::size_t>((size + pageBytes - 1) / pageBytes), false);
    const std::vector<SliceResult> results =
        scanOnThreads(text, 0, size, threads, false, events.readFailed);
    std::size_t total = 0;
    for (const SliceResult& result : results) {
        total += result.found.words.size();
    }
    events.words.reserve(total);
    events.textEnd = size;
    std::uint32_t ids = 0; // of the slices before, after their last word
    for (const SliceResult& result : results) {
        const std::vector<WordEvent>& words = result.found.words;
        if (!words.empty()) {
            events.words.insert(events.words.end(), words.begin(), words.end());
            WordEvent& first = events.words[events.words.size() - words.size()];
            first.materialIdsBefore = addIds(first.materialIdsBefore, ids);
            ids = 0;
        }
        ids = addIds(ids, result.found.trailingIds);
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
    events.materialIdsAtEnd = ids;
    return events;
}

MaterialIds findMaterialIds(const RawText& text, std::uint64_t begin, std::uint64_t end,
                            int threads) {
    MaterialIds found;
    if (begin >= end) {
        return found;
    }
    const std::vector<SliceResult> results =
        scanOnThreads(text, begin, end, threads, true, found.readFailed);
    for (const SliceResult& result : results) {
        found.words.insert(found.words.end(), result.found.ids.begin(), result.found.ids.end());
        found.readFailed = found.readFailed || result.failed;
        if (result.endOfText) {
            break;
        }
    }
    return found;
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
