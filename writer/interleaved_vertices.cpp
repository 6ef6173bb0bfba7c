// The interleaved vertex records of the buffer-based targets.
#include "writer/interleaved_vertices.h"

#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <thread>
#include <unordered_map>

namespace tessarin {
namespace {

// Turns the face corners of a mesh into one flat list of float records and, when asked, an index
// list. interleaveVertices walks the faces corner by corner; RecordMaker fills a scratch record,
// and an indexed run looks the record's bits up in a hash map to reuse the number of an equal one.
// The bounds are worked out last, from the stored floats. The scratch size is that of a record
// with every attribute, 3 + 3 + 2 + 4, and must grow with VertexFormat.
constexpr std::size_t kMostFloats = 12;

// One record as bits, so that equal keys always mean equal written values.
using RecordKey = std::array<std::uint32_t, kMostFloats>;

// Folds in the words one after another, so their order counts. Colliding keys cost only time, as
// the map still compares whole keys.
struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const std::uint32_t word : key) {
            hash = (hash ^ word) * 1099511628211ULL;
        }
        return static_cast<std::size_t>(hash);
    }
};

// Keeps a reference to the mesh, which must outlive it. make dereferences the vertex and face
// lists unchecked, so the caller tests them first; the optional lists are touched only under their
// format flag.
class RecordMaker {
public:
    RecordMaker(const Mesh& mesh, VertexFormat format, bool flipV)
        : mesh_(mesh), format_(format), flipV_(flipV) {}

    // The floats of corner (0, 1, 2 for a, b, c) of face, filled from the front of record.
    void make(std::int64_t face, int corner, std::array<float, kMostFloats>& record) const {
        // The key covers the whole array, so the floats the format leaves unused must be equal in
        // every record.
        record.fill(0.0F);
        std::size_t at = 0;
        const Vec3f position =
            entryOrZero(*mesh_.vertices, cornerOf(entryOrZero(*mesh_.faces, face), corner));
        put(record, at, position);
        if (format_.normals) {
            put(record, at, cornerOf(entryOrZero(*mesh_.cornerNormals, face), corner));
        }
        if (format_.texCoords) {
            const Vec3f uvw = entryOrZero(*mesh_.texVertices,
                                          cornerOf(entryOrZero(*mesh_.texFaces, face), corner));
            record[at++] = uvw.x;
            // Flipped before the key is taken; v 0.25 is stored as 0.75. As w is dropped, corners
            // that differ only in w share a record.
            record[at++] = flipV_ ? 1.0F - uvw.y : uvw.y;
        }
        if (format_.colors) {
            put(record, at,
                entryOrZero(*mesh_.colorVertices,
                            cornerOf(entryOrZero(*mesh_.colorFaces, face), corner)));
            record[at++] = 1.0F;
        }
    }

private:
    static void put(std::array<float, kMostFloats>& record, std::size_t& at, const Vec3f& v) {
        record[at++] = v.x;
        record[at++] = v.y;
        record[at++] = v.z;
    }

    const Mesh& mesh_;
    VertexFormat format_;
    bool flipV_;
};

// Comparing bits keeps 0.0 and -0.0 apart, and lets a NaN match itself, which a float comparison
// would not.
RecordKey keyOf(const std::array<float, kMostFloats>& record) {
    RecordKey key{};
    std::transform(record.begin(), record.end(), key.begin(),
                   [](float value) { return std::bit_cast<std::uint32_t>(value); });
    return key;
}

// NaN coordinates (which no finite file holds) stay out of the box.
void extend(Vec3f& low, Vec3f& high, const float* position, bool first) {
    float* const lows[] = {&low.x, &low.y, &low.z};
    float* const highs[] = {&high.x, &high.y, &high.z};
    for (std::size_t i = 0; i < 3; ++i) {
        const float value = position[i];
        if (std::isnan(value)) {
            continue;
        }
        *lows[i] = first ? value : std::min(*lows[i], value);
        *highs[i] = first ? value : std::max(*highs[i], value);
    }
}

