// Which triangle of a list each triangle of its reordered, renumbered list is: the face order
// a new index order stands for, for meshes whose faces are reordered rather than their indices.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessarin {

// before: a triangle list; after: the same triangles, each with its corners in their order, in
// another order, every vertex v of before numbered remap[v] in after (optimiseIndices' result).
// Gives order, with after's triangle t being before's triangle order[t]; equal triangles are
// taken in their order, so triangles kept in contiguous groups stay matched within their group.
// Empty when after is not such a reordering of before (or a vertex lies outside remap). Work
// and memory follow the triangles and the vertices, whatever the triangles share.
std::vector<std::int64_t> reorderedTriangles(std::span<const std::uint32_t> before,
                                             std::span<const std::uint32_t> after,
                                             std::span<const std::uint32_t> remap);

} // namespace tessarin
