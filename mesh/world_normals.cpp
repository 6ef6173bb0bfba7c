// The normals of an object turned by its node's rotation, and their agreement with their faces.
#include "mesh/world_normals.h"

#include "mesh/face_winding.h"
#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tessarin {
namespace {

// Faces per range of work shared among threads: large enough that starting a range costs
// nothing next to it.
constexpr std::int64_t kFacesPerRange = 16384;

using Matrix = std::array<Vec3f, 3>;

// The file's axes from Y-up and back: (x, y, z) is turned to (x, z, -y).
Vec3f unturned(const Vec3f& v) {
    return {v.x, -v.z, v.y};
}
// (1, 2, 3) becomes (1, 3, -2), which unturned takes back to (1, 2, 3).
Vec3f turned(const Vec3f& v) {
    return {v.x, v.z, -v.y};
}

double wide(float value) {
    return static_cast<double>(value);
}

// Summed in double, so that the squares of very large or very small floats neither overflow nor
// vanish.
double dot(const Vec3f& a, const Vec3f& b) {
    return wide(a.x) * wide(b.x) + wide(a.y) * wide(b.y) + wide(a.z) * wide(b.z);
}

Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3f minus(const Vec3f& a, const Vec3f& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A normal in the file's axes times the matrix (n.x row 0 + n.y row 1 + n.z row 2), unit length.
Vec3f times(const Vec3f& n, const Matrix& m) {
    // The normal is a row vector on the left of the matrix. With rows (0, 1, 0), (-1, 0, 0), (0,
    // 0, 1), the normal (1, 0, 0) becomes (0, 1, 0).
    const double x = wide(n.x) * wide(m[0].x) + wide(n.y) * wide(m[1].x) + wide(n.z) * wide(m[2].x);
    const double y = wide(n.x) * wide(m[0].y) + wide(n.y) * wide(m[1].y) + wide(n.z) * wide(m[2].y);
    const double z = wide(n.x) * wide(m[0].z) + wide(n.y) * wide(m[1].z) + wide(n.z) * wide(m[2].z);
    const double length = std::sqrt(x * x + y * y + z * z);
    // n is given back still in the file's axes, so the caller's turn back to Y-up restores exactly
    // the normal it was given. A zero normal therefore stays zero.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return n;
    }
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

} // namespace

// The matrix normals are multiplied by, as rows: the inverse transpose of the rows' 3 by 3 part
// (for a rotation, the rows themselves).
std::optional<NormalTurn> NormalTurn::of(const NodeTransform& transform) {
    const Vec3f& r0 = transform.rows[0];
    const Vec3f& r1 = transform.rows[1];
    const Vec3f& r2 = transform.rows[2];
    const double det = dot(r0, cross(r1, r2));
    // Negated so that a NaN determinant is refused too. The determinant goes with the cube of a
    // uniform scale: 0.001 gives about 1e-9 and passes, 0.00001 gives about 1e-15 and is refused.
    if (!(std::abs(det) > 1e-12)) {
        return std::nullopt;
    }
    // The inverse's columns are the crosses of the rows over det; its transpose has them as rows.
    const auto scaled = [&](const Vec3f& v) {
        // Dividing by the signed determinant keeps mirrored transforms right: rows that only flip
        // x have determinant -1 and come out as themselves. Rows that stretch x by 2 come out with
        // x scaled by 0.5, so normals stay perpendicular to the stretched surface.
        return Vec3f{static_cast<float>(wide(v.x) / det), static_cast<float>(wide(v.y) / det),
                     static_cast<float>(wide(v.z) / det)};
    };
    return NormalTurn(Matrix{scaled(cross(r1, r2)), scaled(cross(r2, r0)), scaled(cross(r0, r1))});
}

// A Y-up normal turned as the matrix turns it in the file's axes.
Vec3f NormalTurn::operator()(const Vec3f& normal) const {
    // The rows work in the file's axes while the mesh is already Y-up, so the normal goes back to
    // the file's axes, through the matrix, and to Y-up again.
    return turned(times(unturned(normal), rows_));
}

// The normals are changed through the mesh's optional arrays, which cppcheck does not follow.
// cppcheck-suppress constParameter
bool turnNormalsToWorld(Mesh& mesh, const NodeTransform& transform, int threads) {
    // Worked out before anything is written, so a refused transform leaves no array half turned.
    const std::optional<NormalTurn> turn = NormalTurn::of(transform);
    if (!turn) {
        return false;
    }
    if (mesh.faceNormals) {
        std::vector<Vec3f>& normals = *mesh.faceNormals;
        // Each range writes only its own entries and the turn is only read, so the threads need no
        // lock and their number does not change the result.
        forRangesOnThreads(std::ssize(normals), threads, kFacesPerRange,
                           [&](std::int64_t first, std::int64_t end) {
                               for (auto i = static_cast<std::size_t>(first);
                                    i < static_cast<std::size_t>(end); ++i) {
                                   normals[i] = (*turn)(normals[i]);
                               }
                           });
    }
    if (mesh.cornerNormals) {
        std::vector<CornerNormals>& normals = *mesh.cornerNormals;
        forRangesOnThreads(std::ssize(normals), threads, kFacesPerRange,
                           [&](std::int64_t first, std::int64_t end) {
                               for (auto i = static_cast<std::size_t>(first);
                                    i < static_cast<std::size_t>(end); ++i) {
                                   CornerNormals& corners = normals[i];
                                   corners.a = (*turn)(corners.a);
                                   corners.b = (*turn)(corners.b);
                                   corners.c = (*turn)(corners.c);
                               }
                           });
    }
    return true;
}

NormalAgreement normalAgreement(const Mesh& mesh, const NodeTransform& transform, int threads) {
    NormalAgreement agreement;
    const std::optional<NormalTurn> turn = NormalTurn::of(transform);
    // The counts stay zero here, and suggestsTurning is then false, since 0 > 0 does not hold.
    if (!turn || !mesh.faceNormals || !mesh.faces || !mesh.vertices) {
        return agreement;
    }
    // Goes by the two array lengths, not by numFaces as cornerAgreement does; a face without a
    // normal, or a normal without a face, is left out.
    const std::size_t faces = std::min(mesh.faces->size(), mesh.faceNormals->size());
    // An index outside the vertex array reads as the origin.
    const auto vertex = [&](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < mesh.vertices->size()
                   ? (*mesh.vertices)[static_cast<std::size_t>(index)]
                   : Vec3f{};
    };
    std::atomic<std::int64_t> counted{0};
    std::atomic<std::int64_t> against{0};
    std::atomic<std::int64_t> agree{0};
    forRangesOnThreads(
        static_cast<std::int64_t>(faces), threads, kFacesPerRange,
        [&](std::int64_t first, std::int64_t end) {
            // Counted in plain integers and added to the shared totals once a range, which keeps
            // the threads off the atomics inside the loop. Sums do not depend on the order in
            // which ranges finish.
            NormalAgreement part;
            for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(end); ++i) {
                const MeshFace& face = (*mesh.faces)[i];
                const Vec3f a = vertex(face.a);
                // Left unnormalised, as only the signs of its dot products are used.
                const Vec3f winding = cross(minus(vertex(face.b), a), minus(vertex(face.c), a));
                // Passes over faces without area, and also those whose NaN coordinates make the
                // comparison fail.
                if (!(dot(winding, winding) > 0.0)) {
                    continue;
                }
                const Vec3f& normal = (*mesh.faceNormals)[i];
                ++part.faces;
                // Both tests are strict, so a zero normal, or one lying in the face's plane, adds
                // to neither count but still adds to faces, and so weighs against both majorities
                // in suggestsTurning.
                part.againstWinding += dot(winding, normal) < 0.0 ? 1 : 0;
                part.agreeOnceTurned += dot(winding, (*turn)(normal)) > 0.0 ? 1 : 0;
            }
            counted += part.faces;
            against += part.againstWinding;
            agree += part.agreeOnceTurned;
        });
    agreement.faces = counted;
    agreement.againstWinding = against;
    agreement.agreeOnceTurned = agree;
    return agreement;
}

