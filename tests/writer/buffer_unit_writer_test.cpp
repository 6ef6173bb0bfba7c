// The units of the buffer targets: what each holds for a mesh, the index type's switch, and
// that every combination compiles alone under a careful user's warnings.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/writer_fixtures.h"
#include "writer/code_writer.h"
#include "writer/scene_unit.h"
#include "writer/unit_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// The default name is where the drawIt in the expected identifiers comes from; the scene tests
// pass their own.
LayoutOptions optionsFor(Target target, std::string name = "drawIt") {
    LayoutOptions options;
    options.wrapName = std::move(name);
    options.target = target;
    return options;
}

// The unit as one string, with its CR LF line ends. The sink is finished before the text is handed
// back, and the null pointer stands where a header's sink would go, as the legacy test passes one.
std::string unitOf(const Mesh& mesh, OutputKind kind, const LayoutOptions& options) {
    std::string text;
    SourceSink sink(text);
    writeLayout(mesh, kind, options, sink, nullptr);
    sink.finish();
    return text;
}

// All three corners point at the one colour vertex. The counts are set by hand beside the lists
// and have to agree with them.
Mesh coloredMesh() {
    Mesh mesh = oneFaceMesh();
    mesh.numColorVertices = 1;
    mesh.numColorFaces = 1;
    mesh.colorVertices = {{1, 0.5F, 0}};
    mesh.colorFaces = {{0, 0, 0}};
    return mesh;
}

// Only the count is set to zero; whatever else oneFaceMesh filled in stays, so the mesh is empty
// by its count alone.
Mesh emptyMesh() {
    Mesh mesh = oneFaceMesh();
    mesh.numFaces = 0;
    return mesh;
}

// Leaves the position as the only attribute, for the units that must bind and shade nothing else.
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
    // Both lists are optional members and have to be given a value before anything can be pushed
    // into them.
    mesh.vertices.emplace();
    mesh.faces.emplace();
    for (int i = 0; i < faces * 3; ++i) {
        // The x coordinate alone makes each vertex different, so indexing cannot merge any two.
        // All points lie on one line, which does not matter here, as only their number is of
        // interest. Whole numbers of this size are exact in a float.
        mesh.vertices->push_back({static_cast<float>(i), 0, 0});
    }
    for (int f = 0; f < faces; ++f) {
        // Face 2, for example, uses vertices 6, 7 and 8, and no vertex is used twice.
        mesh.faces->push_back({3 * f, 3 * f + 1, 3 * f + 2, 0});
    }
    return mesh;
}

// The mesh is held as the function that makes it, so the table stays small and each test builds
// its own mesh when it runs.
struct CompileCase {
    const char* name;
    Target target;
    OutputKind kind;
    Mesh (*mesh)();
};

// Adds nothing to the base: it gives the table below a suite whose parameter is a CompileCase.
class BufferUnitCompiles : public ::testing::TestWithParam<CompileCase> {};

// Writes the unit to a file of its own and hands it to the compiler, which only checks it: no
// object file is made and nothing is linked, so the OpenGL functions need declarations but no
// library.
TEST_P(BufferUnitCompiles, AloneUnderTheUsersWarnings) {
    const CompileCase& c = GetParam();
    const TempDir dir;
    const std::filesystem::path file = dir / "unit.cpp";
    writeFile(file, unitOf(c.mesh(), c.kind, optionsFor(c.target)));
    // With -Werror a single warning makes the exit code nonzero. -pedantic matters most for the
    // empty meshes, since it rejects arrays of size zero. No include option is passed, so the
    // headers a unit names must be on the compiler's own search path.
    const ProcessResult result = runProgram(
        TESSARIN_CXX,
        {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-pedantic", "-fsyntax-only", file.string()},
        "");
    // Only the start of the compiler's messages is shown; one mistake in generated code can lead
    // to a great many.
    EXPECT_EQ(result.exitCode, 0) << result.standardError.substr(0, 4000);
}

constexpr OutputKind kPerCorner = OutputKind::VertexArray;
constexpr OutputKind kIndexed = OutputKind::IndexedVertexArray;

// Each target appears with both kinds, with a coloured mesh and with an empty one, though not with
// every pairing of these. A new row needs a name not yet used.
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
        // The name becomes part of the test's name, so it may hold only letters, digits and
        // underscores.
        return std::string(param.param.name);
    });

