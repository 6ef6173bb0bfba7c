// The meshes of a selection joined for one picture: each object drawn as its own code draws it,
// built normals at every corner and the file's by the kind's rule, even when both are joined.
#include "mesh/mesh_join.h"
#include "mesh/sent_normals.h"

#include <gtest/gtest.h>

namespace tessarin::test {
namespace {

constexpr Vec3f kUp{0, 1, 0};
constexpr Vec3f kSide{1, 0, 0};
constexpr Vec3f kFront{0, 0, 1};

// Two faces sharing vertex 0, whose corner normals there differ; the first face has no smoothing
// group, so kind 1 sends its face normal once.
Mesh fileNormals() {
    Mesh mesh;
    mesh.numVertices = 4;
    mesh.numFaces = 2;
    mesh.vertices = std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.faces = std::vector<MeshFace>{{0, 1, 2, -1}, {0, 2, 3, 1}};
    mesh.faceNormals = std::vector<Vec3f>{kFront, kSide};
    mesh.cornerNormals = std::vector<CornerNormals>{{kUp, kUp, kUp}, {kSide, kFront, kFront}};
    return mesh;
}

Mesh builtNormals() {
    Mesh mesh = fileNormals();
    mesh.normalsBuilt = true;
    return mesh;
}

Selection selectionOf(std::vector<Mesh> meshes) {
    Selection selection;
    selection.form = Selection::Form::Scene;
    for (Mesh& mesh : meshes) {
        SelectedObject object;
        object.mesh = std::move(mesh);
        selection.objects.push_back(std::move(object));
    }
    return selection;
}

bool same(const Vec3f& a, const Vec3f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Joined after a built object, the file's normals become those each kind sends at each corner:
// kind 1 the face normal (its first face has no group), kind 3 one normal a vertex (its first
// use's), kind 2 and split kind 3 every corner's own.
TEST(JoinedMesh, TheFilesNormalsJoinBuiltOnesAsTheirKindSendsThem) {
    const Selection selection = selectionOf({builtNormals(), fileNormals()});
    struct Case {
        OutputKind kind;
        bool split;
        CornerNormals second; // the second object's second face
    };
    const Case cases[] = {
        {OutputKind::DisplayList, false, {kSide, kSide, kSide}},
        {OutputKind::IndexedVertexArray, false, {kUp, kUp, kFront}},
        {OutputKind::IndexedVertexArray, true, {kSide, kFront, kFront}},
        {OutputKind::VertexArray, false, {kSide, kFront, kFront}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + (c.split ? 1 : 0));
        const Mesh joined = joinedMesh(selection, c.kind, c.split);
        ASSERT_TRUE(joined.hasNormals());
        EXPECT_TRUE(joined.normalsBuilt);
        ASSERT_EQ(joined.cornerNormals->size(), 4U);
        EXPECT_EQ(sentNormals(joined, c.kind, c.split), SentNormals::CornerNormals);
        const CornerNormals& first = (*joined.cornerNormals)[1]; // the built object's own
        EXPECT_TRUE(same(first.a, kSide) && same(first.b, kFront) && same(first.c, kFront));
        const CornerNormals& second = (*joined.cornerNormals)[3];
        EXPECT_TRUE(same(second.a, c.second.a) && same(second.b, c.second.b) &&
                    same(second.c, c.second.c));
        EXPECT_EQ((*joined.faces)[3].a, 4); // renumbered behind the first object's vertices
    }
}

// Objects whose normals are all the file's are joined as they are, drawn by the kind's rule;
// an object without a face to draw takes no normals from the others.
TEST(JoinedMesh, FileNormalsAloneStayAndAnEmptyObjectTakesNothing) {
    Mesh empty;
    empty.faces.emplace();
    const Mesh joined = joinedMesh(selectionOf({fileNormals(), empty, fileNormals()}),
                                   OutputKind::DisplayList, false);
    ASSERT_TRUE(joined.hasNormals());
    EXPECT_FALSE(joined.normalsBuilt);
    EXPECT_EQ(joined.numFaces, 4);
    EXPECT_EQ(sentNormals(joined, OutputKind::DisplayList, false), SentNormals::FaceNormalOnce);
    EXPECT_TRUE(same((*joined.cornerNormals)[3].a, kSide));
}

} // namespace
} // namespace tessarin::test
