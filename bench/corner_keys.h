// ASE files in which every face corner is a split vertex of its own, chosen by its 64-bit corner
// key: the file vertex index in the high half, the texture vertex index in the low half, with no
// normals and an empty texture-vertex list (indices outside their lists are kept as read).
//
// The colliding keys are the ones a file could craft against the fixed finaliser the split table
// used to hash with: that finaliser is invertible, so key i can be made to hash to (i + 1) << 32,
// and every key then lands on the same slot of any table smaller than 2^32 slots. The random
// keys make a file of the same shape and about the same size, as a normal mesh hashes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tessarin::bench {

// The 64-bit finaliser of MurmurHash3, the split table's fixed hash of a corner without normals.
constexpr std::uint64_t fixedMix(std::uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCD;
    bits ^= bits >> 33;
    bits *= 0xC4CEB9FE1A85EC53;
    bits ^= bits >> 33;
    return bits;
}

// The inverse of an odd number modulo 2^64, by Newton's iteration: each step doubles the number
// of correct low bits, and an odd number is its own inverse modulo 8.
constexpr std::uint64_t inverseOfOdd(std::uint64_t odd) {
    std::uint64_t inverse = odd;
    for (int step = 0; step < 5; ++step) {
        inverse *= 2 - odd * inverse;
    }
    return inverse;
}

// fixedMix undone: a shift by 33 of 64 bits is its own inverse, and each product is undone by
// the inverse of its factor, in the opposite order.
constexpr std::uint64_t unmixFixed(std::uint64_t bits) {
    bits ^= bits >> 33;
    bits *= inverseOfOdd(0xC4CEB9FE1A85EC53);
    bits ^= bits >> 33;
    bits *= inverseOfOdd(0xFF51AFD7ED558CCD);
    bits ^= bits >> 33;
    return bits;
}

enum class CornerKeys { Colliding, Random };

// The key of every corner of `faces` faces, corners a, b, c of face 0 first. The random keys come
// from a fixed seed, so a size always gives the same file.
inline std::vector<std::uint64_t> cornerKeys(CornerKeys kind, std::int64_t faces) {
    const auto corners = static_cast<std::size_t>(faces < 0 ? 0 : faces * 3);
    std::vector<std::uint64_t> keys(corners);
    std::mt19937_64 random(20240611);
    for (std::size_t corner = 0; corner < corners; ++corner) {
        keys[corner] = kind == CornerKeys::Colliding ? unmixFixed((corner + 1) << 32) : random();
    }
    return keys;
}

// The parts of a corner key, as the face list and the texture-face list give them.
constexpr std::int32_t vertexOfKey(std::uint64_t key) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
}
constexpr std::int32_t texVertexOfKey(std::uint64_t key) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
}

inline std::string cornerText(std::uint64_t key, bool vertexHalf) {
    return std::to_string(vertexHalf ? vertexOfKey(key) : texVertexOfKey(key));
}

// "*MESH_FACE" lines holding the vertex halves of the keys, three corners a line.
inline void appendFaces(std::string& text, const std::vector<std::uint64_t>& keys) {
    for (std::size_t face = 0; face < keys.size() / 3; ++face) {
        const std::uint64_t* corners = &keys[face * 3];
        text += "*MESH_FACE " + std::to_string(face) + ": A: " + cornerText(corners[0], true) +
                " B: " + cornerText(corners[1], true) + " C: " + cornerText(corners[2], true) +
                " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    }
}

// "*MESH_TFACE" lines holding the texture-vertex halves.
inline void appendTexFaces(std::string& text, const std::vector<std::uint64_t>& keys) {
    for (std::size_t face = 0; face < keys.size() / 3; ++face) {
        const std::uint64_t* corners = &keys[face * 3];
        text += "*MESH_TFACE " + std::to_string(face) + " " + cornerText(corners[0], false) + " " +
                cornerText(corners[1], false) + " " + cornerText(corners[2], false) + "\n";
    }
}

// The whole file: the counts, an empty vertex list, the faces, an empty texture-vertex list and
// the texture faces.
inline std::string cornerKeyFile(CornerKeys kind, std::int64_t faces) {
    const std::vector<std::uint64_t> keys = cornerKeys(kind, faces);
    const std::string count = std::to_string(keys.size() / 3);
    std::string text = "*MESH_NUMVERTEX 0\n*MESH_NUMFACES " + count + "\n";
    text += "*MESH_VERTEX_LIST {\n}\n*MESH_FACE_LIST {\n";
    appendFaces(text, keys);
    text += "}\n*MESH_NUMTVERTEX 0\n*MESH_TVERTLIST {\n}\n*MESH_NUMTVFACES " + count + "\n";
    text += "*MESH_TFACELIST {\n";
    appendTexFaces(text, keys);
    return text + "}\n";
}

} // namespace tessarin::bench
