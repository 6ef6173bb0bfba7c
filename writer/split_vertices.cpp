// The output vertices of the split indexed layout: one for each distinct corner of the faces.
#include "writer/split_vertices.h"

#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <exception>
#include <random>

namespace tessarin {
namespace {

// Output vertices are numbered in 32 bits, as the widest index array holds them. The corners of
// this many faces always fit; a face list that long would not fit in memory anyway, and faces
// beyond it would only share one output vertex, never name one outside the arrays.
constexpr std::int64_t kMostListedFaces = (std::int64_t{UINT32_MAX} - 1) / 3;
constexpr std::size_t kSmallestTable = 64;

// The 128-bit key of the table's hash. It is drawn once per run, so the file, which chooses the
// corner keys, cannot choose them to share slots: the indices are kept as read, and with a fixed
// hash a file could make every key land in one cluster, each insertion walking it whole.
struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// Where the system offers no random source: the addresses the program's data and stack were
// given (placed at random where the system randomises them) and the clocks.
HashKey fallbackHashKey() {
    static const int anchor = 0;
    const int local = 0;
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    return {reinterpret_cast<std::uintptr_t>(&anchor) ^ static_cast<std::uint64_t>(steady),
            reinterpret_cast<std::uintptr_t>(&local) ^ static_cast<std::uint64_t>(wall)};
}

HashKey drawHashKey() {
    try {
        std::random_device device;
        const auto word = [&] {
            const std::uint64_t high = device();
            return (high << 32) | device();
        };
        const std::uint64_t k0 = word();
        return {k0, word()};
    } catch (const std::exception&) { // no random source: random_device reports it by throwing
        return fallbackHashKey();
    }
}

const HashKey& runHashKey() {
    static const HashKey key = drawHashKey();
    return key;
}

// SipHash-1-3 of a corner key's 20 bytes (vertex, texture vertex, normal x, y, z, each as its
// 32 bits in little-endian order), under the run's key: a keyed pseudo-random function, so that
// without the key the hashes of any set of keys are as good as random, and linear probing takes
// expected constant time per key whatever keys the file holds.
class SipHash {
public:
    explicit SipHash(const HashKey& key)
        : v0_(key.k0 ^ 0x736F6D6570736575), v1_(key.k1 ^ 0x646F72616E646F6D),
          v2_(key.k0 ^ 0x6C7967656E657261), v3_(key.k1 ^ 0x7465646279746573) {}

    void absorb(std::uint64_t word) {
        v3_ ^= word;
        round();
        v0_ ^= word;
    }

    std::uint64_t finish() {
        v2_ ^= 0xFF;
        round();
        round();
        round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void round() {
        v0_ += v1_;
        v1_ = std::rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = std::rotl(v0_, 32);
        v2_ += v3_;
        v3_ = std::rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = std::rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = std::rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = std::rotl(v2_, 32);
    }

    std::uint64_t v0_;
    std::uint64_t v1_;
    std::uint64_t v2_;
    std::uint64_t v3_;
};

constexpr std::uint64_t kKeyBytes = 24;

std::uint64_t hashOf(const CornerKey& key, const HashKey& hashKey) {
    SipHash hash(hashKey);
    hash.absorb(static_cast<std::uint32_t>(key.vertex) |
                (std::uint64_t{static_cast<std::uint32_t>(key.texVertex)} << 32));
    hash.absorb(key.normalX | (std::uint64_t{key.normalY} << 32));
    hash.absorb(key.normalZ | (std::uint64_t{static_cast<std::uint32_t>(key.colorVertex)} << 32));
    // The last word holds no bytes of the key, only the message length in its top byte.
    hash.absorb(kKeyBytes << 56);
    return hash.finish();
}

// The numbers of the keys met so far: open addressing with linear probing over a power-of-two
// table kept at most half full. A slot holds a key's number plus one, zero when empty; the keys
// themselves stay in their own array, in order of numbers. Counts the slots it looks at.
class KeyNumbers {
public:
    KeyNumbers(std::vector<CornerKey>& keys, std::size_t expectedKeys)
        : keys_(keys), hashKey_(runHashKey()),
          slots_(std::max(kSmallestTable, std::bit_ceil(expectedKeys * 2))),
          mask_(slots_.size() - 1) {
        keys_.reserve(expectedKeys);
    }

    // The key's number, a new one (the next) when it was not met before.
    std::uint32_t numberOf(const CornerKey& key) {
        if ((keys_.size() + 1) * 2 > slots_.size()) {
            grow();
        }
        for (std::size_t at = hashOf(key, hashKey_) & mask_;; at = (at + 1) & mask_) {
            ++slotsVisited_;
            const std::uint32_t slot = slots_[at];
            if (slot == 0) {
                keys_.push_back(key);
                slots_[at] = static_cast<std::uint32_t>(keys_.size());
                return numberIn(slots_[at]);
            }
            if (keys_[numberIn(slot)] == key) {
                return numberIn(slot);
            }
        }
    }

    std::int64_t slotsVisited() const { return slotsVisited_; }

private:
    static std::uint32_t numberIn(std::uint32_t slot) { return slot - 1; }

    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        mask_ = slots_.size() - 1;
        for (std::size_t number = 0; number < keys_.size(); ++number) {
            std::size_t at = hashOf(keys_[number], hashKey_) & mask_;
            ++slotsVisited_;
            while (slots_[at] != 0) {
                at = (at + 1) & mask_;
                ++slotsVisited_;
            }
            slots_[at] = static_cast<std::uint32_t>(number + 1);
        }
    }