void computeBounds(InterleavedVertices& out) {
    const std::size_t step = out.format.floatsPerVertex();
    for (std::size_t at = 0; at < out.floats.size(); at += step) {
        // The first vertex replaces the zero box; otherwise positions from 5 to 9 would get a
        // minimum of 0.
        extend(out.boundsMin, out.boundsMax, out.floats.data() + at, at == 0);
    }
}

// Corners of one face range a thread formats or numbers at a time.
constexpr std::int64_t kCornersPerRange = std::int64_t{1} << 16;

// The bits of a record's floats, two words at a time, each pair multiplied by a constant of its
// own and the sum mixed (a table slot takes the low bits, the tag and the share the high ones);
// the numbers do not depend on it, only how fast equal records meet.
std::uint64_t hashOf(const float* record, std::size_t floats) {
    constexpr std::array<std::uint64_t, kMostFloats / 2> kFactors = {
        0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL, 0x94D049BB133111EBULL,
        0xD6E8FEB86659FD93ULL, 0xA0761D6478BD642FULL, 0xE7037ED1A0B428DBULL};
    std::uint64_t sum = floats;
    for (std::size_t i = 0; i < floats; i += 2) {
        const std::uint64_t low = std::bit_cast<std::uint32_t>(record[i]);
        const std::uint64_t high = i + 1 < floats ? std::bit_cast<std::uint32_t>(record[i + 1]) : 0;
        sum += (low | (high << 32U)) * kFactors[i / 2];
    }
    sum ^= sum >> 32U;
    sum *= 0xBF58476D1CE4E5B9ULL;
    return sum ^ (sum >> 29U);
}

// Records compared by bits, as the single pass's keys are.
bool sameBits(const float* a, const float* b, std::size_t floats) {
    for (std::size_t i = 0; i < floats; ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) {
            return false;
        }
    }
    return true;
}

// One pass, in face order: the single-threaded path, and the rule the parallel one follows.
void interleaveInOrder(const RecordMaker& maker, std::int64_t faceCount, bool indexed,
                       InterleavedVertices& out) {
    const std::size_t floatsPerVertex = out.format.floatsPerVertex();
    std::unordered_map<RecordKey, std::uint32_t, RecordKeyHash> numbers;
    std::array<float, kMostFloats> record{};
    for (std::int64_t face = 0; face < faceCount; ++face) {
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            maker.make(face, corner, record);
            if (indexed) {
                const auto next = static_cast<std::uint32_t>(out.floats.size() / floatsPerVertex);
                const auto [entry, added] = numbers.try_emplace(keyOf(record), next);
                out.indices.push_back(entry->second);
                if (!added) {
                    continue;
                }
            }
            out.floats.insert(out.floats.end(), record.begin(),
                              record.begin() + static_cast<std::ptrdiff_t>(floatsPerVertex));
        }
    }
}

void makeRecord(const RecordMaker& maker, std::int64_t corner,
                std::array<float, kMostFloats>& record) {
    maker.make(corner / kCornersPerFace, static_cast<int>(corner % kCornersPerFace), record);
}

// An open table of hash tags and record numbers over records kept elsewhere: records(n) gives
// record n's floats, hashes(n) its hash.
class RecordTable {
public:
    // Empty, with room for expected records before it grows.
    void reset(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        used_ = 0;
    }

    // The number of the record equal to record (by bits) among those added so far; next, added,
    // when there is none.
    template <typename Records, typename Hashes>
    std::pair<std::uint32_t, bool> find(const float* record, std::size_t floatsPerVertex,
                                        std::uint64_t hash, std::uint32_t next, Records records,
                                        Hashes hashes) {
        if ((used_ + 1) * 2 > slots_.size()) {
            grow(hashes);
        }
        const auto tag = static_cast<std::uint32_t>(hash >> 32U);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.number == kEmpty) {
                slot = {tag, next};
                ++used_;
                return {next, true};
            }
            if (slot.tag == tag && sameBits(records(slot.number), record, floatsPerVertex)) {
                return {slot.number, false};
            }
        }
    }

    void release() { slots_ = {}; }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t number = kEmpty;
    };

    template <typename Hashes> void grow(Hashes hashes) {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.number == kEmpty) {
                continue;
            }
            std::size_t at = static_cast<std::size_t>(hashes(slot.number)) & mask;
            while (slots_[at].number != kEmpty) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Runs work(item, table) for every item of [0, count) on up to threads threads, each with a
