// The example models, read by the real reader, previewed in every kind.
#include "preview/preview_renderer.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/preview/preview_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessarin::test {
namespace {

constexpr OutputKind kAllKinds[] = {OutputKind::DisplayList, OutputKind::VertexArray,
                                    OutputKind::IndexedVertexArray};

Mesh readExample(const std::string& name) {
    const std::string bytes = readFile(std::filesystem::path(TESSARIN_EXAMPLES) / name);
    TextSource source(bytes);
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

TEST(PreviewExamples, EveryExampleShowsWithoutBackFacesInEveryKind) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARIN_EXAMPLES)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ase") {
            continue;
        }
        SCOPED_TRACE(name);
        ++examples;
        const Mesh mesh = readExample(name);
        for (const OutputKind kind : kAllKinds) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)));
            const Image image = renderPreview(mesh, kind, viewsOfSize(96, 96));
            ASSERT_EQ(image.width, 192);
            ASSERT_EQ(image.height, 96);
            const ViewPicture front = ViewPicture::front(image);
            const ViewPicture threeQuarter = ViewPicture::threeQuarter(image);
            // Two vertices of this one lie some 1e20 away: fitted to them, the rest of the
            // model is far below a pixel and the spikes are slivers of no width.
            const bool subPixel = name == "unusual_values.ase";
            EXPECT_EQ(front.coveredCount() == 0, subPixel);
            EXPECT_EQ(threeQuarter.coveredCount() == 0, subPixel);
            EXPECT_EQ(front.tintedCount(), 0);
            EXPECT_EQ(threeQuarter.tintedCount(), 0);
        }
    }
    EXPECT_GE(examples, 10);
}

TEST(PreviewExamples, CubeExampleStandsOnTheGroundAfterTheAxisTurn) {
    // The file's cube spans z 0 to 2; turned to Y-up it spans y 0 to 2 and x -1 to 1, a square
    // seen from the front that fills the fitted area exactly.
    const Image image =
        renderPreview(readExample("cube.ase"), OutputKind::DisplayList, viewsOfSize(100, 100));
    const ViewPicture front = ViewPicture::front(image);
    EXPECT_EQ(front.coveredCount(), 90 * 90);
    const PixelBounds bounds = coveredBounds(front);
    EXPECT_EQ(bounds.left, 5);
    EXPECT_EQ(bounds.top, 5);
    EXPECT_EQ(bounds.right, 94);
    EXPECT_EQ(bounds.bottom, 94);
}

} // namespace
} // namespace tessarin::test
