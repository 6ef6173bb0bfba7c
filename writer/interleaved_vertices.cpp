// The interleaved vertex records of the buffer-based targets.
#include "writer/interleaved_vertices.h"

#include "mesh/mesh_lookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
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

} // namespace

InterleavedVertices interleaveVertices(const Mesh& mesh, bool indexed, bool flipV) {
    InterleavedVertices out;
    out.indexed = indexed;
    out.format = {mesh.hasNormals(), mesh.hasTexture(), mesh.hasColors()};
    if (!mesh.vertices || !mesh.faces) {
        return out;
    }
    const auto faceCount = static_cast<std::int64_t>(boundedCount(mesh.numFaces, mesh.faces));
    const std::size_t floatsPerVertex = out.format.floatsPerVertex();
    const RecordMaker maker(mesh, out.format, flipV);
    std::unordered_map<RecordKey, std::uint32_t, RecordKeyHash> numbers;
    std::array<float, kMostFloats> record{};
    for (std::int64_t face = 0; face < faceCount; ++face) {
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            maker.make(face, corner, record);
            if (indexed) {
                const auto next = static_cast<std::uint32_t>(out.floats.size() / floatsPerVertex);
                // try_emplace keeps the number of a known record and takes next only for a new
                // one. Two triangles sharing an edge with equal attributes give indices 0, 1, 2,
                // 0, 2, 3 and four records.
                const auto [entry, added] = numbers.try_emplace(keyOf(record), next);
                out.indices.push_back(entry->second);
                if (!added) {
                    continue;
                }
            }
            // Only the used front of the record is stored, for example 8 floats with normals and
            // texture coordinates but no colours.
            out.floats.insert(out.floats.end(), record.begin(),
                              record.begin() + static_cast<std::ptrdiff_t>(floatsPerVertex));
        }
    }
    computeBounds(out);
    return out;
}

} // namespace tessarin