// table of its own that it keeps from item to item.
template <typename Work> void forEachWithTable(std::int64_t count, int threads, Work work) {
    std::atomic<std::int64_t> next{0};
    const auto take = [&] {
        RecordTable table;
        for (std::int64_t item = next++; item < count; item = next++) {
            work(item, table);
        }
    };
    const auto helpers = static_cast<std::size_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(threads, count) - 1));
    std::vector<std::thread> workers = startThreads(helpers, take);
    take();
    joinAll(workers);
}

// The records of the corners, one per corner, made in ranges on several threads.
void interleaveEveryCorner(const RecordMaker& maker, std::int64_t corners, std::int64_t perRange,
                           int threads, InterleavedVertices& out) {
    const std::size_t floatsPerVertex = out.format.floatsPerVertex();
    out.floats.resize(static_cast<std::size_t>(corners) * floatsPerVertex);
    forRangesOnThreads(corners, threads, perRange, [&](std::int64_t first, std::int64_t end) {
        std::array<float, kMostFloats> record{};
        for (std::int64_t corner = first; corner < end; ++corner) {
            makeRecord(maker, corner, record);
            std::copy_n(record.begin(), floatsPerVertex,
                        out.floats.begin() +
                            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(corner) *
                                                        floatsPerVertex));
        }
    });
}

// The shared records and their numbers on several threads, each record made once per corner.
// First each range of corners numbers its own distinct records in order of first use (its faces
// are read once, and its records stay in the cache). Then the records the ranges list are told
// apart across the ranges: those of each share of the hashes by one thread, in range order, so
// the first range to list a record keeps it. Numbered in that order, the kept records are
// numbered as the walk in face order numbers them.
class SharedRecords {
public:
    SharedRecords(const RecordMaker& maker, std::int64_t corners, std::int64_t perRange,
                  int threads, InterleavedVertices& out)
        : maker_(maker), out_(out), floatsPerVertex_(out.format.floatsPerVertex()),
          corners_(corners), perRange_(perRange), threads_(threads),
          shares_(static_cast<std::size_t>(threads)),
          ranges_(static_cast<std::size_t>((corners + perRange - 1) / perRange)) {}

    void numberAll() {
        numberWithinRanges();
        listInShares();
        keepFirsts();
        placeKept();
        renumberCorners();
    }

private:
    // The distinct records of one range in order of first use, with their hashes, and how many
    // of them fall to each share.
    struct RangeRecords {
        std::vector<float> floats;
        std::vector<std::uint64_t> hashes;
        std::vector<std::uint32_t> perShare;
    };

