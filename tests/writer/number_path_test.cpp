// The three layouts over whole meshes, numbers on the fast path against the to_chars path.
#include "bench/synthetic_mesh.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/writer_fixtures.h"
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/source_sink.h"
#include "writer/vertex_array_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* name;
    test::LayoutWriter write;
};

const Layout kLayouts[] = {{"display list", writeDisplayList},
                           {"vertex arrays", writeVertexArrays},
                           {"indexed vertex arrays", writeIndexedArrays}};

std::string render(const Layout& layout, const Mesh& mesh, RealTextPath path) {
    std::string text;
    SourceSink sink(text, path);
    layout.write(mesh, sink);
    EXPECT_TRUE(sink.finish());
    return text;
}

// Every layout writes the same bytes on both paths, and writes numbers at all.
void expectSameTextOnBothPaths(const Mesh& mesh) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::string fast = render(layout, mesh, RealTextPath::Fast);
        const std::string reference = render(layout, mesh, RealTextPath::Reference);
        EXPECT_NE(fast.find('.'), std::string::npos);
        if (fast != reference) {
            const std::size_t at = static_cast<std::size_t>(
                std::mismatch(fast.begin(), fast.end(), reference.begin(), reference.end()).first -
                fast.begin());
            const std::size_t from = at < 40 ? 0 : at - 40;
            ADD_FAILURE() << "first difference at byte " << at << ": fast \""
                          << fast.substr(from, 80) << "\", reference \""
                          << reference.substr(from, 80) << "\"";
        }
    }
}

Mesh readExample(const fs::path& path) {
    const std::string text = test::readFile(path);
    TextSource source{std::string_view(text)};
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

TEST(NumberPath, EveryExampleInEveryLayoutWritesTheReferenceBytes) {
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(TESSARIN_EXAMPLES)) {
        if (entry.path().extension() == ".ase") {
            ++examples;
            SCOPED_TRACE(entry.path().filename().string());
            expectSameTextOnBothPaths(readExample(entry.path()));
        }
    }
    EXPECT_GE(examples, 10);
}

// A torus with four-decimal numbers as a modelling tool writes them: values repeat from corner
// to corner and far more of them than the memo has slots.
TEST(NumberPath, LargeMeshWithRepeatingValuesWritesTheReferenceBytes) {
    const Mesh mesh = bench::torusMesh(160, 80);
    ASSERT_GT(mesh.numVertices, 10000);
    expectSameTextOnBothPaths(mesh);
}

// Values the examples may lack, each used by many corners so that most come from the memo:
// half-way cases, the smallest and largest floats, magnitudes below the fast arithmetic's
// range, whole numbers beyond 2^24 and 10^17, negative zeros, infinities and NaNs.
TEST(NumberPath, AwkwardValuesRepeatedOverAMeshWriteTheReferenceBytes) {
    const std::vector<float> awkward = {256.0F + 0x1p-15F,
                                        -(256.0F + 3 * 0x1p-15F),
                                        std::numeric_limits<float>::denorm_min(),
                                        -std::numeric_limits<float>::min(),
                                        1e-30F,
                                        0x1p-82F,
                                        std::numeric_limits<float>::max(),
                                        -1e17F,
                                        16777217.0F,
                                        -0.0F,
                                        0.099999994F,
                                        -0.1F,
                                        123.456F,
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN()};
    std::vector<Vec3f> vertices;
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        vertices.push_back(
            {awkward[i], awkward[(i + 1) % awkward.size()], awkward[(i + 5) % awkward.size()]});
    }
    const auto count = static_cast<std::int32_t>(vertices.size());
    const auto at = [&](std::int32_t i) { return vertices[static_cast<std::size_t>(i)]; };
    Mesh mesh;
    mesh.faces.emplace();
    mesh.texFaces.emplace();
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    for (std::int32_t face = 0; face < 6 * count; ++face) {
        const std::int32_t a = face % count;
        const std::int32_t b = (face / 2 + 1) % count;
        const std::int32_t c = (face / 3 + 2) % count;
        mesh.faces->push_back({a, b, c, 1});
        mesh.texFaces->push_back({a, b, c});
        mesh.faceNormals->push_back(at(c));
        mesh.cornerNormals->push_back({at(b), at(c), at(a)});
    }
    mesh.numVertices = count;
    mesh.numTexVertices = count;
    mesh.numFaces = static_cast<std::int32_t>(mesh.faces->size());
    mesh.numTexFaces = mesh.numFaces;
    mesh.texVertices = vertices;
    mesh.vertices = std::move(vertices);
    expectSameTextOnBothPaths(mesh);
}

} // namespace
} // namespace tessarin
