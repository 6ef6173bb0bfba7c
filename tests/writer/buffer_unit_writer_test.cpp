// The units of the buffer targets: what each holds for a mesh, the index type's switch, and
// that every combination compiles alone under a careful user's warnings.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/writer_fixtures.h"
#include "writer/buffer_unit_writer.h"
#include "writer/layout_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

WriterOptions optionsFor(Target target, std::string name = "drawIt") {
    WriterOptions options;
    options.wrapName = std::move(name);
    options.target = target;
    return options;
}

std::string unitOf(const Mesh& mesh, OutputKind kind, const WriterOptions& options) {
    std::string text;
    SourceSink sink(text);
    writeLayout(mesh, kind, options, sink, nullptr);
    sink.finish();
    return text;
}

Mesh coloredMesh() {
    Mesh mesh = oneFaceMesh();
    mesh.numColorVertices = 1;
    mesh.numColorFaces = 1;
    mesh.colorVertices = {{1, 0.5F, 0}};
    mesh.colorFaces = {{0, 0, 0}};
    return mesh;
}

Mesh emptyMesh() {
    Mesh mesh = oneFaceMesh();
    mesh.numFaces = 0;
    return mesh;
}

Mesh positionsOnly() {
    Mesh mesh = oneFaceMesh();
    removeNormals(mesh);
    removeTexture(mesh);
    return mesh;
}

// A strip of faces whose corners are all distinct: three vertices a face.
Mesh distinctCorners(int faces) {
    Mesh mesh;
    mesh.numFaces = faces;
    mesh.numVertices = faces * 3;
    mesh.vertices.emplace();
    mesh.faces.emplace();
    for (int i = 0; i < faces * 3; ++i) {
        mesh.vertices->push_back({static_cast<float>(i), 0, 0});
    }
    for (int f = 0; f < faces; ++f) {
        mesh.faces->push_back({3 * f, 3 * f + 1, 3 * f + 2, 0});
    }
    return mesh;
}

struct CompileCase {
    const char* name;
    Target target;
    OutputKind kind;
    Mesh (*mesh)();
};

class BufferUnitCompiles : public ::testing::TestWithParam<CompileCase> {};

TEST_P(BufferUnitCompiles, AloneUnderTheUsersWarnings) {
    const CompileCase& c = GetParam();
    const TempDir dir;
    const std::filesystem::path file = dir / "unit.cpp";
    writeFile(file, unitOf(c.mesh(), c.kind, optionsFor(c.target)));
    const ProcessResult result = runProgram(
        TESSARIN_CXX,
        {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-pedantic", "-fsyntax-only", file.string()},
        "");
    EXPECT_EQ(result.exitCode, 0) << result.standardError.substr(0, 4000);
}

constexpr OutputKind kPerCorner = OutputKind::VertexArray;
constexpr OutputKind kIndexed = OutputKind::IndexedVertexArray;

INSTANTIATE_TEST_SUITE_P(
    Table, BufferUnitCompiles,
    ::testing::Values(CompileCase{"gl33_full", Target::Gl33, kIndexed, oneFaceMesh},
                      CompileCase{"gl33_colored", Target::Gl33, kPerCorner, coloredMesh},
                      CompileCase{"gl33_empty", Target::Gl33, kIndexed, emptyMesh},
                      CompileCase{"gl33_positions", Target::Gl33, kPerCorner, positionsOnly},
                      CompileCase{"gles3_colored", Target::Gles3, kIndexed, coloredMesh},
                      CompileCase{"gles3_empty", Target::Gles3, kPerCorner, emptyMesh},
                      CompileCase{"data_full", Target::Data, kIndexed, oneFaceMesh},
                      CompileCase{"data_colored", Target::Data, kPerCorner, coloredMesh},
                      CompileCase{"data_empty", Target::Data, kIndexed, emptyMesh}),
    [](const ::testing::TestParamInfo<CompileCase>& param) {
        return std::string(param.param.name);
    });

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BufferUnit, IndicesAreShortUpTo65536VerticesAndIntAbove) {
    // 21846 faces of distinct corners: 65538 vertices; one face less: 65535.
    const Mesh below = distinctCorners(21845);
    const Mesh above = distinctCorners(21846);
    const std::string glBelow = unitOf(below, kIndexed, optionsFor(Target::Gl33));
    const std::string glAbove = unitOf(above, kIndexed, optionsFor(Target::Gl33));
    EXPECT_TRUE(holds(glBelow, "const GLushort drawIt_indices[]"));
    EXPECT_TRUE(holds(glBelow, "GL_UNSIGNED_SHORT, nullptr"));
    EXPECT_TRUE(holds(glAbove, "const GLuint drawIt_indices[]"));
    EXPECT_TRUE(holds(glAbove, "GL_UNSIGNED_INT, nullptr"));
    EXPECT_TRUE(holds(unitOf(below, kIndexed, optionsFor(Target::Data)),
                      "using index_type = std::uint16_t;"));
    EXPECT_TRUE(holds(unitOf(above, kIndexed, optionsFor(Target::Data)),
                      "using index_type = std::uint32_t;"));
}

