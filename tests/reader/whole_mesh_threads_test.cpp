// The look at the whole mesh after reading (limit counts, axis turn) on several threads: every
// element taken exactly once, and the same counts and bits as on one thread.
#include "mesh/mesh_limits.h"
#include "mesh/parallel_ranges.h"
#include "reader/axis_conversion.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tessarin::test {
namespace {

// Checks that splitting work on a mesh over threads neither drops nor repeats an element and
// changes no bit of the result. The first test calls forRangesOnThreads directly and counts how
// often each index is handed out. The second builds one large mesh with longMesh, runs
// countLimitBreaks and then convertAxes on a copy with one thread, and takes that as the
// reference. Fresh copies then go through the same two calls with 2, 3 and 8 threads, and
// sameBytes compares their arrays with the reference.
TEST(WholeMeshThreads, EveryElementIsTakenExactlyOnceInRangesOfAnySize) {
    for (const std::int64_t count : {0, 1, 7, 1000, 65537}) {
        for (const std::int64_t perRange : {0, 1, 7, 4096, 100000}) {
            for (const int threads : {1, 2, 3, 8}) {
                // Atomic, because an element handed out twice may be counted by two threads at
                // once, and a plain int could lose one of the two.
                std::vector<std::atomic<int>> taken(static_cast<std::size_t>(count));
                std::atomic<bool> outside{false};
                forRangesOnThreads(count, threads, perRange,
                                   [&](std::int64_t first, std::int64_t end) {
                                       // An empty range is refused too, so for a count of 0 the
                                       // callback must not run at all. Returning early keeps a bad
                                       // range from indexing past taken.
                                       if (first < 0 || end > count || first >= end) {
                                           outside = true;
                                           return;
                                       }
                                       for (std::int64_t i = first; i < end; ++i) {
                                           ++taken[static_cast<std::size_t>(i)];
                                       }
                                   });
                EXPECT_FALSE(outside) << count << " " << perRange << " " << threads;
                // The wrong elements are summed so that a failure gives one message per
                // combination, not up to 65537.
                std::int64_t wrong = 0;
                for (const std::atomic<int>& times : taken) {
                    wrong += int{times.load() != 1};
                }
                EXPECT_EQ(wrong, 0) << count << " " << perRange << " " << threads;
            }
        }
    }
}

// Far more entries than one range of the look, with awkward values: signed zeros, a NaN,
// infinities, and indices outside their lists on both sides of the ranges' edges.
Mesh longMesh() {
    constexpr std::int32_t kFaces = 700'001;
    constexpr std::int32_t kVertices = 600'000;
    Mesh mesh;
    mesh.numFaces = kFaces;
    mesh.numVertices = kVertices - 1000; // corners at or past the count but inside the list
    mesh.numTexVertices = 5;
    mesh.numTexFaces = kFaces;
    const float specials[] = {0.0F,
                              -0.0F,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -1.5F,
                              3.25e-39F};
    // Every 97th element gets specials, shifted by the axis: i = 97 gives -0.0, NaN and infinity
    // for axes 0, 1 and 2. The others are multiples of 0.25 that a float holds exactly: i = 1 with
    // axis 2 gives 5 * 0.25 = 1.25.
    const auto value = [&](std::int64_t i, int axis) {
        return i % 97 == 0 ? specials[(i + axis) % 6] : static_cast<float>(i * 3 + axis) * 0.25F;
    };
    std::vector<Vec3f>& vertices = mesh.vertices.emplace(kVertices);
    for (std::int64_t i = 0; i < kVertices; ++i) {
        vertices[static_cast<std::size_t>(i)] = {value(i, 0), value(i, 1), value(i, 2)};
    }
    std::vector<Vec3f>& faceNormals = mesh.faceNormals.emplace(kFaces);
    std::vector<CornerNormals>& corners = mesh.cornerNormals.emplace(kFaces);
    std::vector<MeshFace>& faces = mesh.faces.emplace(kFaces);
    std::vector<TexFace>& texFaces = mesh.texFaces.emplace(kFaces);
    mesh.texVertices.emplace(5);
    for (std::int64_t i = 0; i < kFaces; ++i) {
        const auto at = static_cast<std::size_t>(i);
        faceNormals[at] = {value(i, 2), value(i, 0), value(i, 1)};
        corners[at] = {{value(i, 1), value(i, 2), value(i, 0)},
                       {value(i + 1, 0), value(i + 1, 1), value(i + 1, 2)},
                       {value(i + 2, 2), value(i + 2, 1), value(i + 2, 0)}};
        const auto vertex = static_cast<std::int32_t>(i % kVertices);
        // The modulo keeps these corners inside the vertex list: 599999 is followed by 0 and 1.
        faces[at] = {vertex, (vertex + 1) % kVertices, (vertex + 2) % kVertices, 1};
        texFaces[at] = {static_cast<std::int32_t>(i % 5), 0, 1};
    }
    // Out of range at the first and last faces of ranges of 2^18 and elsewhere.
    for (const std::int64_t i : {0, 262'143, 262'144, 524'287, 524'288, 700'000, 12'345}) {
        // Each of these faces gets three bad indices: b from -1 down to -3, c from 600000, the
        // first index past the list, and a texture index of 5 where only 0 to 4 exist. Face 262144
        // gets b = -2 and c = 600001.
        faces[static_cast<std::size_t>(i)].b = static_cast<std::int32_t>(-1 - i % 3);
        faces[static_cast<std::size_t>(i)].c = kVertices + static_cast<std::int32_t>(i % 7);
        texFaces[static_cast<std::size_t>(i)].a = 5;
    }
    return mesh;
}

// Compares bytes, not floats, since a NaN never equals itself and 0.0 equals -0.0. A list missing
// on either side, or on both, counts as a difference.
template <typename T>
bool sameBytes(const std::optional<std::vector<T>>& a, const std::optional<std::vector<T>>& b) {
    return a && b && a->size() == b->size() &&
           std::memcmp(a->data(), b->data(), a->size() * sizeof(T)) == 0;
}

TEST(WholeMeshThreads, LimitCountsAndAxisTurnAreThoseOfOneThread) {
    const Mesh original = longMesh();
    Mesh single = original;
    ReadReport singleReport;
    countLimitBreaks(single, singleReport, 1);
    convertAxes(single, 1);
    // Seven faces were spoilt in longMesh, each with b, c and a texture index out of range: 21 in
    // all.
    EXPECT_EQ(singleReport.indicesOutOfRange, 3 * 7);
    // Must not be zero, or the comparison of this count below would prove nothing.
    EXPECT_GT(singleReport.indicesPastVertexCount, 0);
    // The turn changed the arrays: comparing against them would not be a check otherwise.
    EXPECT_FALSE(sameBytes(single.vertices, original.vertices));
    EXPECT_FALSE(sameBytes(single.cornerNormals, original.cornerNormals));
    for (const int threads : {2, 3, 8}) {
        // The turn works in place, so each thread count needs a copy that has not been turned yet.
        Mesh shared = original;
        ReadReport sharedReport;
        countLimitBreaks(shared, sharedReport, threads);
        convertAxes(shared, threads);
        EXPECT_EQ(sharedReport.indicesOutOfRange, singleReport.indicesOutOfRange) << threads;
        EXPECT_EQ(sharedReport.indicesPastVertexCount, singleReport.indicesPastVertexCount)
            << threads;
        EXPECT_EQ(sharedReport.mismatchedLists, singleReport.mismatchedLists) << threads;
        EXPECT_TRUE(sameBytes(shared.vertices, single.vertices)) << threads;
        EXPECT_TRUE(sameBytes(shared.faceNormals, single.faceNormals)) << threads;
        EXPECT_TRUE(sameBytes(shared.cornerNormals, single.cornerNormals)) << threads;
        // Compared with the original, not the reference: the turn must leave texture vertices as
        // they were.
        EXPECT_TRUE(sameBytes(shared.texVertices, original.texVertices)) << threads;
    }
}

} // namespace
} // namespace tessarin::test
