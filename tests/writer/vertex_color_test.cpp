// Vertex colours in the three layouts: written only when asked for, a glColor3f per corner in
// the display list, a colour array in the array layouts, and split vertices keyed by colour.
#include "writer/scene_unit.h"
#include "writer/unit_names.h"

#include "tests/writer/writer_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessarin::test {
namespace {

// Two faces sharing the edge 0-2, corners of vertex 0 coloured differently in each face.
Mesh colouredQuad() {
    Mesh mesh;
    mesh.numVertices = 4;
    mesh.numFaces = 2;
    mesh.vertices = std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The fourth number is the smoothing group, the same for both faces. Vertices 0 and 2 are the
    // shared ones, so six corners use four vertices.
    mesh.faces = std::vector<MeshFace>{{0, 1, 2, 1}, {0, 2, 3, 1}};
    mesh.numColorVertices = 3;
    mesh.numColorFaces = 2;
    mesh.colorVertices = std::vector<Vec3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Colour indices run parallel to the corners above. Vertex 0 takes colour 0 in the first face
    // and colour 2 in the second, while vertex 2 takes colour 1 in both, so only vertex 0 has to
    // be split.
    mesh.colorFaces = std::vector<TexFace>{{0, 1, 1}, {2, 1, 1}};
    return mesh;
}

std::string code(const Mesh& mesh, OutputKind kind, const LayoutOptions& options) {
    std::string text;
    SourceSink sink(text);
    writeLayout(mesh, kind, options, sink);
    sink.finish();
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search restarts one character after each hit, so overlapping matches are counted too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(VertexColors, NotAskedForTheCodeIsThatOfTheMeshWithoutColours) {
    Mesh plain = colouredQuad();
    plain.colorVertices.reset();
    plain.colorFaces.reset();
    for (const OutputKind kind :
         {OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
        for (const bool split : {false, true}) {
            LayoutOptions options;
            options.splitVertices = split && kind == OutputKind::IndexedVertexArray;
            EXPECT_EQ(code(colouredQuad(), kind, options), code(plain, kind, options));
        }
    }
}

TEST(VertexColors, DisplayListColoursEveryCornerBeforeItsVertex) {
    LayoutOptions options;
    options.vertexColors = true;
    const std::string text = code(colouredQuad(), OutputKind::DisplayList, options);
    EXPECT_EQ(occurrences(text, "\tglColor3f("), 6U);
    EXPECT_NE(text.find("\tglColor3f(1.,0.,0.);\r\n\tglVertex3f(0.,0.,0.);\r\n"
                        "\tglColor3f(0.,1.,0.);\r\n\tglVertex3f(1.,0.,0.);\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\tglColor3f(0.,0.,1.);\r\n\tglVertex3f(0.,0.,0.);\r\n"),
              std::string::npos);
}

TEST(VertexColors, ArrayLayoutsBindAColourArray) {
    struct Case {
        OutputKind kind;
        bool split;
        std::string array;
    };
    const std::vector<Case> cases = {
        {OutputKind::VertexArray, false,
         "double Carray[] = {\r\n\t1.,0.,0.,\r\n\t0.,1.,0.,\r\n\t0.,1.,0.,\r\n\t0.,0.,1.,\r\n"
         "\t0.,1.,0.,\r\n\t0.,1.,0.\t};\r\n"},
        // Vertex 0 keeps the colour of its first use.
        {OutputKind::IndexedVertexArray, false,
         "double Carray[] = {\r\n\t1.,0.,0.,\r\n\t0.,1.,0.,\r\n\t0.,1.,0.,\r\n\t0.,1.,0.\t};\r\n"},
        // Vertex 0 is two output vertices, one per colour.
        {OutputKind::IndexedVertexArray, true,
         "double Carray[] = {\r\n\t1.,0.,0.,\r\n\t0.,1.,0.,\r\n\t0.,1.,0.,\r\n\t0.,0.,1.,\r\n"
         "\t0.,1.,0.\t};\r\n"},
    };
    for (const Case& c : cases) {
        LayoutOptions options;
        options.vertexColors = true;
        options.splitVertices = c.split;
        const std::string text = code(colouredQuad(), c.kind, options);
        EXPECT_NE(text.find(c.array), std::string::npos) << text;
        EXPECT_NE(text.find("\tglEnableClientState(GL_COLOR_ARRAY);\r\n"
                            "\tglColorPointer( 3, GL_DOUBLE, 0, Carray);\r\n"),
                  std::string::npos);
        options.floatNumbers = true;
        EXPECT_NE(code(colouredQuad(), c.kind, options)
                      .find("\tglColorPointer( 3, GL_FLOAT, 0, Carray);\r\n"),
                  std::string::npos);
    }
}

// A unit that binds any client array, the colour array alone included (a mesh with colours but
// no vertex list), leaves the client state as it found it.
TEST(VertexColors, AUnitBindingOnlyColoursRestoresTheClientState) {
    Mesh coloursOnly = colouredQuad();
    coloursOnly.vertices.reset();
    for (const OutputKind kind : {OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
        SCOPED_TRACE(static_cast<int>(kind));
        LayoutOptions options;
        options.vertexColors = true;
        options.wrapName = "drawColours";
        const std::string text = code(coloursOnly, kind, options);
        ASSERT_NE(text.find("\tglEnableClientState(GL_COLOR_ARRAY);\r\n"), std::string::npos)
            << text;
        const std::size_t saved = text.find("\tglPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);");
        EXPECT_LT(saved, text.find("\tglEnableClientState(GL_COLOR_ARRAY);")) << text;
        EXPECT_EQ(occurrences(text, "\tglPopClientAttrib();"), 1U) << text;
    }
}

TEST(SceneUnit, IdentifiersAreMadeOfTheNamesWithoutClashes) {
    const std::vector<std::string> objects = {"Box 01", "Box_01", "",       "3ds",
                                              "_x_",    "mesh_1", "Box 01", "K\xC3\xB6rper"};
    EXPECT_EQ(objectIdentifiers(objects),
              (std::vector<std::string>{"Box_01", "Box_01_2", "object", "object_3ds", "x",
                                        "mesh_1_2", "Box_01_3", "K_rper"}));
}

// The functions are the unit's name and the identifier; a unit name ending in '_' makes no "__",
// and an identifier whose function would be a keyword is numbered on.
TEST(SceneUnit, FunctionNamesJoinTheUnitNameAndTheIdentifier) {
    EXPECT_EQ(objectFunctionName("draw", "Box_01"), "draw_Box_01");
    EXPECT_EQ(objectFunctionName("draw_", "Box_01"), "draw_Box_01");
    EXPECT_EQ(objectIdentifiers(std::vector<std::string>{"t", "t"}, "char8"),
              (std::vector<std::string>{"t_2", "t_3"}));
    EXPECT_EQ(objectIdentifiers(std::vector<std::string>{"t"}), (std::vector<std::string>{"t"}));
}

} // namespace
} // namespace tessarin::test