    std::vector<CornerKey>& keys_;
    HashKey hashKey_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_;
    std::int64_t slotsVisited_ = 0;
};

// The key of every corner of one face, read as the writers read the lists.
struct FaceKeys {
    CornerKey corners[kCornersPerFace];
};

constexpr int kNoCorner = -1;

// The corner of the face whose key this is, or kNoCorner.
int cornerWithKey(const FaceKeys& face, const CornerKey& key) {
    for (int corner = 0; corner < kCornersPerFace; ++corner) {
        if (face.corners[corner] == key) {
            return corner;
        }
    }
    return kNoCorner;
}

FaceKeys faceKeys(const Mesh& mesh, const std::vector<MeshFace>& faces, std::int64_t face,
                  bool keyColors) {
    FaceKeys keys;
    const MeshFace vertices = entryOrZero(faces, face);
    for (int corner = 0; corner < kCornersPerFace; ++corner) {
        keys.corners[corner].vertex = cornerOf(vertices, corner);
    }
    if (mesh.hasNormals()) {
        const CornerNormals normals = entryOrZero(*mesh.cornerNormals, face);
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            const Vec3f normal = cornerOf(normals, corner);
            CornerKey& key = keys.corners[corner];
            key.normalX = std::bit_cast<std::uint32_t>(normal.x);
            key.normalY = std::bit_cast<std::uint32_t>(normal.y);
            key.normalZ = std::bit_cast<std::uint32_t>(normal.z);
        }
    }
    if (mesh.hasTexture()) {
        const TexFace texVertices = entryOrZero(*mesh.texFaces, face);
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            keys.corners[corner].texVertex = cornerOf(texVertices, corner);
        }
    }
    if (keyColors) {
        const TexFace colorVertices = entryOrZero(*mesh.colorFaces, face);
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            keys.corners[corner].colorVertex = cornerOf(colorVertices, corner);
        }
    }
    return keys;
}

// The faces any list holds a record of; past them every face reads as zeros.
std::int64_t listedFaceCount(const Mesh& mesh, const std::vector<MeshFace>& faces, bool keyColors) {
    std::int64_t listed = std::ssize(faces);
    if (mesh.hasNormals()) {
        listed = std::max<std::int64_t>(listed, std::ssize(*mesh.cornerNormals));
    }
    if (mesh.hasTexture()) {
        listed = std::max<std::int64_t>(listed, std::ssize(*mesh.texFaces));
    }
    if (keyColors) {
        listed = std::max<std::int64_t>(listed, std::ssize(*mesh.colorFaces));
    }
    return listed;
}

// The number of every corner of the faces cornerVertices has room for, in face order. Neighbouring
// faces share corners (two of three, in a strip or a grid): a corner that repeats one of the
// previous face's takes its number without a look into the table.
void numberListedCorners(const Mesh& mesh, const std::vector<MeshFace>& faces, bool keyColors,
                         KeyNumbers& numbers, std::vector<std::uint32_t>& cornerVertices) {
    FaceKeys previous;
    for (std::size_t first = 0; first < cornerVertices.size(); first += kCornersPerFace) {
        const FaceKeys keys =
            faceKeys(mesh, faces, static_cast<std::int64_t>(first / kCornersPerFace), keyColors);
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            const int shared =
                first > 0 ? cornerWithKey(previous, keys.corners[corner]) : kNoCorner;
            cornerVertices[first + static_cast<std::size_t>(corner)] =
                shared != kNoCorner
                    ? cornerVertices[first - kCornersPerFace + static_cast<std::size_t>(shared)]
                    : numbers.numberOf(keys.corners[corner]);
        }
        previous = keys;
    }
}

} // namespace

SplitVertices::SplitVertices(const Mesh& mesh, std::int64_t faceCount, bool keyColors) {
    keyColors = keyColors && mesh.hasColors();
    keyedByColor_ = keyColors;
    faceCount_ = std::max<std::int64_t>(faceCount, 0);
    static const std::vector<MeshFace> kNoFaces;
    const std::vector<MeshFace>& faces = mesh.faces ? *mesh.faces : kNoFaces;
    listedFaces_ = std::min({listedFaceCount(mesh, faces, keyColors),
                             std::max<std::int64_t>(faceCount, 0), kMostListedFaces});
    // A closed smooth mesh has about half as many vertices as faces; seams and hard edges add
    // to that, and the table grows when they do.
    KeyNumbers numbers(keys_, static_cast<std::size_t>(listedFaces_ / 2 + 1));
    cornerVertices_.resize(static_cast<std::size_t>(listedFaces_ * kCornersPerFace));
    numberListedCorners(mesh, faces, keyColors, numbers, cornerVertices_);
    if (faceCount > listedFaces_) {
        unlistedVertex_ =
            numbers.numberOf(faceKeys(mesh, faces, listedFaces_, keyColors).corners[0]);
    }
    slotsVisited_ = numbers.slotsVisited();
}

std::optional<SplitVertices>
SplitVertices::renumbered(std::span<const std::uint32_t> remap,
                          std::vector<std::uint32_t> cornerVertices) const {
    if (listedFaces_ != faceCount_ || remap.size() != keys_.size() ||
        cornerVertices.size() != cornerVertices_.size()) {
        return std::nullopt;
    }
    SplitVertices result;
    result.listedFaces_ = listedFaces_;
    result.faceCount_ = faceCount_;
    result.keyedByColor_ = keyedByColor_;
    result.keys_.resize(keys_.size());
    for (std::size_t vertex = 0; vertex < keys_.size(); ++vertex) {
        if (remap[vertex] >= keys_.size()) {
            return std::nullopt;
        }
        result.keys_[remap[vertex]] = keys_[vertex];
    }
    result.cornerVertices_ = std::move(cornerVertices);
    return result;
}

} // namespace tessarin
