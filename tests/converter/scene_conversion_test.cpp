// The scene conversion: each object read by the classic rules over the text before the first
// object and its own block, whatever else the file holds; the choice of objects; the scene's
// records beside the meshes.
#include "converter/pipeline.h"
#include "converter/selection_reader.h"
#include "reader/scene_reader.h"
#include "tests/support/same_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

std::string classicCode(const std::string& text, const Plan& plan) {
    std::string code;
    TextSource source(text);
    SourceSink sink(code);
    runPipeline(source, plan, &sink, nullptr);
    return code;
}

RunResult sceneCode(const std::string& text, const std::vector<std::string>& objects, Plan plan,
                    std::string& code) {
    TextSource source(text);
    SourceSink sink(code);
    plan.select = {SelectPlan::Mode::Objects, objects};
    return runPipeline(source, plan, &sink, nullptr);
}

// The classic fragments of every kind, plain and with number and texture options.
std::vector<Plan> everyPlan() {
    std::vector<Plan> plans;
    for (const OutputKind kind :
         {OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
        plans.push_back(dialoguePlan("scene.ase", kind));
        Plan variant = dialoguePlan("scene.ase", kind);
        variant.emit.writer.floatNumbers = true;
        variant.emit.writer.flipV = true;
        variant.emit.writer.splitVertices = kind == OutputKind::IndexedVertexArray;
        plans.push_back(variant);
    }
    return plans;
}

// Every object of the text, chosen by position, gives the classic code of the text before the
// first object followed by that object's block.
// The objects are those of the text as a file is read (to its first Ctrl-Z).
void expectEveryObjectClassic(const std::string& text, const std::string& label) {
    TextSource whole(text);
    const std::string delivered = readSceneText(whole).text;
    const SceneReader scene(delivered);
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        std::string alone(delivered.substr(0, scene.span(0).begin));
        alone += scene.block(i);
        for (const Plan& plan : everyPlan()) {
            std::string code;
            std::string position(1, '#');
            position += std::to_string(i + 1);
            const RunResult result = sceneCode(text, {position}, plan, code);
            ASSERT_TRUE(result.choiceProblem.empty()) << result.choiceProblem;
            EXPECT_TRUE(sameText(code, classicCode(alone, plan)))
                << label << " object " << i + 1 << " kind " << static_cast<int>(plan.emit.kind);
        }
    }
}

TEST(SceneConversion, EveryExampleObjectIsItsClassicConversion) {
    for (const fs::directory_entry& entry : fs::directory_iterator(TESSARIN_EXAMPLES)) {
        if (entry.path().extension() == ".ase") {
            expectEveryObjectClassic(readFile(entry.path()), entry.path().filename().string());
        }
    }
}

// The material's quoted name holds an opening brace, so a scan that counted braces inside quotes
// would lose its balance before reaching the first object.
const std::string kHeader = "*3DSMAX_ASCIIEXPORT 200\n*MATERIAL_LIST {\n"
                            "\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n"
                            "\t\t*MATERIAL_NAME \"Red { brace\"\n"
                            "\t\t*MATERIAL_DIFFUSE 1.0 0.0 0.0\n\t}\n}\n";

// A triangle object whose vertex i is shifted by offset, so every object's code differs.
std::string triangleObject(const std::string& name, int offset) {
    std::ostringstream text;
    text << "*GEOMOBJECT {\n\t*NODE_NAME \"" << name << "\"\n\t*MESH {\n"
         << "\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n\t\t*MESH_VERTEX_LIST {\n";
    for (int v = 0; v < 3; ++v) {
        // For example, vertex 1 with offset 2 is written as "*MESH_VERTEX 1 3.5 2 1".
        text << "\t\t\t*MESH_VERTEX " << v << " " << v + offset << ".5 " << offset << " 1\n";
    }
    text << "\t\t}\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 "
            "*MESH_SMOOTHING 1 *MESH_MTLID 0\n\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n";
    return text.str();
}

// Part i is shifted by i, so reading the wrong block gives different code and cannot pass
// unnoticed.
std::string generatedScene(int objects) {
    std::string text = kHeader;
    for (int i = 0; i < objects; ++i) {
        text += triangleObject("Part " + std::to_string(i), i);
    }
    return text;
}

TEST(SceneConversion, GeneratedSceneObjectsAreTheirClassicConversions) {
    expectEveryObjectClassic(generatedScene(5), "generated");
}