    std::size_t shareOf(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash >> 40U) % shares_);
    }
    std::int64_t firstCorner(std::size_t range) const {
        return static_cast<std::int64_t>(range) * perRange_;
    }
    std::int64_t endCorner(std::size_t range) const {
        return std::min(corners_, firstCorner(range) + perRange_);
    }
    // Listed record g: record g - base_[r] of range r.
    std::size_t rangeOf(std::size_t g) const {
        return static_cast<std::size_t>(std::upper_bound(base_.begin(), base_.end(), g) -
                                        base_.begin() - 1);
    }
    const float* listedRecord(std::size_t g) const {
        const std::size_t range = rangeOf(g);
        return local_[range].floats.data() + (g - base_[range]) * floatsPerVertex_;
    }
    std::uint64_t listedHash(std::size_t g) const {
        const std::size_t range = rangeOf(g);
        return local_[range].hashes[g - base_[range]];
    }
    template <typename Work> void forEachRange(Work work) const {
        forRangesOnThreads(static_cast<std::int64_t>(ranges_), threads_, 1,
                           [&](std::int64_t begin, std::int64_t end) {
                               for (auto range = static_cast<std::size_t>(begin);
                                    range < static_cast<std::size_t>(end); ++range) {
                                   work(range);
                               }
                           });
    }

    // At each corner, its record's number within its range.
    void numberWithinRanges() {
        out_.indices.resize(static_cast<std::size_t>(corners_));
        local_.resize(ranges_);
        forEachWithTable(static_cast<std::int64_t>(ranges_), threads_,
                         [&](std::int64_t rangeIndex, RecordTable& table) {
                             numberRange(static_cast<std::size_t>(rangeIndex), table);
                         });
        base_.assign(ranges_ + 1, 0);
        for (std::size_t range = 0; range < ranges_; ++range) {
            base_[range + 1] = base_[range] + local_[range].hashes.size();
        }
    }

    void numberRange(std::size_t range, RecordTable& table) {
        RangeRecords& list = local_[range];
        const std::int64_t first = firstCorner(range);
        const std::int64_t end = endCorner(range);
        const auto expected = static_cast<std::size_t>(end - first) / 4;
        table.reset(expected);
        list.floats.reserve(expected * floatsPerVertex_);
        list.hashes.reserve(expected);
        list.perShare.assign(shares_, 0);
        const auto records = [&](std::uint32_t n) {
            return list.floats.data() + static_cast<std::size_t>(n) * floatsPerVertex_;
        };
        const auto hashes = [&](std::uint32_t n) { return list.hashes[n]; };
        std::array<float, kMostFloats> record{};
        for (std::int64_t corner = first; corner < end; ++corner) {
            makeRecord(maker_, corner, record);
            const std::uint64_t hash = hashOf(record.data(), floatsPerVertex_);
            const auto next = static_cast<std::uint32_t>(list.hashes.size());
            const auto [number, added] =
                table.find(record.data(), floatsPerVertex_, hash, next, records, hashes);
            if (added) {
                list.floats.insert(list.floats.end(), record.begin(),
                                   record.begin() + static_cast<std::ptrdiff_t>(floatsPerVertex_));
                list.hashes.push_back(hash);
                ++list.perShare[shareOf(hash)];
            }
            out_.indices[static_cast<std::size_t>(corner)] = number;
        }
    }

    // The listed records of each share, in range order.
    void listInShares() {
        shareStart_.assign(shares_ + 1, 0);
        for (std::size_t share = 0; share < shares_; ++share) {
            std::size_t at = shareStart_[share];
            for (RangeRecords& list : local_) {
                const std::uint32_t n = list.perShare[share];
                list.perShare[share] = static_cast<std::uint32_t>(at - shareStart_[share]);
                at += n;
            }
            shareStart_[share + 1] = at;
        }
        members_.resize(base_.back());
        forEachRange([&](std::size_t range) {
            RangeRecords& list = local_[range];
            for (std::size_t n = 0; n < list.hashes.size(); ++n) {
                const std::size_t share = shareOf(list.hashes[n]);
                members_[shareStart_[share] + list.perShare[share]++] =
                    static_cast<std::uint32_t>(base_[range] + n);
            }
        });
    }

    // first_[g]: the first listed record equal to listed record g.
    void keepFirsts() {
        first_.resize(base_.back());
        forEachWithTable(static_cast<std::int64_t>(shares_), threads_,
                         [&](std::int64_t shareIndex, RecordTable& table) {
                             const auto share = static_cast<std::size_t>(shareIndex);
                             table.reset(shareStart_[share + 1] - shareStart_[share]);
                             const auto records = [&](std::uint32_t g) { return listedRecord(g); };
                             const auto hashes = [&](std::uint32_t g) { return listedHash(g); };
                             for (std::size_t k = shareStart_[share]; k < shareStart_[share + 1];
                                  ++k) {
                                 const std::uint32_t g = members_[k];
                                 first_[g] = table
                                                 .find(listedRecord(g), floatsPerVertex_,
                                                       listedHash(g), g, records, hashes)
                                                 .first;
                             }
                             table.release();
                         });
        members_ = {};
    }

    // Each kept record at its number: the records kept before it.
    void placeKept() {
        std::vector<std::uint32_t> keptBefore(ranges_ + 1, 0);
        forEachRange([&](std::size_t range) {
            std::uint32_t kept = 0;
            for (std::size_t g = base_[range]; g < base_[range + 1]; ++g) {
                kept += first_[g] == g ? 1U : 0U;
            }
            keptBefore[range + 1] = kept;
        });
        for (std::size_t range = 1; range < keptBefore.size(); ++range) {
            keptBefore[range] += keptBefore[range - 1];
        }
        numbers_.resize(base_.back());
        out_.floats.resize(static_cast<std::size_t>(keptBefore.back()) * floatsPerVertex_);
        forEachRange([&](std::size_t range) {
            std::uint32_t number = keptBefore[range];
            const RangeRecords& list = local_[range];
            for (std::size_t g = base_[range]; g < base_[range + 1]; ++g) {
                if (first_[g] != g) {
                    continue;
                }
                numbers_[g] = number;
                std::copy_n(
                    list.floats.data() + (g - base_[range]) * floatsPerVertex_, floatsPerVertex_,
                    out_.floats.begin() + static_cast<std::ptrdiff_t>(
                                              static_cast<std::size_t>(number) * floatsPerVertex_));
                ++number;
            }
        });
        local_ = {};
    }

    // Each corner's number within its range becomes the number of the record kept for it.
    void renumberCorners() {
        forEachRange([&](std::size_t range) {
            const std::size_t base = base_[range];
            for (auto corner = static_cast<std::size_t>(firstCorner(range));
                 corner < static_cast<std::size_t>(endCorner(range)); ++corner) {
                std::uint32_t& index = out_.indices[corner];
                index = numbers_[first_[base + index]];
            }
        });
    }

    const RecordMaker& maker_;
    InterleavedVertices& out_;
    std::size_t floatsPerVertex_;
    std::int64_t corners_;
    std::int64_t perRange_;
    int threads_;
    std::size_t shares_;
    std::size_t ranges_;
    std::vector<RangeRecords> local_;
    std::vector<std::size_t> base_;       // of each range's records among the listed ones
    std::vector<std::size_t> shareStart_; // of each share's records in members_
    std::vector<std::uint32_t> members_;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> numbers_;
};

} // namespace

InterleavedVertices interleaveVertices(const Mesh& mesh, bool indexed, bool flipV,
                                       const TextJobs& jobs) {
    InterleavedVertices out;
    out.indexed = indexed;
    out.format = {mesh.hasNormals(), mesh.hasTexture(), mesh.hasColors()};
    if (!mesh.vertices || !mesh.faces) {
        return out;
    }
    const auto faceCount = static_cast<std::int64_t>(boundedCount(mesh.numFaces, mesh.faces));
    const RecordMaker maker(mesh, out.format, flipV);
    const std::int64_t perRange =
        jobs.elementsPerRange > 0 ? jobs.elementsPerRange : kCornersPerRange;
    const std::int64_t corners = faceCount * kCornersPerFace;
    // The parallel numbers name corners in 32 bits.
    if (jobs.parallel() && corners > perRange && corners < std::int64_t{UINT32_MAX}) {
        if (indexed) {
            SharedRecords(maker, corners, perRange, jobs.threads, out).numberAll();
        } else {
            interleaveEveryCorner(maker, corners, perRange, jobs.threads, out);
        }
    } else {
        interleaveInOrder(maker, faceCount, indexed, out);
    }
    computeBounds(out);
    return out;
}

} // namespace tessarin
