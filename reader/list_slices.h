// Long lists of a mesh read in slices on several threads, each slice straight into its entries.
#pragma once

#include "mesh/mesh.h"
#include "reader/text_source.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessarin {

// Threads for the long lists, and the bytes of text each slice starts with. One thread: every
// list is read word by word.
struct ListJobs {
    int threads = 1;
    // 0: a default of about a MiB.
    std::size_t sliceBytes = 0;
    // Lists of fewer entries are read word by word.
    std::int64_t leastEntries = 4096;

    bool parallel() const { return threads > 1; }
};

// The list a reader is at and the arrays its entries go into, made with the count's entries.
struct ListInSlices {
    enum class Shape { IndexedVec3, TexFaces, Faces, Normals };
    Shape shape = Shape::IndexedVec3;
    std::span<Vec3f> vec3s;            // IndexedVec3: vertices or texture vertices; Normals: face
    std::span<TexFace> texFaces;       // TexFaces
    std::span<MeshFace> faces;         // Faces
    std::span<SmoothingGroups> groups; // Faces: entry i's groups (none beyond its entries)
    std::span<CornerNormals> corners;  // Normals
    // Faces, where not empty: entry i's material id, the value word after its "*MESH_MTLID".
    // Where a face line holds no such word, more than one, or a quote (which would join words),
    // the ids are not those of the text: materialIdsOdd (not null then) is set.
    std::span<std::int32_t> materialIds;
    std::atomic<bool>* materialIdsOdd = nullptr;
};

// Reads the entries of a list whose opening brace ends just before the raw offset from, when
// the text there is plainly the common case: the rest of the brace's line blank, then one line
// per entry (four per face block of the normals) holding exactly the entry's words, each entry
// naming its own position as its index, a face line with "*MESH_SMOOTHING" on it, no NUL, no
// byte 26, no CR but those before LF, and every line ended. Those words taken one by one give
// the same entries, so the result is what the word-by-word reader makes. Returns the raw offset
// just past the list's last word; nullopt, with the arrays' contents undefined, when the text
// is anything else (or cannot be read), and the list must be read word by word.
std::optional<std::uint64_t> readListInSlices(const TextSource& source, std::uint64_t from,
                                              const ListInSlices& list, const ListJobs& jobs);

} // namespace tessarin
