// Triangles of a reordered list matched to the triangles they were, by their corners.
#include "mesh/triangle_order.h"

#include <algorithm>
#include <array>

namespace tessarin {
namespace {

// Finds which old triangle each new one is by sorting the old ones, under their new vertex
// numbers, into buckets by first corner and searching the bucket of each new triangle.
// reorderedTriangles builds the buckets, checks that they are valid, then takes one match for each
// triangle of the new list, giving up at the first without one. Each take marks its match as used,
// so the matches depend on the order of the calls.
constexpr std::size_t kCorners = 3;

using Corners = std::array<std::uint32_t, kCorners>;

// The triangles of before by their first corner's new number, each such bucket sorted by the
// other two corners and, for equal triangles, by their place in before.
class TriangleBuckets {
public:
    TriangleBuckets(std::span<const std::uint32_t> before, std::span<const std::uint32_t> remap)
        : start_(remap.size() + 1, 0), triangles_(before.size() / kCorners),
          taken_(triangles_.size(), 0) {
        renumbered_.resize(before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] >= remap.size()) {
                valid_ = false;
                return;
            }
            renumbered_[i] = remap[before[i]];
        }
        for (std::size_t t = 0; t < triangles_.size(); ++t) {
            // Counted one slot up, so that the running sums below turn counts into starts. First
            // corners 0, 2, 2 among three vertices count as 0, 1, 0, 2 and sum to 0, 1, 1, 3:
            // bucket 2 holds places 1 and 2.
            ++start_[renumbered_[t * kCorners] + 1];
        }
        for (std::size_t v = 1; v < start_.size(); ++v) {
            start_[v] += start_[v - 1];
        }
        // A copy of the starts to advance while filling, as take still needs start_ itself.
        // Filling by rising t puts equal triangles in their old order, which the stable sort then
        // keeps.
        std::vector<std::uint32_t> filled(start_.begin(), start_.end() - 1);
        for (std::size_t t = 0; t < triangles_.size(); ++t) {
            triangles_[filled[renumbered_[t * kCorners]]++] = static_cast<std::uint32_t>(t);
        }
        for (std::size_t v = 0; v + 1 < start_.size(); ++v) {
            const auto first = triangles_.begin() + start_[v];
            const auto end = triangles_.begin() + start_[v + 1];
            if (end - first > 1) {
                std::stable_sort(first, end, [this](std::uint32_t left, std::uint32_t right) {
                    return rest(left) < rest(right);
                });
            }
        }
    }

    bool valid() const { return valid_; }

    // The next triangle of before not yet matched whose corners are corners, or -1.
    std::int64_t take(const Corners& corners) {
        // Added as size_t, so the largest 32-bit corner does not wrap round to 0 and pass the
        // test.
        if (corners[0] + std::size_t{1} >= start_.size()) {
            return -1;
        }
        const auto first = triangles_.begin() + start_[corners[0]];
        const auto end = triangles_.begin() + start_[corners[0] + 1];
        const std::pair<std::uint32_t, std::uint32_t> wanted{corners[1], corners[2]};
        const auto equal =
            std::lower_bound(first, end, wanted, [this](std::uint32_t triangle, const auto& key) {
                return rest(triangle) < key;
            });
        if (equal == end || rest(*equal) != wanted) {
            return -1;
        }
        // Equal triangles are taken in order, counted at the first of them.
        const auto at = static_cast<std::size_t>(equal - triangles_.begin());
        // With two equal triangles at places 4 and 5, the first call gives place 4 and the second
        // place 5; the third reaches 6, past the equal ones, and fails.
        const std::size_t next = at + taken_[at];
        if (next >= static_cast<std::size_t>(end - triangles_.begin()) ||
            rest(triangles_[next]) != wanted) {
            return -1;
        }
        ++taken_[at];
        return triangles_[next];
    }

private:
    std::pair<std::uint32_t, std::uint32_t> rest(std::uint32_t triangle) const {
        return {renumbered_[triangle * kCorners + 1], renumbered_[triangle * kCorners + 2]};
    }

    bool valid_ = true;
    std::vector<std::uint32_t> renumbered_;
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> triangles_;
    // Matches already handed out, counted at the first place of each run of equal triangles.
    std::vector<std::uint32_t> taken_;
};

} // namespace

std::vector<std::int64_t> reorderedTriangles(std::span<const std::uint32_t> before,
                                             std::span<const std::uint32_t> after,
                                             std::span<const std::uint32_t> remap) {
    // Equal sizes matter: as no old triangle is taken twice, a full set of matches then uses every
    // one once.
    if (before.size() != after.size() || before.size() % kCorners != 0) {
        return {};
    }
    TriangleBuckets buckets(before, remap);
    if (!buckets.valid()) {
        return {};
    }
    std::vector<std::int64_t> order(after.size() / kCorners);
    for (std::size_t t = 0; t < order.size(); ++t) {
        const Corners corners{after[t * kCorners], after[t * kCorners + 1],
                              after[t * kCorners + 2]};
        order[t] = buckets.take(corners);
        if (order[t] < 0) {
            return {};
        }
    }
    return order;
}

} // namespace tessarin
