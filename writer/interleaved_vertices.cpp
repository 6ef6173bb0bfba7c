// The interleaved vertex records of the buffer-based targets.
#include "writer/interleaved_vertices.h"

#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>

namespace tessarin {
namespace {

constexpr std::size_t kMostFloats = 12;

// One record as bits, so that equal keys always mean equal written values.
using RecordKey = std::array<std::uint32_t, kMostFloats>;

struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const std::uint32_t word : key) {
            hash = (hash ^ word) * 1099511628211ULL;
        }
        return static_cast<std::size_t>(hash);
    }
};

class RecordMaker {
public:
    RecordMaker(const Mesh& mesh, VertexFormat format, bool flipV)
        : mesh_(mesh), format_(format), flipV_(flipV) {}

    // The floats of corner (0, 1, 2 for a, b, c) of face, filled from the front of record.
    void make(std::int64_t face, int corner, std::array<float, kMostFloats>& record) const {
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
        extend(out.boundsMin, out.boundsMax, out.floats.data() + at, at == 0);
    }
}

// Corners of one face range a thread formats or numbers at a time.
constexpr std::int64_t kCornersPerRange = std::int64_t{1} << 16;

// Two words at a time, each step mixed (the threads' shares and table slots take its low and
// high bits); the numbers do not depend on it, only how fast equal records meet.
std::uint64_t hashOf(const RecordKey& key) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
    for (std::size_t i = 0; i < key.size(); i += 2) {
        hash ^= key[i] | (std::uint64_t{key[i + 1]} << 32U);
        hash *= 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31U;
    }
    return hash;
}

// The first corner of each record value among the corners given in order: an open table of
// hash tags and corners, a hit's record compared with the corner's own (remade, not stored).
class FirstCorners {
public:
    FirstCorners(const RecordMaker& maker, std::size_t expected) : maker_(maker) {
        std::size_t capacity = 16;
        while (capacity < expected) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
    }

    // The first corner given before (or this one) whose record equals corner's.
    std::uint32_t firstOf(std::uint32_t corner, std::uint64_t hash) {
        if ((used_ + 1) * 2 > slots_.size()) {
            grow();
        }
        std::array<float, kMostFloats> record{};
        makeRecord(maker_, corner, record);
        const RecordKey key = keyOf(record);
        const auto tag = static_cast<std::uint32_t>(hash >> 32U);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.corner == kEmpty) {
                slot = {tag, corner, static_cast<std::uint32_t>(hash)};
                ++used_;
                return corner;
            }
            if (slot.tag == tag && keyOfCorner(slot.corner) == key) {
                return slot.corner;
            }
        }
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t corner = kEmpty;
        std::uint32_t low = 0; // the hash's low half, where the slot is sought
    };

    RecordKey keyOfCorner(std::uint32_t corner) const {
        std::array<float, kMostFloats> record{};
        makeRecord(maker_, corner, record);
        return keyOf(record);
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.corner == kEmpty) {
                continue;
            }
            std::size_t at = slot.low & mask;
            while (slots_[at].corner != kEmpty) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }

    static void makeRecord(const RecordMaker& maker, std::int64_t corner,
                           std::array<float, kMostFloats>& record) {
        maker.make(corner / kCornersPerFace, static_cast<int>(corner % kCornersPerFace), record);
    }

    const RecordMaker& maker_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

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

