// The index order of the split layout hands its numbering of the reordered faces to the writer:
// it must be the numbering the writer would make of them itself, vertex for vertex, or be left
// out where it cannot be.
#include "converter/gpu_passes.h"
#include "writer/indexed_array_writer.h"
#include "writer/split_vertices.h"

#include "bench/synthetic_mesh.h"
#include "tests/support/test_meshes.h"
#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// Every corner its own colour vertex, so that keying by colour splits vertices the other keys
// join.
Mesh withCornerColors(Mesh mesh) {
    const auto faces = static_cast<std::int32_t>(mesh.faces->size());
    std::vector<Vec3f> colors;
    std::vector<TexFace> colorFaces;
    for (std::int32_t face = 0; face < faces; ++face) {
        const std::int32_t first = face * 3;
        colorFaces.push_back({first, first + 1, first + 2});
        for (int corner = 0; corner < 3; ++corner) {
            colors.push_back({static_cast<float>(face % 7) / 7.0F, 0.5F, 0.25F});
        }
    }
    mesh.numColorVertices = static_cast<std::int32_t>(colors.size());
    mesh.numColorFaces = faces;
    mesh.colorVertices = std::move(colors);
    mesh.colorFaces = std::move(colorFaces);
    return mesh;
}

Selection selectionOf(Mesh mesh, bool vertexColors) {
    Selection selection;
    selection.form = Selection::Form::Scene;
    SelectedObject& object = selection.objects.emplace_back();
    object.name = "shape";
    object.mesh = std::move(mesh);
    object.vertexColors = vertexColors;
    return selection;
}

CodeForm sceneUnit() {
    CodeForm form;
    form.kind = OutputKind::IndexedVertexArray;
    form.writer.splitVertices = true;
    form.writer.wrapName = "draw";
    form.scene = true;
    return form;
}

void expectSameNumbering(const SplitVertices& handed, const SplitVertices& made,
                         std::int64_t faces) {
    ASSERT_EQ(handed.count(), made.count());
    for (std::int64_t vertex = 0; vertex < made.count(); ++vertex) {
        ASSERT_EQ(handed.key(vertex), made.key(vertex)) << "vertex " << vertex;
    }
    for (std::int64_t face = 0; face < faces; ++face) {
        for (int corner = 0; corner < 3; ++corner) {
            ASSERT_EQ(handed.vertexOf(face, corner), made.vertexOf(face, corner))
                << "face " << face << " corner " << corner;
        }
    }
}

TEST(SplitNumbering, OrderedFacesComeNumberedAsTheWriterNumbersThem) {
    struct Row {
        std::string title;
        Mesh mesh;
        bool vertexColors;
        IndexOrder order;
    };
    const std::vector<Row> rows = {
        {"torus, smooth with a seam", bench::torusMesh(60, 40), false, IndexOrder::VertexCache},
        {"torus in overdraw order", bench::torusMesh(60, 40), false,
         IndexOrder::VertexCacheAndOverdraw},
        {"box with hard edges", makeBox(BoxCorners::SidesApart), false, IndexOrder::VertexCache},
        {"sphere keyed by colour", withCornerColors(makeSphere()), true, IndexOrder::VertexCache},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        Selection selection = selectionOf(row.mesh, row.vertexColors);
        ASSERT_EQ(orderSplitFaces(selection, sceneUnit(), row.order, 4), "");
        const SelectedObject& object = selection.objects.front();
        ASSERT_NE(object.splitNumbering, nullptr);
        const SplitVertices made(object.mesh, object.mesh.numFaces, row.vertexColors);
        expectSameNumbering(*object.splitNumbering, made, object.mesh.numFaces);
    }
}

// Faces past the face list share one vertex the order does not number: the writer numbers them.
TEST(SplitNumbering, FacesBeyondTheListLeaveTheNumberingToTheWriter) {
    Mesh mesh = makeSphere();
    mesh.numFaces += 5;
    Selection selection = selectionOf(mesh, false);
    ASSERT_EQ(orderSplitFaces(selection, sceneUnit(), IndexOrder::VertexCache, 2), "");
    EXPECT_EQ(selection.objects.front().splitNumbering, nullptr);
}

// A numbering keyed otherwise than the layout asks is not taken: the arrays are the writer's own.
TEST(SplitNumbering, WriterTakesOnlyANumberingKeyedAsItsLayout) {
    const Mesh mesh = withCornerColors(makeSphere());
    LayoutOptions options;
    options.splitVertices = true;
    options.wrapName = "draw";
    options.vertexColors = true;
    const std::string own = renderWith(writeIndexedArrays, mesh, options);
    const SplitVertices withoutColors(mesh, mesh.numFaces, false);
    options.splitNumbering = &withoutColors;
    EXPECT_EQ(renderWith(writeIndexedArrays, mesh, options), own);
    const SplitVertices keyedAlike(mesh, mesh.numFaces, true);
    options.splitNumbering = &keyedAlike;
    EXPECT_EQ(renderWith(writeIndexedArrays, mesh, options), own);
}

} // namespace
} // namespace tessarin::test