// An exact search, with case and line ends counting: a part that spans lines of unitOf's text must
// spell out the CR LF.
bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BufferUnit, IndicesAreShortUpTo65536VerticesAndIntAbove) {
    // 21846 faces of distinct corners: 65538 vertices; one face less: 65535.
    const Mesh below = distinctCorners(21845);
    // Its highest index is 65537, beyond the 65535 that 16 bits can hold; the mesh one face
    // smaller ends at 65534. The count grows by three a face, so no mesh made this way has exactly
    // 65536 vertices.
    const Mesh above = distinctCorners(21846);
    const std::string glBelow = unitOf(below, kIndexed, optionsFor(Target::Gl33));
    const std::string glAbove = unitOf(above, kIndexed, optionsFor(Target::Gl33));
    // The array's element type and the type named in the draw call are checked as a pair: if only
    // one of them changed, OpenGL would read the indices at the wrong width.
    EXPECT_TRUE(holds(glBelow, "const GLushort drawIt_indices[]"));
    EXPECT_TRUE(holds(glBelow, "GL_UNSIGNED_SHORT, nullptr"));
    EXPECT_TRUE(holds(glAbove, "const GLuint drawIt_indices[]"));
    EXPECT_TRUE(holds(glAbove, "GL_UNSIGNED_INT, nullptr"));
    // The data target has no draw call, so the switch shows in its index_type alone.
    EXPECT_TRUE(holds(unitOf(below, kIndexed, optionsFor(Target::Data)),
                      "using index_type = std::uint16_t;"));
    EXPECT_TRUE(holds(unitOf(above, kIndexed, optionsFor(Target::Data)),
                      "using index_type = std::uint32_t;"));
}

// The attributes a mesh has are bound, and the shader pair reads exactly those.
TEST(BufferUnit, BindsAndShadesTheAttributesTheMeshHas) {
    // Each flag says whether the unit must hold the traces of that attribute.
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
        // Every mesh here has positions, so this one is expected without a flag.
        EXPECT_TRUE(holds(unit, "glVertexAttribPointer(0, 3,"));
        // Comparing with the flag checks both ways: the binding must be there when the mesh has
        // normals and absent when it has none. The lines below do the same for the other
        // attributes.
        EXPECT_EQ(holds(unit, "glVertexAttribPointer(1, 3,"), row.normals);
        EXPECT_EQ(holds(unit, "glVertexAttribPointer(2, 2,"), row.texture);
        // A colour is bound with four components, although coloredMesh gives only three values.
        EXPECT_EQ(holds(unit, "glVertexAttribPointer(3, 4,"), row.colors);
        // The uniforms follow the attributes: no light without normals, no texture without texture
        // coordinates.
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
        // In both OpenGL units a user's macro can name the header to include in place of the usual
        // one.
        EXPECT_TRUE(holds(*unit, "#ifdef TESSARIN_GL_HEADER\r\n#include TESSARIN_GL_HEADER\r\n"));
    }
    // The search covers the whole text, comments included, so the letters GL may not appear
    // anywhere in a data unit.
    EXPECT_FALSE(holds(data, "GL"));
    EXPECT_TRUE(holds(data, "namespace drawIt {"));
}

// The numbers are the float literals of --float.
TEST(BufferUnit, WritesTheFloatLiteralsOfTheMesh) {
    const std::string unit = unitOf(oneFaceMesh(), kIndexed, optionsFor(Target::Data));
    // One whole vertex in a row: position 0, 0.5, -1, then normal 0, 1, 0, then texture
    // coordinates 0, 1. That makes eight numbers, already in the turned axes.
    EXPECT_TRUE(holds(unit, "\t0.f,0.5f,-1.f,0.f,1.f,0.f,0.f,1.f,\r\n"));
    EXPECT_TRUE(holds(unit, "\t0,1,2,\r\n"));
    // The maximum is taken for each axis by itself, after the turn: z gives 0 because the only
    // other value is -1.
    EXPECT_TRUE(holds(unit, "bounds_max[3] = {1.f, 0.5f, 0.f};"));
}

// The one test here that passes a second sink: the declaration goes to the header and the
// definition to the code, which includes the header under the name set in headerName.
TEST(BufferUnit, LegacyHeaderDeclaresTheFunctionTheUnitIncludes) {
    LayoutOptions options = optionsFor(Target::Legacy, "drawOld");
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
    // The semicolon tells a declaration from the definition checked next, so this finds only a
    // declaration repeated in the code.
    EXPECT_FALSE(holds(code, "void drawOld();"));
    EXPECT_TRUE(holds(code, "void drawOld()\r\n{"));
}

// A scene unit of objects with these names and meshes.
struct NamedMesh {
    std::string_view name;
    // Only a reference, like the view above it: the mesh and the name must outlive the object.
    const Mesh& mesh;
};

