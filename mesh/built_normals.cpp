// Flat normals from each face's winding, smooth ones from the smoothing groups at each vertex.
#include "mesh/built_normals.h"

#include "mesh/face_winding.h"
#include "mesh/mesh_lookup.h"
#include "mesh/parallel_ranges.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

namespace tessarin {
namespace {

constexpr std::int64_t kFacesPerRange = 16384;
constexpr std::int64_t kVerticesPerRange = 8192;
// A sum shorter than this share of the lengths summed has cancelled out: its direction is noise.
constexpr double kCancelledShare = 1e-6;
constexpr int kGroupBits = 32;

// The faces a pass builds normals for: those listed, and those the count claims beyond the list
// (zero faces, as every writer reads them).
struct FaceRange {
    std::int64_t entries = 0; // normals made: listed or claimed, whichever is more
    std::int64_t drawn = 0;   // the faces the count draws

    explicit FaceRange(const Mesh& mesh)
        : entries(std::max<std::int64_t>(static_cast<std::int64_t>(entryCount(mesh.faces)),
                                         elementCount(mesh.numFaces))),
          drawn(elementCount(mesh.numFaces)) {}
};

// The arrays with one entry a face; those of that length already are reused, as every entry is
// written.
void makeNormalArrays(Mesh& mesh, std::int64_t entries) {
    const auto size = static_cast<std::size_t>(entries);
    if (!mesh.faceNormals || mesh.faceNormals->size() != size) {
        mesh.faceNormals.emplace(size);
    }
    if (!mesh.cornerNormals || mesh.cornerNormals->size() != size) {
        mesh.cornerNormals.emplace(size);
    }
}

Vec3f unitOf(double x, double y, double z, double length) {
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

Vec3f flatNormalOf(const Winding& winding) {
    if (!winding.hasArea()) {
        return kNormalWithoutArea;
    }
    return unitOf(winding.x, winding.y, winding.z, std::sqrt(winding.lengthSquared()));
}

void setCorner(CornerNormals& normals, int corner, const Vec3f& normal) {
    if (corner == 0) {
        normals.a = normal;
    } else if (corner == 1) {
        normals.b = normal;
    } else {
        normals.c = normal;
    }
}

// A sum of face windings and of their lengths.
struct WindingSum {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double lengths = 0.0;

    void add(const WindingSum& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        lengths += other.lengths;
    }
};

// What the smooth pass knows of a face: its flat normal and its winding's length, which is the
// winding (zero for a face without an area, so that it adds nothing) in a form that neither
// overflows nor underflows, and its groups (none beyond the faces the count draws). Made
// without zero-filling, as every face's entry is written, on the threads.
struct SmoothFace {
    Vec3f normal;
    SmoothingGroups groups;
    double length;
};

void addTo(WindingSum& sum, const SmoothFace& face) {
    sum.x += static_cast<double>(face.normal.x) * face.length;
    sum.y += static_cast<double>(face.normal.y) * face.length;
    sum.z += static_cast<double>(face.normal.z) * face.length;
    sum.lengths += face.length;
}

using SmoothFaces = std::span<const SmoothFace>;

// The corners of the faces in a group, by vertex: vertex v's corners (face * 3 + corner, in
// ascending order once sorted) are corners[firsts[v]] up to corners[firsts[v + 1]].
template <typename Index> struct CornerTable {
    std::vector<Index> firsts;
    std::unique_ptr<Index[]> corners; // not zero-filled: every entry is written
};

template <typename Visit>
void forTableCorners(const Mesh& mesh, SmoothFaces faces, std::int64_t first, std::int64_t end,
                     std::size_t vertexCount, Visit visit) {
    for (std::int64_t face = first; face < end; ++face) {
        if (faces[static_cast<std::size_t>(face)].groups == 0) {
            continue;
        }
        const MeshFace corners = entryOrZero(mesh.faces, face);
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            const std::int32_t vertex = cornerOf(corners, corner);
            if (vertex >= 0 && static_cast<std::size_t>(vertex) < vertexCount) {
                visit(static_cast<std::size_t>(vertex), face * kCornersPerFace + corner);
            }
        }
    }
}

// Counted and filled on the threads: the order of a vertex's corners depends on them, and is
// made ascending by the pass that sums them.
template <typename Index>
CornerTable<Index> cornerTable(const Mesh& mesh, SmoothFaces faces, std::size_t vertexCount,
                               int threads) {
    CornerTable<Index> table;
    table.firsts.assign(vertexCount + 1, 0);
    const auto faceCount = std::ssize(faces);
    forRangesOnThreads(faceCount, threads, kFacesPerRange,
                       [&](std::int64_t first, std::int64_t end) {
                           forTableCorners(mesh, faces, first, end, vertexCount,
                                           [&](std::size_t vertex, std::int64_t) {
                                               std::atomic_ref<Index>(table.firsts[vertex])
                                                   .fetch_add(1, std::memory_order_relaxed);
                                           });
                       });
    // Each vertex's count becomes the end of its corners; filling counts them back down to
    // their first.
    std::inclusive_scan(table.firsts.begin(), table.firsts.end() - 1, table.firsts.begin());
    table.firsts[vertexCount] = vertexCount > 0 ? table.firsts[vertexCount - 1] : 0;
    table.corners = std::make_unique_for_overwrite<Index[]>(table.firsts[vertexCount]);
    forRangesOnThreads(
        faceCount, threads, kFacesPerRange, [&](std::int64_t first, std::int64_t end) {
            forTableCorners(mesh, faces, first, end, vertexCount,
                            [&](std::size_t vertex, std::int64_t corner) {
                                const Index at = std::atomic_ref<Index>(table.firsts[vertex])
                                                     .fetch_sub(1, std::memory_order_relaxed);
                                table.corners[at - 1] = static_cast<Index>(corner);
                            });
        });
    return table;
}

// One set of groups found at a vertex, with the windings of its faces there.
struct GroupSet {
    SmoothingGroups groups = 0;
    WindingSum faces;
    WindingSum shared; // of every face at the vertex sharing a group with this set
};

// Sums the corners of one vertex at a time and writes their normals.
template <typename Index> class VertexSmoother {
public:
    VertexSmoother(SmoothFaces faces, Mesh& mesh)
        : faces_(faces), faceNormals_(*mesh.faceNormals), corners_(*mesh.cornerNormals) {}

    void smooth(std::span<Index> corners) {
        if (corners.empty()) {
            return;
        }
        std::sort(corners.begin(), corners.end());
        if (gatherSets(corners)) {
            for (GroupSet& set : sets_) {
                for (const GroupSet& other : sets_) {
                    if ((set.groups & other.groups) != 0) {
                        set.shared.add(other.faces);
                    }
                }
            }
            for (std::size_t i = 0; i < corners.size(); ++i) {
                write(corners[i], sets_[setOf_[i]].shared);
            }
        } else {
            smoothPerGroup(corners);
        }
    }

private:
    const SmoothFace& faceOf(Index corner) const {
        return faces_[static_cast<std::size_t>(corner / kCornersPerFace)];
    }

    // The sets of groups of the corners' faces, each face's winding added to its set; false
    // when there are more than kMostExactGroupSets.
    bool gatherSets(std::span<const Index> corners) {
        sets_.clear();
        setOf_.resize(corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const SmoothFace& face = faceOf(corners[i]);
            std::size_t set = 0;
            while (set < sets_.size() && sets_[set].groups != face.groups) {
                ++set;
            }
            if (set == sets_.size()) {
                if (sets_.size() == static_cast<std::size_t>(kMostExactGroupSets)) {
                    return false;
                }
                sets_.push_back({face.groups, {}, {}});
            }
            addTo(sets_[set].faces, face);
            setOf_[i] = set;
        }
        return true;
    }

    // Each group's windings summed, and each corner given the sum over its face's groups.
    void smoothPerGroup(std::span<const Index> corners) {
        std::array<WindingSum, kGroupBits> groupSums{};
        for (const Index corner : corners) {
            const SmoothFace& face = faceOf(corner);
            for (SmoothingGroups groups = face.groups; groups != 0; groups &= groups - 1) {
                addTo(groupSums[static_cast<std::size_t>(std::countr_zero(groups))], face);
            }
        }
        for (const Index corner : corners) {
            WindingSum sum;
            for (SmoothingGroups groups = faceOf(corner).groups; groups != 0;
                 groups &= groups - 1) {
                sum.add(groupSums[static_cast<std::size_t>(std::countr_zero(groups))]);
            }
            write(corner, sum);
        }
    }

    void write(Index corner, const WindingSum& sum) {
        const auto face = static_cast<std::size_t>(corner / kCornersPerFace);
        const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        setCorner(corners_[face], static_cast<int>(corner % kCornersPerFace),
                  length > kCancelledShare * sum.lengths ? unitOf(sum.x, sum.y, sum.z, length)
                                                         : faceNormals_[face]);
    }

    SmoothFaces faces_;
    const std::vector<Vec3f>& faceNormals_;
    std::vector<CornerNormals>& corners_;
    std::vector<GroupSet> sets_;
    std::vector<std::size_t> setOf_; // the set of each corner of the vertex
};

template <typename Index>
void smoothAtVertices(Mesh& mesh, SmoothFaces faces, std::size_t vertexCount, int threads) {
    CornerTable<Index> table = cornerTable<Index>(mesh, faces, vertexCount, threads);
    forRangesOnThreads(
        static_cast<std::int64_t>(vertexCount), threads, kVerticesPerRange,
        [&](std::int64_t first, std::int64_t end) {
            VertexSmoother<Index> smoother(faces, mesh);
            for (auto v = static_cast<std::size_t>(first); v < static_cast<std::size_t>(end); ++v) {
                smoother.smooth(std::span(table.corners.get() + table.firsts[v],
                                          table.corners.get() + table.firsts[v + 1]));
            }
        });
}

} // namespace

void buildFlatNormals(Mesh& mesh, int threads) {
    if (!mesh.faces) {
        return;
    }
    const FaceRange range(mesh);
    makeNormalArrays(mesh, range.entries);
    forRangesOnThreads(
        range.entries, threads, kFacesPerRange, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t face = first; face < end; ++face) {
                const Vec3f normal = flatNormalOf(windingOf(mesh, entryOrZero(mesh.faces, face)));
                const auto at = static_cast<std::size_t>(face);
                (*mesh.faceNormals)[at] = normal;
                (*mesh.cornerNormals)[at] = {normal, normal, normal};
            }
        });
}