// The same records and numbers on several threads. Each corner's key is hashed; each thread owns
// the keys of one share of the hashes and, walking the corners in order, notes for each of its
// corners the first corner with an equal key. A vertex is numbered by how many first corners
// come before its own, so the numbers are those of the walk in face order.
void interleaveOnThreads(const RecordMaker& maker, std::int64_t faceCount, bool indexed,
                         const TextJobs& jobs, InterleavedVertices& out) {
    const std::size_t floatsPerVertex = out.format.floatsPerVertex();
    const std::int64_t corners = faceCount * kCornersPerFace;
    const std::int64_t perRange =
        jobs.elementsPerRange > 0 ? jobs.elementsPerRange : kCornersPerRange;
    const auto count = static_cast<std::size_t>(corners);
    if (!indexed) {
        out.floats.resize(count * floatsPerVertex);
        forRangesOnThreads(
            corners, jobs.threads, perRange, [&](std::int64_t first, std::int64_t end) {
                std::array<float, kMostFloats> record{};
                for (std::int64_t corner = first; corner < end; ++corner) {
                    makeRecord(maker, corner, record);
                    std::copy_n(record.begin(), floatsPerVertex,
                                out.floats.begin() +
                                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(corner) *
                                                                floatsPerVertex));
                }
            });
        return;
    }
    // Each corner's hash, and how many corners of each range fall to each share.
    const auto shares = static_cast<std::size_t>(jobs.threads);
    const std::int64_t ranges = (corners + perRange - 1) / perRange;
    std::vector<std::uint64_t> hashes(count);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(ranges) * shares, 0);
    forRangesOnThreads(ranges, jobs.threads, 1, [&](std::int64_t begin, std::int64_t end) {
        std::array<float, kMostFloats> record{};
        for (std::int64_t range = begin; range < end; ++range) {
            const std::int64_t stop = std::min(corners, (range + 1) * perRange);
            std::uint32_t* const rangeCounts =
                counts.data() + static_cast<std::size_t>(range) * shares;
            for (std::int64_t corner = range * perRange; corner < stop; ++corner) {
                makeRecord(maker, corner, record);
                const std::uint64_t hash = hashOf(keyOf(record));
                hashes[static_cast<std::size_t>(corner)] = hash;
                ++rangeCounts[hash % shares];
            }
        }
    });
    // The corners of each share, in corner order: each range's go after the earlier ranges'.
    std::vector<std::size_t> shareStart(shares + 1, 0);
    std::vector<std::size_t> offsets(counts.size());
    for (std::size_t share = 0; share < shares; ++share) {
        std::size_t at = shareStart[share];
        for (std::size_t range = 0; range < static_cast<std::size_t>(ranges); ++range) {
            offsets[range * shares + share] = at;
            at += counts[range * shares + share];
        }
        shareStart[share + 1] = at;
    }
    std::vector<std::uint32_t> members(count);
    forRangesOnThreads(ranges, jobs.threads, 1, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t range = begin; range < end; ++range) {
            const std::int64_t stop = std::min(corners, (range + 1) * perRange);
            std::size_t* const at = offsets.data() + static_cast<std::size_t>(range) * shares;
            for (std::int64_t corner = range * perRange; corner < stop; ++corner) {
                const std::size_t share = hashes[static_cast<std::size_t>(corner)] % shares;
                members[at[share]++] = static_cast<std::uint32_t>(corner);
            }
        }
    });
    // first[c]: the first corner whose key equals corner c's.
    std::vector<std::uint32_t> first(count);
    forRangesOnThreads(
        jobs.threads, jobs.threads, 1, [&](std::int64_t shareBegin, std::int64_t shareEnd) {
            for (auto share = static_cast<std::size_t>(shareBegin);
                 share < static_cast<std::size_t>(shareEnd); ++share) {
                FirstCorners seen(maker, (shareStart[share + 1] - shareStart[share]) / 2);
                for (std::size_t k = shareStart[share]; k < shareStart[share + 1]; ++k) {
                    const std::uint32_t corner = members[k];
                    first[corner] = seen.firstOf(corner, hashes[corner] / shares);
                }
            }
        });
    hashes = {};
    members = {};
    // The number of each range's first vertex: the first corners before the range.
    std::vector<std::uint32_t> rangeStart(static_cast<std::size_t>(ranges) + 1, 0);
    forRangesOnThreads(ranges, jobs.threads, 1, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t range = begin; range < end; ++range) {
            std::uint32_t firsts = 0;
            const std::int64_t stop = std::min(corners, (range + 1) * perRange);
            for (std::int64_t corner = range * perRange; corner < stop; ++corner) {
                firsts +=
                    first[static_cast<std::size_t>(corner)] == static_cast<std::uint32_t>(corner)
                        ? 1U
                        : 0U;
            }
            rangeStart[static_cast<std::size_t>(range) + 1] = firsts;
        }
    });
    for (std::size_t range = 1; range < rangeStart.size(); ++range) {
        rangeStart[range] += rangeStart[range - 1];
    }
    out.indices.resize(count);
    out.floats.resize(static_cast<std::size_t>(rangeStart.back()) * floatsPerVertex);
    // A first corner's number is written before any later corner reads it: number it in a pass of
    // its own, then look the others up.
    forRangesOnThreads(ranges, jobs.threads, 1, [&](std::int64_t begin, std::int64_t end) {
        std::array<float, kMostFloats> record{};
        for (std::int64_t range = begin; range < end; ++range) {
            std::uint32_t number = rangeStart[static_cast<std::size_t>(range)];
            const std::int64_t stop = std::min(corners, (range + 1) * perRange);
            for (std::int64_t corner = range * perRange; corner < stop; ++corner) {
                const auto at = static_cast<std::size_t>(corner);
                if (first[at] != static_cast<std::uint32_t>(corner)) {
                    continue;
                }
                out.indices[at] = number;
                makeRecord(maker, corner, record);
                std::copy_n(record.begin(), floatsPerVertex,
                            out.floats.begin() +
                                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(number) *
                                                            floatsPerVertex));
                ++number;
            }
        }
    });
    forRangesOnThreads(corners, jobs.threads, perRange, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t corner = begin; corner < end; ++corner) {
            const auto at = static_cast<std::size_t>(corner);
            if (first[at] != static_cast<std::uint32_t>(corner)) {
                out.indices[at] = out.indices[first[at]];
            }
        }
    });
}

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
    // The parallel numbers name corners in 32 bits.
    if (jobs.parallel() && faceCount * kCornersPerFace > perRange &&
        faceCount * kCornersPerFace < std::int64_t{UINT32_MAX}) {
        interleaveOnThreads(maker, faceCount, indexed, jobs, out);
    } else {
        interleaveInOrder(maker, faceCount, indexed, out);
    }
    computeBounds(out);
    return out;
}

} // namespace tessarin