// Builds a unit through writeCode from several objects, where unitOf writes a single mesh through
// writeLayout. The objects keep the order of meshes.
std::string sceneUnitOf(Target target, std::span<const NamedMesh> meshes) {
    std::string text;
    SourceSink sink(text);
    std::vector<DrawnObject> objects;
    for (const NamedMesh& named : meshes) {
        objects.push_back({named.name, named.mesh, true, nullptr});
    }
    writeCode(objects, CodeForm{kIndexed, optionsFor(target, "drawAll"), true}, std::nullopt, sink,
              nullptr);
    sink.finish();
    // The carriage returns are taken out after the sink is finished, so the scene tests can write
    // their expected lines with a plain line feed, unlike the tests that use unitOf.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Counts matches that do not overlap, since each search starts after the last match: "aa" is found
// once in "aaa". The part must not be empty, or the search would never move on.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Each object its own functions and buffers; the scene's pair calls them in order, once each.
TEST(SceneBufferUnit, HoldsOneDrawFunctionPerObject) {
    const Mesh colored = coloredMesh();
    const Mesh plain = positionsOnly();
    // The first and third objects share one mesh, yet each must still get its own functions and
    // buffers.
    const NamedMesh meshes[] = {{"first", colored}, {"second", plain}, {"third", colored}};
    for (const Target target : {Target::Gl33, Target::Gles3}) {
        const std::string unit = sceneUnitOf(target, meshes);
        for (const std::string object : {"first", "second", "third"}) {
            const std::string name = "drawAll_" + object;
            // The line feed in front and the brace behind limit the match to a definition at the
            // start of a line; calls and declarations are not counted.
            EXPECT_EQ(countOf(unit, "\nvoid " + name + "()\n{\n"), 1U) << name;
            EXPECT_EQ(countOf(unit, "\nvoid " + name + "_release()\n{\n"), 1U) << name;
            EXPECT_EQ(countOf(unit, "glGenVertexArrays(1, &" + name + "_vertex_array);"), 1U);
        }
        // Two, for the two coloured objects: the one with positions only binds no colour.
        EXPECT_EQ(countOf(unit, "glVertexAttribPointer(3, 4, GL_FLOAT"), 2U);
        // The whole body is matched, so an extra call, a missing one or another order would fail.
        EXPECT_TRUE(holds(unit, "\nvoid drawAll()\n{\n\tdrawAll_first();\n\tdrawAll_second();\n"
                                "\tdrawAll_third();\n}\n"));
        EXPECT_TRUE(holds(unit, "\nvoid drawAll_release()\n{\n\tdrawAll_first_release();\n"
                                "\tdrawAll_second_release();\n\tdrawAll_third_release();\n}\n"));
        EXPECT_EQ(countOf(unit, "\nvoid drawAll();\n"), 1U);
    }
    const std::string data = sceneUnitOf(Target::Data, meshes);
    // In the data target the scene is one namespace, and each object has its own namespace inside
    // it in place of functions.
    EXPECT_EQ(countOf(data, "namespace drawAll {\n"), 1U);
    EXPECT_EQ(countOf(data, "namespace object_first {\n"), 1U);
    EXPECT_EQ(countOf(data, "namespace object_second {\n"), 1U);
    // A keyword, std or a macro's name cannot name a namespace: every object's starts the same.
    const NamedMesh keyword[] = {{"int", colored}};
    EXPECT_EQ(countOf(sceneUnitOf(Target::Data, keyword), "namespace object_int {\n"), 1U);
    EXPECT_EQ(countOf(data, "inline constexpr bool has_colors = true;"), 2U);
    EXPECT_TRUE(holds(data,
                      "object_count = 3;\ninline constexpr const char* object_names[] = "
                      "{\n\t\"object_first\",\n\t\"object_second\",\n\t\"object_third\",\n};\n"));
}

TEST(SceneBufferUnit, CompilesAloneUnderTheUsersWarnings) {
    const Mesh colored = coloredMesh();
    const Mesh empty = emptyMesh();
    const NamedMesh meshes[] = {{"a", colored}, {"b", empty}};
    for (const Target target : {Target::Gl33, Target::Gles3, Target::Data}) {
        // A new folder for each target, removed before the next one starts.
        const TempDir dir;
        const std::filesystem::path file = dir / "unit.cpp";
        writeFile(file, sceneUnitOf(target, meshes));
        const ProcessResult result = runProgram(TESSARIN_CXX,
                                                {"-std=c++17", "-Wall", "-Wextra", "-Werror",
                                                 "-pedantic", "-fsyntax-only", file.string()},
                                                "");
        EXPECT_EQ(result.exitCode, 0) << result.standardError.substr(0, 4000);
    }
}

// The function names of objects with these names in a scene unit of the target.
std::vector<std::string> functionsOf(Target target, const std::vector<std::string>& names) {
    // One mesh serves all the objects, as the tests here vary only the names and the target.
    const Mesh mesh = oneFaceMesh();
    std::vector<DrawnObject> objects;
    objects.reserve(names.size());
    for (const std::string& name : names) {
        // The objects are built from the caller's strings and the local mesh, both of which live
        // until the names have been worked out.
        objects.push_back({name, mesh, true, nullptr});
    }
    return objectFunctionNames(objects, CodeForm{kIndexed, optionsFor(target, "d"), true});
}

// An object whose function, or a name made of it, another name of the unit takes is numbered,
// alike in every target, so that its identifier is the same in each.
TEST(SceneBufferUnit, ObjectNamesAvoidTheNamesTheUnitMakes) {
    // With the unit named d, "release" would become d_release, the scene's own release function,
    // so it gets _2. "a" is free and stays d_a. "a_release" and "a_vertices" would then collide
    // with names made from d_a, and are numbered as well.
    const std::vector<std::string> objects = {"release", "a", "a_release", "a_vertices", "count"};
    for (const Target target : {Target::Legacy, Target::Gl33, Target::Gles3, Target::Data}) {
        EXPECT_EQ(functionsOf(target, objects),
                  (std::vector<std::string>{"d_release_2", "d_a", "d_a_release_2", "d_a_vertices_2",
                                            "d_count_2"}));
    }
}

} // namespace
} // namespace tessarin::test