// Texts that make the scan and the prefix's reading work hard; each one's objects still read
// exactly as their classic texts.
TEST(SceneConversion, HostileScenesKeepTheClassicReading) {
    // Two well-formed objects that follow each damaged or unusual beginning, to show that the scan
    // finds its way again after it.
    const std::string two = triangleObject("A", 1) + triangleObject("B", 2);
    struct Case {
        const char* label;
        std::string text;
    };
    // Two cases cut by length. substr(0, 300) ends inside the *MATERIAL_REF line, after the mesh's
    // braces but before the object's own closing one, so the next *GEOMOBJECT follows in the
    // middle of that line. substr(13) drops exactly "*GEOMOBJECT {", because the case supplies its
    // own opening with a brace in the quoted name. Changing triangleObject's layout can move both
    // cuts.
    const std::vector<Case> cases = {
        {"prefix holds a mesh", "*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n" + two},
        {"prefix ends inside a list",
         "*MESH_NUMVERTEX 2\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 1 2 3\n" + two},
        {"prefix count clamped", "*MESH_NUMFACES 99999\n" + two},
        {"prefix face line without smoothing",
         "*MESH_NUMFACES 1\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n" + two},
        {"closing brace missing", kHeader + triangleObject("A", 1).substr(0, 300) + two},
        {"brace in a quoted name", "*GEOMOBJECT {\n*NODE_NAME \"x}\"\n" + two.substr(13)},
        {"unclosed quote", "*COMMENT \"open {\n" + two},
        {"CR LF lines",
         [] {
             std::string crlf;
             // Every LF becomes CR LF, the header's included, so the prefix and the blocks change
             // alike.
             for (const char c : generatedScene(3)) {
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             }
             return crlf;
         }()},
        {"bare CR before the keyword", "*MESH_NUMFACES 1\r" + two},
        {"no text after the keyword", two + "*GEOMOBJECT"},
    };
    for (const Case& c : cases) {
        expectEveryObjectClassic(c.text, c.label);
    }
}

TEST(SceneConversion, PrefixWithoutSectionsIsReadOnce) {
    // The prefix here is the material list alone, which leaves no mesh data for the objects to
    // build on.
    EXPECT_TRUE(SceneReader(generatedScene(3)).reusesPrefix());
    // A count far beyond what the text can hold is cut down to a bound that depends on the text,
    // so the prefix by itself could give another value than the prefix joined with a block.
    EXPECT_FALSE(SceneReader("*MESH_NUMFACES 9999999\n" + generatedScene(2)).reusesPrefix());
    // An opened vertex list with no count before it does not prevent the reuse, while the next
    // case, with a count and a vertex already read, does.
    EXPECT_TRUE(SceneReader("*MESH_VERTEX_LIST {\n" + generatedScene(2)).reusesPrefix());
    EXPECT_FALSE(SceneReader("*MESH_NUMVERTEX 2\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 1 2 3\n" +
                             triangleObject("A", 1))
                     .reusesPrefix());
}