CornerAgreement cornerAgreement(const Mesh& mesh, const std::optional<NodeTransform>& transform,
                                int threads) {
    // A missing transform and one that cannot be inverted both leave this empty; the corners are
    // still counted as given.
    const std::optional<NormalTurn> turn =
        transform ? NormalTurn::of(*transform) : std::optional<NormalTurn>{};
    // Without a face list this is 0, so the loop below never reaches *mesh.faces.
    const auto faceCount = static_cast<std::int64_t>(boundedCount(mesh.numFaces, mesh.faces));
    std::atomic<std::int64_t> corners{0};
    std::atomic<std::int64_t> asGiven{0};
    std::atomic<std::int64_t> onceTurned{0};
    forRangesOnThreads(
        faceCount, threads, kFacesPerRange, [&](std::int64_t first, std::int64_t end) {
            CornerAgreement counts;
            for (std::int64_t face = first; face < end; ++face) {
                const Winding winding =
                    windingOf(mesh, (*mesh.faces)[static_cast<std::size_t>(face)]);
                if (!winding.hasArea()) {
                    continue;
                }
                // A face beyond the corner normals, or a mesh without them, gets zero normals: its
                // corners are counted but agree neither way.
                const CornerNormals normals = entryOrZero(mesh.cornerNormals, face);
                for (int corner = 0; corner < kCornersPerFace; ++corner) {
                    const Vec3f& normal = cornerOf(normals, corner);
                    ++counts.corners;
                    counts.asGiven += within60Degrees(normal, winding) ? 1 : 0;
                    // turn is tested first, so that an empty one is never dereferenced.
                    counts.onceTurned += turn && within60Degrees((*turn)(normal), winding) ? 1 : 0;
                }
            }
            corners += counts.corners;
            asGiven += counts.asGiven;
            onceTurned += counts.onceTurned;
        });
    // Filled by position, so the order must follow the fields of CornerAgreement.
    return {corners.load(), asGiven.load(), onceTurned.load()};
}

} // namespace tessarin