void buildSmoothNormals(Mesh& mesh, int threads) {
    if (!mesh.faces) {
        return;
    }
    const FaceRange range(mesh);
    makeNormalArrays(mesh, range.entries);
    const std::size_t vertexCount = entryCount(mesh.vertices);
    // Every face's flat normal, and at the corners the table leaves out.
    const auto faces =
        std::make_unique_for_overwrite<SmoothFace[]>(static_cast<std::size_t>(range.entries));
    forRangesOnThreads(
        range.entries, threads, kFacesPerRange, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t face = first; face < end; ++face) {
                const auto at = static_cast<std::size_t>(face);
                const MeshFace corners = entryOrZero(mesh.faces, face);
                const Winding winding = windingOf(mesh, corners);
                const Vec3f normal = flatNormalOf(winding);
                (*mesh.faceNormals)[at] = normal;
                SmoothFace& smooth = faces[at];
                smooth = {normal, face < range.drawn ? entryOrZero(mesh.smoothingGroups, face) : 0,
                          winding.hasArea() ? std::sqrt(winding.lengthSquared()) : 0.0};
                for (int corner = 0; corner < kCornersPerFace; ++corner) {
                    const std::int32_t vertex = cornerOf(corners, corner);
                    const bool inTable = smooth.groups != 0 && vertex >= 0 &&
                                         static_cast<std::size_t>(vertex) < vertexCount;
                    if (!inTable) {
                        setCorner((*mesh.cornerNormals)[at], corner, normal);
                    }
                }
            }
        });
    const SmoothFaces all(faces.get(), static_cast<std::size_t>(range.entries));
    const auto corners = static_cast<std::uint64_t>(range.entries) * kCornersPerFace;
    if (corners <= std::numeric_limits<std::uint32_t>::max()) {
        smoothAtVertices<std::uint32_t>(mesh, all, vertexCount, threads);
    } else {
        smoothAtVertices<std::uint64_t>(mesh, all, vertexCount, threads);
    }
}

} // namespace tessarin