// A count's bound is exact only for a text the source takes in one block or one without CR (a
// CR LF pair in a block not yet taken counts two bytes), so a prefix beyond one block that holds
// CR LF pairs is not read on its own: every object is then read from the joined text, and each
// is still the classic code of its text. The same prefix with LF alone is read once.
TEST(SceneConversion, PrefixBeyondOneBlockWithCrLfIsReadWithEachObject) {
    std::string padding;
    // Goes on until the padding alone is longer than one block, so the prefix exceeds it whatever
    // the header's length.
    while (padding.size() <= TextSource::kDefaultChunkSize) {
        padding += "*COMMENT \"a prefix longer than one block of the text source\"\n";
    }
    // generatedScene starts with the header, which is cut off here so that the padding can stand
    // between the header and the first object.
    const std::string lf = kHeader + padding + generatedScene(2).substr(kHeader.size());
    std::string crlf;
    for (const char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_TRUE(SceneReader(lf).reusesPrefix());
    EXPECT_FALSE(SceneReader(crlf).reusesPrefix());
    // Both texts are compared with the classic code, so the prefix read once and the text joined
    // for each object are held to the same result.
    expectEveryObjectClassic(lf, "long LF prefix");
    expectEveryObjectClassic(crlf, "long CR LF prefix");
}

TEST(SceneConversion, ObjectsAreFoundByTheirBlocks) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
        std::vector<bool> closed;
    };
    const std::vector<Case> cases = {
        {generatedScene(2), {"Part 0", "Part 1"}, {true, true}},
        {"*GEOMOBJECT { *NODE_NAME \"a\" { }\n*GEOMOBJECT { *NODE_NAME b }",
         {"a", "b"},
         {false, true}},
        {"*HELPEROBJECT { *NODE_NAME \"h\" }\n*GEOMOBJECT {\n*NODE_NAME \"g\"\n*COMMENT \"}\"\n}",
         {"g"},
         {true}},
        {"*GEOMOBJECT { *NODE_NAME \"open\"\n*LIGHTOBJECT { }", {"open"}, {false}},
        {"*GEOMOBJECT { *NODE_NAME \"no end quote\n}", {"no end quote"}, {true}},
        // A quote right after a mesh list's keyword prefix starts a quoted part as anywhere.
        {"*GEOMOBJECT {\n*MESH_\"x } y\"\n*NODE_NAME \"late\"\n}", {"late"}, {true}},
        {"no objects at all", {}, {}},
    };
    for (const Case& c : cases) {
        const SceneReader scene(c.text);
        ASSERT_EQ(scene.objectCount(), c.names.size()) << c.text;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(scene.name(i), c.names[i]) << c.text;
            EXPECT_EQ(scene.span(i).closed, c.closed[i]) << c.text;
        }
    }
}

TEST(SceneConversion, ChoiceProblemsListTheObjects) {
    const std::string text =
        triangleObject("A", 1) + triangleObject("B", 2) + triangleObject("B", 3);
    struct Case {
        std::vector<std::string> wanted;
        std::string problem; // empty: chosen
    };
    const std::vector<Case> cases = {
        {{"A"}, ""},
        {{"#3", "A"}, ""},
        {{"C"}, "no object named 'C' (objects: #1 'A', #2 'B', #3 'B')"},
        {{"B"}, "2 objects are named 'B'; choose one with '#N' (objects: #1 'A', #2 'B', #3 'B')"},
        {{"#4"}, "no object #4 among 3 (objects: #1 'A', #2 'B', #3 'B')"},
        {{"#0"}, "no object #0 among 3 (objects: #1 'A', #2 'B', #3 'B')"},
    };
    const SceneReader scene(text);
    for (const Case& c : cases) {
        const ChosenObjects chosen =
            chooseObjects(scene, SelectPlan{SelectPlan::Mode::Objects, c.wanted});
        EXPECT_EQ(chosen.problem, c.problem);
        EXPECT_EQ(chosen.indices.empty(), !c.problem.empty());
    }
    std::string code;
    const RunResult result =
        sceneCode(text, {"B"}, dialoguePlan("scene.ase", OutputKind::VertexArray), code);
    EXPECT_EQ(result.outcome, Outcome::SeveralNamed);
    EXPECT_FALSE(result.choiceProblem.empty());
    EXPECT_TRUE(code.empty()) << code.size() << " bytes written";
}

