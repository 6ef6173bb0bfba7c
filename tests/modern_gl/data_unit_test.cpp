// The data units, included as a renderer's program would include them, hold the mesh the file
// gives: counts, stride and offsets, and the first and last vertex, checked against the mesh the
// converter's own reader reads from the same file.
#include "mesh/mesh_lookup.h"
#include "reader/mesh_reader.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>

#include "data_units.inc"

namespace tessarin::test {
namespace {

// Both sides are flattened to the same form, a vector of floats in the order position, normal,
// texture coordinate, and compared without a tolerance. The macro turns the constants and arrays
// of each generated namespace into a DataUnit row, so that one parameterised test serves units of
// either index width. That test reads the mesh again from the row's file and checks the layout
// before any record. A unit without indices then has its first and last corner compared, an
// indexed one each of its corners through its index.
Mesh meshOf(const std::string& file) {
    const std::string text = readFile(file);
    TextSource source(text);
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

// What a data unit holds, seen through its namespace's names.
struct DataUnit {
    const char* file;
    bool indexed;
    std::size_t vertexCount;
    std::size_t indexCount;
    std::size_t floatsPerVertex;
    // In bytes, as are the two offsets below, while floatsPerVertex counts floats.
    std::size_t stride;
    bool hasNormals;
    std::size_t normalOffset;
    bool hasTexcoords;
    std::size_t texcoordOffset;
    std::size_t indexSize;
    const float* vertices;
    // Untyped because the element width differs between units; indexSize tells index() how to read
    // it.
    const void* indices;

    // Does no range check: the caller keeps at below indexCount.
    std::size_t index(std::size_t at) const {
        if (indexSize == 2) {
            return static_cast<const std::uint16_t*>(indices)[at];
        }
        return static_cast<const std::uint32_t*>(indices)[at];
    }
};

// The trailing comma lets the included rows stand one after another in the array. A row copies the
// pointers, not the arrays behind them.
#define TESSARIN_DATA_UNIT(n, file, indexed, indices)                                              \
    DataUnit{file,                                                                                 \
             indexed,                                                                              \
             n::vertex_count,                                                                      \
             n::index_count,                                                                       \
             n::floats_per_vertex,                                                                 \
             n::stride,                                                                            \
             n::has_normals,                                                                       \
             n::normal_offset,                                                                     \
             n::has_texcoords,                                                                     \
             n::texcoord_offset,                                                                   \
             sizeof(n::index_type),                                                                \
             n::vertices,                                                                          \
             indices},

const DataUnit kUnits[] = {
#include "data_unit_rows.inc"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DataUnit's namespace;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const DataUnit& unit, std::ostream* out) {
    *out << unit.file << (unit.indexed ? " indexed" : " per corner");
}

class DataUnits : public ::testing::TestWithParam<DataUnit> {};

// The record of corner (0, 1, 2) of face as the mesh gives it.
std::vector<float> cornerRecord(const Mesh& mesh, std::int64_t face, int corner) {
    const Vec3f p = entryOrZero(*mesh.vertices, cornerOf(entryOrZero(*mesh.faces, face), corner));
    std::vector<float> record{p.x, p.y, p.z};
    if (mesh.hasNormals()) {
        // Normals are stored by face and corner, so no vertex index comes in between.
        const Vec3f n = cornerOf(entryOrZero(*mesh.cornerNormals, face), corner);
        record.push_back(n.x);
        record.push_back(n.y);
        record.push_back(n.z);
    }
    if (mesh.hasTexture()) {
        // Texture coordinates have a face list of their own, so a corner's index here may differ
        // from its position's index.
        const Vec3f t =
            entryOrZero(*mesh.texVertices, cornerOf(entryOrZero(*mesh.texFaces, face), corner));
        record.push_back(t.x);
        record.push_back(t.y);
    }
    return record;
}

// Steps by the unit's own float count: with 8 floats to a vertex, vertex 2 starts at float 16.
std::vector<float> unitRecord(const DataUnit& unit, std::size_t vertex) {
    const float* start = unit.vertices + vertex * unit.floatsPerVertex;
    return {start, start + unit.floatsPerVertex};
}

TEST_P(DataUnits, HoldTheMeshOfTheFile) {
    const DataUnit& unit = GetParam();
    const Mesh mesh = meshOf(unit.file);
    const auto faces = static_cast<std::size_t>(mesh.numFaces);
    // Stops here on an empty mesh, since the code below reads corner 0 and subtracts 1 from the
    // counts.
    ASSERT_GT(faces, 0U);
    EXPECT_EQ(unit.hasNormals, mesh.hasNormals());
    EXPECT_EQ(unit.hasTexcoords, mesh.hasTexture());
    // With normals and texture coordinates this gives 3 + 3 + 2 = 8 floats, a stride of 32 bytes.
    const std::size_t floats = 3U + (mesh.hasNormals() ? 3U : 0U) + (mesh.hasTexture() ? 2U : 0U);
    EXPECT_EQ(unit.floatsPerVertex, floats);
    EXPECT_EQ(unit.stride, floats * sizeof(float));
    EXPECT_EQ(unit.normalOffset, 12U);
    // The offsets are checked even when the attribute is absent: texture coordinates follow the
    // normals at byte 24, or take their place at 12.
    EXPECT_EQ(unit.texcoordOffset, mesh.hasNormals() ? 24U : 12U);
    // 65536 vertices still fit 16 bits, as the highest index is then 65535. Units without indices
    // must keep to this too.
    EXPECT_EQ(unit.indexSize, unit.vertexCount <= 65536 ? 2U : 4U);
    // The first corner is the first vertex either way.
    EXPECT_EQ(unitRecord(unit, 0), cornerRecord(mesh, 0, 0));
    if (!unit.indexed) {
        EXPECT_EQ(unit.vertexCount, faces * 3);
        EXPECT_EQ(unit.indexCount, 0U);
        EXPECT_EQ(unitRecord(unit, unit.vertexCount - 1),
                  cornerRecord(mesh, static_cast<std::int64_t>(faces) - 1, 2));
        return;
    }
    // Fatal, because the loop derives the face from the corner number and would otherwise run past
    // the mesh's faces.
    ASSERT_EQ(unit.indexCount, faces * 3);
    EXPECT_LE(unit.vertexCount, faces * 3);
    // Every corner's index names a record equal to the corner's own, and the last vertex is
    // the one first used last.
    std::size_t highest = 0;
    // The index count, which no corner number reaches, stands for not found yet.
    std::size_t firstUseOfLast = unit.indexCount;
    for (std::size_t corner = 0; corner < unit.indexCount; ++corner) {
        const std::size_t vertex = unit.index(corner);
        ASSERT_LT(vertex, unit.vertexCount);
        // A corner may reuse a number or take the next new one: 0, 1, 2, 2, 1, 3 passes, while 0,
        // 2 stops the test.
        ASSERT_LE(vertex, highest + 1) << "numbered in order of first use";
        highest = std::max(highest, vertex);
        if (vertex == unit.vertexCount - 1 && firstUseOfLast == unit.indexCount) {
            firstUseOfLast = corner;
        }
        // Corner 7, for example, is corner 1 of face 2.
        ASSERT_EQ(unitRecord(unit, vertex),
                  cornerRecord(mesh, static_cast<std::int64_t>(corner / 3),
                               static_cast<int>(corner % 3)));
    }
    // Catches vertices at the end of the array that no corner uses.
    EXPECT_EQ(highest, unit.vertexCount - 1);
    EXPECT_LT(firstUseOfLast, unit.indexCount);
}

INSTANTIATE_TEST_SUITE_P(Units, DataUnits, ::testing::ValuesIn(kUnits),
                         [](const ::testing::TestParamInfo<DataUnit>& param) {
                             // Test names must be unique and free of dots and slashes, so the
                             // folder and extension are dropped and the suffix separates two units
                             // made from one file.
                             return std::filesystem::path(param.param.file).stem().string() +
                                    (param.param.indexed ? "_indexed" : "_per_corner");
                         });

} // namespace
} // namespace tessarin::test