// The attributes a mesh has are bound, and the shader pair reads exactly those.
TEST(BufferUnit, BindsAndShadesTheAttributesTheMeshHas) {
    struct Row {
        Mesh (*mesh)();
        bool normals;
        bool texture;
        bool colors;
    };
    for (const Row& row :
         {Row{oneFaceMesh, true, true, false}, Row{positionsOnly, false, false, false},
          Row{coloredMesh, true, true, true}}) {
        const std::string unit = unitOf(row.mesh(), kPerCorner, optionsFor(Target::Gl33));
        EXPECT_TRUE(holds(unit, "glVertexAttribPointer(0, 3,"));
        EXPECT_EQ(holds(unit, "glVertexAttribPointer(1, 3,"), row.normals);
        EXPECT_EQ(holds(unit, "glVertexAttribPointer(2, 2,"), row.texture);
        EXPECT_EQ(holds(unit, "glVertexAttribPointer(3, 4,"), row.colors);
        EXPECT_EQ(holds(unit, "tessarin_light"), row.normals);
        EXPECT_EQ(holds(unit, "tessarin_texture"), row.texture);
        EXPECT_EQ(holds(unit, "layout(location = 3) in vec4 color;"), row.colors);
    }
}

TEST(BufferUnit, EachApiItsHeaderAndShaderVersion) {
    const std::string gl = unitOf(oneFaceMesh(), kIndexed, optionsFor(Target::Gl33));
    const std::string es = unitOf(oneFaceMesh(), kIndexed, optionsFor(Target::Gles3));
    const std::string data = unitOf(oneFaceMesh(), kIndexed, optionsFor(Target::Data));
    EXPECT_TRUE(holds(gl, "#include <GL/glcorearb.h>"));
    EXPECT_TRUE(holds(gl, "#version 330 core"));
    EXPECT_TRUE(holds(es, "#include <GLES3/gl3.h>"));
    EXPECT_TRUE(holds(es, "#version 300 es"));
    EXPECT_TRUE(holds(es, "precision mediump float;"));
    for (const std::string* unit : {&gl, &es}) {
        EXPECT_TRUE(holds(*unit, "#ifdef TESSARIN_GL_HEADER\r\n#include TESSARIN_GL_HEADER\r\n"));
    }
    EXPECT_FALSE(holds(data, "GL"));
    EXPECT_TRUE(holds(data, "namespace drawIt {"));
}

// The numbers are the float literals of --float.
TEST(BufferUnit, WritesTheFloatLiteralsOfTheMesh) {
    const std::string unit = unitOf(oneFaceMesh(), kIndexed, optionsFor(Target::Data));
    EXPECT_TRUE(holds(unit, "\t0.f,0.5f,-1.f,0.f,1.f,0.f,0.f,1.f,\r\n"));
    EXPECT_TRUE(holds(unit, "\t0,1,2,\r\n"));
    EXPECT_TRUE(holds(unit, "bounds_max[3] = {1.f, 0.5f, 0.f};"));
}

TEST(BufferUnit, LegacyHeaderDeclaresTheFunctionTheUnitIncludes) {
    WriterOptions options = optionsFor(Target::Legacy, "drawOld");
    options.headerName = "old.h";
    std::string code;
    std::string header;
    SourceSink codeSink(code);
    SourceSink headerSink(header);
    writeLayout(oneFaceMesh(), kIndexed, options, codeSink, &headerSink);
    codeSink.finish();
    headerSink.finish();
    EXPECT_TRUE(holds(header, "void drawOld();"));
    EXPECT_TRUE(holds(code, "#include \"old.h\""));
    EXPECT_FALSE(holds(code, "void drawOld();"));
    EXPECT_TRUE(holds(code, "void drawOld()\r\n{"));
}

} // namespace
} // namespace tessarin::test
