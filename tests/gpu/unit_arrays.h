// A reader of the arrays a data unit or a split fixed-function fragment holds, for tests that
// check what the binary wrote: each object's vertices, indices and groups as numbers.
#pragma once

#include "mesh/index_optimisation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarin::test {

struct UnitObject {
    std::string scope;               // the object's namespace
    std::size_t vertexCount = 0;     // vertex_count
    std::size_t floatsPerVertex = 0; // 0 in a packed unit
    std::size_t stride = 0;          // bytes from one vertex to the next
    bool hasNormals = false;
    bool hasTexCoords = false;
    bool hasColors = false;
    std::vector<float> floats;          // the float vertices (none in a packed unit)
    std::vector<std::uint32_t> bytes;   // a packed unit's vertex bytes
    std::vector<std::uint32_t> indices; // three per triangle
    std::vector<IndexRange> groups;     // the material groups, or one of every index
};

// The objects of a data unit, in order.
std::vector<UnitObject> dataUnitObjects(const std::string& code);

// The split indexed fragment of one mesh: positions, normals and texture coordinates per vertex
// interleaved (3, 3 where there are normals, 2 where there are texture coordinates), indices.
UnitObject fragmentObject(const std::string& code);

} // namespace tessarin::test