TEST(SceneConversion, RecordsBesideTheMesh) {
    const std::string text =
        kHeader + "*GEOMOBJECT {\n*NODE_NAME \"Coloured\"\n*NODE_TM {\n*TM_ROW0 0 1 0\n"
                  "*TM_ROW1 -1 0 0\n*TM_ROW2 0 0 2\n*TM_ROW3 5 6 7\n}\n*MESH {\n"
                  "*MESH_NUMVERTEX 3\n*MESH_NUMFACES 2\n"
                  "*MESH_FACE_LIST {\n"
                  "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 4\n"
                  "*MESH_FACE 1: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING *MESH_MTLID 7\n"
                  "}\n*MESH_NUMCVERTEX 2\n*MESH_CVERTLIST {\n*MESH_VERTCOL 0 1 0.5 0\n"
                  "*MESH_VERTCOL 1 0 0 1\n*MESH_VERTCOL 5 1 1 1\n}\n*MESH_NUMCFACES 2\n"
                  "*MESH_CFACELIST {\n*MESH_CFACE 1 0 1 0\n}\n}\n*MATERIAL_REF 0\n"
                  "*WIREFRAME_COLOR 0.25 0.5 0.75\n*WIREFRAME_COLOR 1 1 1\n}\n";
    const SceneReader scene(text);
    ASSERT_EQ(scene.objectCount(), 1U);
    const SceneObject object = scene.read(0);
    // The first wireframe colour, by the scan's words and word by word alike.
    ASSERT_TRUE(object.wireframeColor.has_value());
    EXPECT_EQ(object.wireframeColor->x, 0.25F);
    EXPECT_EQ(object.wireframeColor->z, 0.75F);
    SceneObject again;
    readObjectRecords(scene.block(0), again);
    ASSERT_TRUE(again.wireframeColor.has_value());
    EXPECT_EQ(again.wireframeColor->y, 0.5F);
    EXPECT_EQ(object.name, "Coloured");
    EXPECT_EQ(object.materialRef, 0);
    ASSERT_TRUE(object.transform.has_value());
    EXPECT_EQ(object.transform->rows[1].x, -1.0F);
    EXPECT_EQ(object.transform->rows[3].z, 7.0F);
    ASSERT_TRUE(object.mesh.hasColors());
    EXPECT_EQ(object.mesh.colorVertices->size(), 2U);
    EXPECT_EQ((*object.mesh.colorVertices)[0].y, 0.5F);
    EXPECT_EQ((*object.mesh.colorFaces)[1].b, 1);
    EXPECT_EQ((*object.mesh.colorFaces)[0].b, 0);
    ASSERT_TRUE(object.mesh.faceMaterials.has_value());
    EXPECT_EQ(*object.mesh.faceMaterials, (std::vector<std::int32_t>{4, 7}));

    const std::vector<Material> materials = readMaterials(text);
    ASSERT_EQ(materials.size(), 1U);
    EXPECT_EQ(materials[0].name, "Red { brace");
    EXPECT_EQ(materials[0].diffuse.x, 1.0F);
}

