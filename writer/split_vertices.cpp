// The output vertices of the split indexed layout: one for each distinct corner of the faces.
#include "writer/split_vertices.h"

#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <bit>

namespace tessarin {
namespace {

// Output vertices are numbered in 32 bits, as the widest index array holds them. The corners of
// this many faces always fit; a face list that long would not fit in memory anyway, and faces
// beyond it would only share one output vertex, never name one outside the arrays.
constexpr std::int64_t kMostListedFaces = (std::int64_t{UINT32_MAX} - 1) / 3;
constexpr std::size_t kSmallestTable = 64;

// A 64-bit finaliser that spreads every input bit over the whole result.
std::uint64_t mixBits(std::uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCD;
    bits ^= bits >> 33;
    bits *= 0xC4CEB9FE1A85EC53;
    bits ^= bits >> 33;
    return bits;
}

std::uint64_t hashOf(const CornerKey& key) {
    const std::uint64_t indices = (std::uint64_t{static_cast<std::uint32_t>(key.vertex)} << 32) |
                                  static_cast<std::uint32_t>(key.texVertex);
    const std::uint64_t normalXY = (std::uint64_t{key.normalX} << 32) | key.normalY;
    const std::uint64_t normalZColor =
        (std::uint64_t{key.normalZ} << 32) | static_cast<std::uint32_t>(key.colorVertex);
    return mixBits(indices ^ mixBits(normalXY ^ mixBits(normalZColor)));
}

// The numbers of the keys met so far: open addressing with linear probing over a power-of-two
// table kept at most half full. A slot holds a key's number plus one, zero when empty; the keys
// themselves stay in their own array, in order of numbers.
class KeyNumbers {
public:
    KeyNumbers(std::vector<CornerKey>& keys, std::size_t expectedKeys)
        : keys_(keys), slots_(std::max(kSmallestTable, std::bit_ceil(expectedKeys * 2))),
          mask_(slots_.size() - 1) {
        keys_.reserve(expectedKeys);
    }

    // The key's number, a new one (the next) when it was not met before.
    std::uint32_t numberOf(const CornerKey& key) {
        if ((keys_.size() + 1) * 2 > slots_.size()) {
            grow();
        }
        for (std::size_t at = hashOf(key) & mask_;; at = (at + 1) & mask_) {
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

private:
    static std::uint32_t numberIn(std::uint32_t slot) { return slot - 1; }

    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        mask_ = slots_.size() - 1;
        for (std::size_t number = 0; number < keys_.size(); ++number) {
            std::size_t at = hashOf(keys_[number]) & mask_;
            while (slots_[at] != 0) {
                at = (at + 1) & mask_;
            }
            slots_[at] = static_cast<std::uint32_t>(number + 1);
        }
    }

    std::vector<CornerKey>& keys_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_;
};

// The key of every corner of one face, read as the writers read the lists.
struct FaceKeys {
    CornerKey corners[kCornersPerFace];
};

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

} // namespace

SplitVertices::SplitVertices(const Mesh& mesh, std::int64_t faceCount, bool keyColors) {
    keyColors = keyColors && mesh.hasColors();
    static const std::vector<MeshFace> kNoFaces;
    const std::vector<MeshFace>& faces = mesh.faces ? *mesh.faces : kNoFaces;
    listedFaces_ = std::min({listedFaceCount(mesh, faces, keyColors),
                             std::max<std::int64_t>(faceCount, 0), kMostListedFaces});
    // A closed smooth mesh has about half as many vertices as faces; seams and hard edges add
    // to that, and the table grows when they do.
    KeyNumbers numbers(keys_, static_cast<std::size_t>(listedFaces_ / 2 + 1));
    cornerVertices_.resize(static_cast<std::size_t>(listedFaces_ * kCornersPerFace));
    for (std::int64_t face = 0; face < listedFaces_; ++face) {
        const FaceKeys keys = faceKeys(mesh, faces, face, keyColors);
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            cornerVertices_[static_cast<std::size_t>(face * kCornersPerFace + corner)] =
                numbers.numberOf(keys.corners[corner]);
        }
    }
    if (faceCount > listedFaces_) {
        unlistedVertex_ =
            numbers.numberOf(faceKeys(mesh, faces, listedFaces_, keyColors).corners[0]);
    }
}

} // namespace tessarin