// An object of four faces with material ids 3, 1, 4, 1 and a node transform, followed by another
// object.
std::string idsScene() {
    std::string text = kHeader + "*GEOMOBJECT {\n*NODE_NAME \"Ids\"\n*NODE_TM {\n"
                                 "*TM_ROW0 1 0 0\n}\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 4\n"
                                 "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n"
                                 "*MESH_VERTEX 2 0 1 0\n}\n*MESH_FACE_LIST {\n";
    for (const int id : {3, 1, 4, 1}) {
        text += "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID " +
                std::to_string(id) + "\n";
    }
    return text + "}\n}\n*MATERIAL_REF 0\n}\n" + triangleObject("Next", 2);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The face material ids are every "*MESH_MTLID" of the block, in order: read from the face list
// where its lines are read in slices, they are those a reading of the block word by word gives,
// wherever else ids, quotes and braces stand.
TEST(SceneConversion, FaceMaterialIdsAreThoseOfTheBlockWordByWord) {
    const std::string scene = idsScene();
    const std::string line2 = "CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 1\n*MESH_FACE 0: A: 0 B: 1 C: "
                              "2 AB: 1";
    const std::string listEnd = "}\n}\n*MATERIAL_REF 0";
    struct Case {
        const char* label;
        std::string text;
    };
    std::string crlf;
    for (const char c : scene) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // Without the first face's id, so that the id after the face list is one of the faces'.
    const std::string unclosed = replaced(replaced(scene, listEnd + "\n}\n", "}\n*MESH_MTLID 5\n"),
                                          "*MESH_MTLID 3", "*MESH_MTLIX 3");
    const std::vector<Case> cases = {
        {"plain", scene},
        {"CR LF lines", crlf},
        {"id before the list",
         replaced(scene, "*MESH_FACE_LIST", "*MESH_MTLID 9\n*MESH_FACE_LIST")},
        {"id after the list", replaced(scene, listEnd, "*MESH_MTLID 8\n" + listEnd)},
        {"two ids on a line",
         replaced(scene, "AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 4",
                  "*MESH_MTLID 7 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 4")},
        {"id word as the value", replaced(scene, "*MESH_MTLID 4", "*MESH_MTLID *MESH_MTLID")},
        // The quote runs to the line's end and takes the line's id with it; the id after the
        // list makes up the count.
        {"quote in a line",
         replaced(replaced(scene, "AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 4",
                           "AB: \"1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 4"),
                  listEnd, "*MESH_MTLID 8\n" + listEnd)},
        // A brace inside the list splits its ids between two stretches; ids after the list make
        // up the count of the second.
        {"brace in a line",
         replaced(replaced(scene, line2, line2.substr(0, line2.size() - 5) + "{ 1"), listEnd,
                  "*MESH_MTLID 8\n*MESH_MTLID 6\n" + listEnd)},
        {"id inside the node's block", replaced(scene, "*TM_ROW0", "*MESH_MTLID 6\n*TM_ROW0")},
        // The node's block takes every word up to the object's closing brace, ids too.
        {"node's block left open", replaced(scene, "*TM_ROW0 1 0 0\n}\n", "*TM_ROW0 1 0 0\n")},
        {"value on the next line", replaced(scene, listEnd, "*MESH_MTLID\n5\n" + listEnd)},
        {"block left open before the next", unclosed},
        {"block left open to the end",
         unclosed.substr(0, unclosed.find("*GEOMOBJECT {\n*NODE_NAME \"Next"))},
        {"second face list", replaced(scene, "*MATERIAL_REF 0",
                                      "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 "
                                      "CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 2\n}\n*MATERIAL_REF 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SceneReader reader(c.text);
        ASSERT_GE(reader.objectCount(), 1U);
        for (std::size_t i = 0; i < reader.objectCount(); ++i) {
            SceneObject expected;
            expected.mesh.faces = reader.read(i).mesh.faces;
            readObjectRecords(reader.block(i), expected);
            for (const ListJobs& jobs : {ListJobs{}, ListJobs{2, 7, 1}, ListJobs{3, 4096, 1}}) {
                const SceneObject object = reader.read(i, jobs);
                EXPECT_EQ(object.mesh.faceMaterials, expected.mesh.faceMaterials)
                    << "object " << i + 1 << ", " << jobs.threads << " threads";
            }
        }
    }
}

TEST(SceneConversion, MaterialsWithSubMaterialsAndBitmap) {
    const std::string text =
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 2\n*MATERIAL 1 {\n*MATERIAL_NAME \"Multi\"\n"
        "*NUMSUBMTLS 2\n*SUBMATERIAL 0 {\n*MATERIAL_NAME \"Green\"\n*MATERIAL_DIFFUSE 0 1 0\n"
        "*MATERIAL_TRANSPARENCY 0.25\n}\n*SUBMATERIAL 1 {\n*MATERIAL_NAME \"Wood\"\n"
        "*MAP_DIFFUSE {\n*MAP_NAME \"Map #1\"\n*BITMAP \"C:\\maps\\wood.bmp\"\n"
        "*UVW_U_OFFSET 0.5\n*UVW_V_OFFSET 0.25\n*UVW_U_TILING 2\n*UVW_V_TILING 3\n"
        "*UVW_ANGLE 0.1\n}\n*MATERIAL_SHINE 0.3\n}\n}\n*MATERIAL 0 {\n*MATERIAL_NAME \"Plain\"\n"
        "*MATERIAL_AMBIENT 0.1 0.2 0.3\n*MATERIAL_SPECULAR 0.9 0.9 0.9\n"
        "*MATERIAL_SHINESTRENGTH 0.7\n}\n}\n";
    const std::vector<Material> materials = readMaterials(text);
    ASSERT_EQ(materials.size(), 2U);
    // Materials are placed by their number, not by their order in the file: *MATERIAL 1 is written
    // first here and still ends up second.
    EXPECT_EQ(materials[0].name, "Plain");
    EXPECT_EQ(materials[0].ambient.z, 0.3F);
    EXPECT_EQ(materials[0].shineStrength, 0.7F);
    ASSERT_EQ(materials[1].subMaterials.size(), 2U);
    const Material& green = materials[1].subMaterials[0];
    EXPECT_EQ(green.name, "Green");
    EXPECT_EQ(green.transparency, 0.25F);
    const Material& wood = materials[1].subMaterials[1];
    ASSERT_TRUE(wood.diffuseMap.has_value());
    // The file's text has single backslashes, doubled here just for the C++ literal. They are kept
    // as they are and not read as escapes.
    EXPECT_EQ(wood.diffuseMap->bitmap, "C:\\maps\\wood.bmp");
    EXPECT_EQ(wood.diffuseMap->uOffset, 0.5F);
    // Offsets and tilings all have different values, so mixing up U and V, or offset and tiling,
    // would show.
    EXPECT_EQ(wood.diffuseMap->vTiling, 3.0F);
    EXPECT_EQ(wood.diffuseMap->angle, 0.1F);
    // The shine stands after the nested map's closing brace, so this also checks that reading
    // returns to sub-material 1 once the map ends.
    EXPECT_EQ(wood.shine, 0.3F);
}

// A triangle whose winding faces +z in the file, with its normals written in the space of a node
// turned 180 degrees about x (so they read (0, 0, -1)); rows gives the node's rows 0 to 2.
std::string turnedNodeObject(const std::string& rows) {
    // Corners (0,0,0), (1,0,0) and (0,1,0) in that order give a winding normal of (0,0,1),
    // opposite to all the normals written below. Row 3 is zero, so the node only turns or scales.
    return "*GEOMOBJECT {\n*NODE_NAME \"Turned\"\n*NODE_TM {\n" + rows +
           "*TM_ROW3 0 0 0\n}\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n"
           "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n"
           "*MESH_VERTEX 2 0 1 0\n}\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 "
           "CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n}\n*MESH_NORMALS {\n"
           "*MESH_FACENORMAL 0 0 0 -1\n*MESH_VERTEXNORMAL 0 0 0 -1\n"
           "*MESH_VERTEXNORMAL 1 0 0 -1\n*MESH_VERTEXNORMAL 2 0 0 -1\n}\n}\n}\n";
}

TEST(SceneConversion, WorldNormalsTurnByTheNodeRotation) {
    struct Case {
        const char* label;
        std::string rows;
        bool suggested;   // the warning's condition, before turning
        Vec3f faceNormal; // after --world-normals, Y-up
    };
    // For the rotation the file's normal (0,0,-1) times the rows is minus row 2, that is (0,0,1),
    // which is (0,1,0) with Y up. With the scale, the inverse transpose gives (0,0,0.25), and unit
    // length brings it to the same result. In the singular case rows 0 and 1 are equal, so the
    // determinant is 0.
    const std::vector<Case> cases = {
        {"rotation", "*TM_ROW0 1 0 0\n*TM_ROW1 0 -1 0\n*TM_ROW2 0 0 -1\n", true, {0, 1, 0}},
        // Scale in the rows: the inverse transpose, made unit length, turns the normal alike.
        {"rotation and scale",
         "*TM_ROW0 2 0 0\n*TM_ROW1 0 -2 0\n*TM_ROW2 0 0 -4\n",
         true,
         {0, 1, 0}},
        // No turn: the normals stay against the winding, and nothing suggests turning.
        {"identity", "*TM_ROW0 1 0 0\n*TM_ROW1 0 1 0\n*TM_ROW2 0 0 1\n", false, {0, -1, 0}},
        // No inverse: the normals are left alone.
        {"singular", "*TM_ROW0 1 0 0\n*TM_ROW1 1 0 0\n*TM_ROW2 0 0 1\n", false, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const std::string text = turnedNodeObject(c.rows);
        const SceneReader scene(text);
        SceneObject object = scene.read(0);
        ASSERT_TRUE(object.transform.has_value()) << c.label;
        // Has to be asked before the turning below, which changes the mesh's normals in place.
        EXPECT_EQ(normalAgreement(object.mesh, *object.transform).suggestsTurning(), c.suggested)
            << c.label;
        // A copy, not a reference, so that it still holds the value from before the turn when it
        // is checked at the end.
        const Vec3f before = (*object.mesh.cornerNormals)[0].b;
        turnNormalsToWorld(object.mesh, *object.transform);
        const Vec3f face = (*object.mesh.faceNormals)[0];
        // Exact comparison works here because the expected parts are 0, 1 or -1, and a result of
        // -0.0 still equals 0.0.
        EXPECT_EQ(face.x, c.faceNormal.x) << c.label;
        EXPECT_EQ(face.y, c.faceNormal.y) << c.label;
        EXPECT_EQ(face.z, c.faceNormal.z) << c.label;
        const Vec3f corner = (*object.mesh.cornerNormals)[0].b;
        EXPECT_EQ(corner.y, c.faceNormal.y) << c.label;
        // Positions never move.
        EXPECT_EQ((*object.mesh.vertices)[2].z, -1.0F) << c.label;
        // The file's (0,0,-1) reads as (0,-1,0) once Y is up, which shows that the change of axes
        // happens on reading and the node's turn separately.
        EXPECT_EQ(before.y, -1.0F) << c.label;
    }
}

} // namespace
} // namespace tessarin::test
