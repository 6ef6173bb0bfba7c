// Materials and texture placement from the command line, through the real binary, on the
// material scene (tests/support/material_scene.ase): --materials, --no-materials, --uv-transform,
// the units' constants read back by programs compiled against them, and the header of a legacy
// scene unit.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = TESSARIN_MATERIAL_SCENE;

std::vector<std::string> with(std::vector<std::string> arguments, const fs::path& input) {
    arguments.push_back(input.string());
    return arguments;
}

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

TEST(MaterialCommand, RefusedCombinationsMakeNoFile) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--materials"}, "--materials and --no-materials apply to the objects"},
        {{"--no-materials", "--wrap", "f"}, "--materials and --no-materials apply to the objects"},
        {{"--uv-transform"}, "--uv-transform places the texture coordinates"},
        {{"--all", "--materials", "--no-materials"}, "contradict each other"},
        {{"--object", "Red Square", "--materials"}, "--materials with one --object needs --wrap"},
    };
    for (const Case& c : cases) {
        const TempDir folder;
        fs::copy_file(kScene, folder.path() / "scene.ase");
        const ProcessResult result =
            runProgram(TESSARIN_BINARY, with(c.arguments, "scene.ase"), "", folder.path());
        EXPECT_EQ(result.exitCode, 2) << c.error;
        EXPECT_NE(result.standardError.find(c.error), std::string::npos) << result.standardError;
        EXPECT_FALSE(fs::exists(folder.path() / "scene.cpp")) << c.error;
    }
}

// --no-materials writes the scene exactly as the objects chosen one by one (which carry no
// materials unless asked) are written; the default of --all draws each group in its colour.
TEST(MaterialCommand, NoMaterialsIsTheSceneWithoutThem) {
    const std::vector<std::string> everyObject = {
        "--object", "#1", "--object", "#2", "--object", "#3", "--object", "#4", "--object", "#5"};
    for (const std::vector<std::string>& form : {std::vector<std::string>{"-k", "1", "--wrap", "f"},
                                                 {"-k", "2"},
                                                 {"-k", "3", "--split", "--wrap", "f"},
                                                 {"-k", "3", "--target", "gl33", "--wrap", "f"},
                                                 {"-k", "2", "--target", "data", "--wrap", "f"}}) {
        std::string shown;
        for (const std::string& argument : form) {
            shown += argument + " ";
        }
        SCOPED_TRACE(shown);
        std::vector<std::string> all = form;
        all.insert(all.end(), {"-o", "-", "--all"});
        std::vector<std::string> without = all;
        without.emplace_back("--no-materials");
        std::vector<std::string> chosen = form;
        chosen.insert(chosen.end(), {"-o", "-"});
        chosen.insert(chosen.end(), everyObject.begin(), everyObject.end());
        const ProcessResult withMaterials = runProgram(TESSARIN_BINARY, with(all, kScene), "");
        const ProcessResult withoutMaterials =
            runProgram(TESSARIN_BINARY, with(without, kScene), "");
        const ProcessResult oneByOne = runProgram(TESSARIN_BINARY, with(chosen, kScene), "");
        ASSERT_EQ(withMaterials.exitCode, 0) << withMaterials.standardError;
        ASSERT_EQ(withoutMaterials.exitCode, 0) << withoutMaterials.standardError;
        EXPECT_TRUE(withoutMaterials.standardOutput == oneByOne.standardOutput);
        EXPECT_NE(withMaterials.standardOutput, withoutMaterials.standardOutput);
        // No material constants nor records; every object's table entry says none.
        EXPECT_EQ(withoutMaterials.standardOutput.find("material_record"), std::string::npos);
        EXPECT_EQ(withoutMaterials.standardOutput.find("has_material"), std::string::npos);
    }
}

// The colour calls of each kind: one per group of every object without vertex colours (the
// strip has two groups, the painted square none), before the group's faces or draw call.
TEST(MaterialCommand, EachGroupIsDrawnInItsColour) {
    for (const std::string kind : {"1", "2", "3"}) {
        SCOPED_TRACE(kind);
        const ProcessResult result = runProgram(
            TESSARIN_BINARY, with({"-k", kind, "--float", "--all", "-o", "-"}, kScene), "");
        ASSERT_EQ(result.exitCode, 0);
        const std::string& code = result.standardOutput;
        EXPECT_EQ(occurrences(code, "glColor4f("), 5U);
        const std::size_t green = code.find("\tglColor4f(0.1f,0.8f,0.1f,1.f);\r\n");
        const std::size_t blue = code.find("\tglColor4f(0.1f,0.1f,0.8f,0.75f);\r\n");
        ASSERT_NE(green, std::string::npos);
        ASSERT_NE(blue, std::string::npos);
        EXPECT_LT(green, blue);
        if (kind == "2") {
            EXPECT_NE(code.find("0.75f);\r\n\tglDrawArrays( GL_TRIANGLES, 6, 6);"),
                      std::string::npos);
        } else if (kind == "3") {
            EXPECT_NE(code.find("0.75f);\r\n\tglDrawElements( GL_TRIANGLES,6,GL_UNSIGNED_BYTE, "
                                "Farray + 6);"),
                      std::string::npos);
        }
    }
}

// Two triangles with wireframe colours, the first without a material: it is drawn in its
// wireframe colour, the second in its material's; --list shows the colours.
std::string wireframeScene() {
    const std::string triangle =
        "*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n"
        "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n}\n"
        "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n}\n}\n";
    return "*3DSMAX_ASCIIEXPORT 200\n*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n"
           "*MATERIAL_NAME \"Red\"\n*MATERIAL_DIFFUSE 0.9 0.1 0.1\n}\n}\n"
           "*GEOMOBJECT {\n*NODE_NAME \"Bare\"\n" +
           triangle + "*WIREFRAME_COLOR 0.25 0.5 0.75\n}\n*GEOMOBJECT {\n*NODE_NAME \"Dressed\"\n" +
           triangle + "*MATERIAL_REF 0\n*WIREFRAME_COLOR 0 1 0\n}\n";
}

TEST(MaterialCommand, AnObjectWithoutAMaterialIsDrawnInItsWireframeColour) {
    const TempDir folder;
    writeFile(folder / "wire.ase", wireframeScene());
    const ProcessResult list =
        runProgram(TESSARIN_BINARY, {"--list", "wire.ase"}, "", folder.path());
    EXPECT_NE(list.standardOutput.find("material none, wireframe 0.25 0.5 0.75\n"),
              std::string::npos)
        << list.standardOutput;
    EXPECT_NE(list.standardOutput.find("material 'Red', wireframe 0 1 0\n"), std::string::npos);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> shown; // in this order
    };
    const std::vector<Case> cases = {
        {{"--all", "--float"},
         {"glColor4f(0.25f,0.5f,0.75f,1.f);", "glColor4f(0.9f,0.1f,0.1f,1.f);"}},
        {{"--object", "#1", "--object", "#2", "--materials", "--float"},
         {"glColor4f(0.25f,0.5f,0.75f,1.f);", "glColor4f(0.9f,0.1f,0.1f,1.f);"}},
        {{"--all", "--target", "gl33", "--wrap", "w"},
         {"glVertexAttrib4f(3, 0.25f, 0.5f, 0.75f, 1.f);",
          "glVertexAttrib4f(3, 0.9f, 0.1f, 0.1f, 1.f);"}},
        {{"--all", "--target", "data", "--wrap", "w"},
         {"group_color[1][4] = {{0.25f, 0.5f, 0.75f, 1.f}};",
          "group_color[1][4] = {{0.9f, 0.1f, 0.1f, 1.f}};"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[c.arguments.size() - 1]);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", "-", "wire.ase"});
        const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        std::size_t at = 0;
        for (const std::string& shown : c.shown) {
            at = result.standardOutput.find(shown, at);
            EXPECT_NE(at, std::string::npos) << shown;
        }
    }
    // Without the materials no colour is set at all, as before.
    const ProcessResult bare = runProgram(
        TESSARIN_BINARY, {"--all", "--no-materials", "-o", "-", "wire.ase"}, "", folder.path());
    EXPECT_EQ(bare.standardOutput.find("glColor"), std::string::npos);
}

// What the constants must hold, checked by a program compiled against them. The bitmap's path
// holds backslashes, "??=" (a trigraph in strict C++11) and UTF-8 bytes; it must arrive intact.
constexpr const char* kLegacyCheck = R"(#include "scene.h"
#include <cstring>
int main() {
    const char* const bitmap = drawScene_Checker_Quad_material.bitmap;
    const char expected[] = {'C', ':', '\\', 'm', 'a', 'p', 's', '\\', 'w', 'h', 'a', 't', '?',
                             '?', '=', 'c', 'h', '\303', '\251', 'c', 'k', '.', 'p', 'n', 'g', 0};
    int failures = std::strcmp(bitmap, expected) != 0;
    failures += drawScene_Two_Tone_Strip_submaterial_count != 2;
    failures += std::strcmp(drawScene_Two_Tone_Strip_submaterials[1].name, "Blue") != 0;
    failures += drawScene_Two_Tone_Strip_group_count != 2;
    failures += drawScene_Two_Tone_Strip_group_first[1] != 6;
    failures += drawScene_Two_Tone_Strip_group_corners[0] != 6;
    failures += drawScene_Two_Tone_Strip_group_submaterial[1] != 1;
    failures += drawScene_Two_Tone_Strip_group_color[1][3] != 0.75f;
    failures += drawScene_Checker_Quad_material.uv_tiling[0] != 2.f;
    failures += drawScene_Checker_Quad_material.uv_offset[0] != 0.25f;
    failures += drawScene_Red_Square_material.diffuse[0] != 0.9f;
    failures += !drawScene_Turned_Panel_has_material;
    failures += drawScene_Turned_Panel_group_submaterial[0] != -1;
    if (failures == 0) {
        drawScene_material_record copy = drawScene_Red_Square_material;
        failures += copy.shine != 0.25f;
    }
    return failures;
}
)";

// Every kind as text, and the array kinds as bytes, whose arrays are filled on the first call.
TEST(MaterialCommand, LegacyUnitWithHeaderHoldsDeclarationsAndConstants) {
    const std::vector<std::vector<std::string>> forms = {
        {"-k", "1"},
        {"-k", "2"},
        {"-k", "3"},
        {"-k", "2", "--encoding", "bytes", "--float"},
        {"-k", "3", "--encoding", "bytes", "--split", "--lf"},
    };
    for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(form.back());
        const TempDir folder;
        fs::copy_file(kScene, folder.path() / "in.ase");
        std::vector<std::string> arguments = form;
        arguments.insert(arguments.end(), {"--all", "--wrap", "drawScene", "--header", "scene.h",
                                           "-o", "scene.cpp", "in.ase"});
        const ProcessResult conversion = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
        const std::string header = readFile(folder.path() / "scene.h");
        const std::string code = readFile(folder.path() / "scene.cpp");
        for (const std::string declared :
             {"void drawScene();", "void drawScene_Red_Square();", "void drawScene_Turned_Panel();",
              "extern const int drawScene_Two_Tone_Strip_group_first[2];"}) {
            EXPECT_NE(header.find(declared), std::string::npos) << declared;
            EXPECT_EQ(code.find(declared), std::string::npos) << declared;
        }
        EXPECT_NE(code.find("#include \"scene.h\""), std::string::npos);
        writeFile(folder.path() / "check.cpp", kLegacyCheck);
        // Strict C++11 replaces trigraphs: an unescaped "??=" would arrive as '#'.
        const ProcessResult build =
            runProgram(TESSARIN_CXX,
                       {"-std=c++11", "-Wall", "-Wextra", "-Wmissing-declarations", "-Werror",
                        "-pedantic", "-o", "check", "check.cpp", "scene.cpp", TESSARIN_GL_LIBRARY},
                       "", folder.path());
        ASSERT_EQ(build.exitCode, 0) << build.standardError.substr(0, 2000);
        EXPECT_EQ(runProgram((folder.path() / "check").string(), {}, "").exitCode, 0);
    }
}

constexpr const char* kDataCheck = R"(#include "scene.h"
#include <cstring>
int main() {
    using namespace drawScene;
    int failures = std::strcmp(object_Checker_Quad::material.bitmap,
                               "C:\\maps\\what\?\?=ch\303\251ck.png") != 0;
    failures += object_Two_Tone_Strip::group_count != 2;
    failures += object_Two_Tone_Strip::group_first[1] != 6;
    failures += object_Two_Tone_Strip::group_submaterial[0] != 0;
    failures += object_Two_Tone_Strip::submaterials[0].diffuse[1] != 0.8f;
    failures += object_Painted_Square::has_colors != true;
    static_assert(object_Red_Square::group_corners[0] == 6, "one group of both faces");
    return failures;
}
)";

// A data unit holds the same constants in each object's namespace; a gl33 unit with a header
// declares them there, and draws each group with its colour at location 3.
TEST(MaterialCommand, BufferUnitsHoldTheConstants) {
    const TempDir folder;
    fs::copy_file(kScene, folder.path() / "in.ase");
    writeFile(folder.path() / "check.cpp", kDataCheck);
    // The byte encoding leaves the constants as they are, constexpr too.
    for (const std::string encoding : {"text", "bytes"}) {
        SCOPED_TRACE(encoding);
        fs::remove(folder.path() / "scene.h");
        const ProcessResult conversion =
            runProgram(TESSARIN_BINARY,
                       {"-k", "3", "--target", "data", "--encoding", encoding, "--all", "--wrap",
                        "drawScene", "-o", "scene.h", "in.ase"},
                       "", folder.path());
        ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
        const ProcessResult build = runProgram(
            TESSARIN_CXX,
            {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-pedantic", "-o", "check", "check.cpp"},
            "", folder.path());
        ASSERT_EQ(build.exitCode, 0) << build.standardError.substr(0, 2000);
        EXPECT_EQ(runProgram((folder.path() / "check").string(), {}, "").exitCode, 0);
    }

    const ProcessResult conversion =
        runProgram(TESSARIN_BINARY,
                   {"-k", "2", "--target", "gl33", "--all", "--wrap", "drawGl", "--header", "gl.h",
                    "-o", "gl.cpp", "in.ase"},
                   "", folder.path());
    ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
    const std::string header = readFile(folder.path() / "gl.h");
    const std::string code = readFile(folder.path() / "gl.cpp");
    EXPECT_NE(header.find("inline constexpr int drawGl_Two_Tone_Strip_group_first[2] = {0, 6};"),
              std::string::npos);
    EXPECT_NE(code.find("\tglVertexAttrib4f(3, 0.1f, 0.1f, 0.8f, 0.75f);\r\n"
                        "\tglDrawArrays(GL_TRIANGLES, 6, 6);\r\n"),
              std::string::npos);
    // The painted square's own colours win: its function sets no colour (it sets the texture
    // coordinate it lacks, which the checker quad has, to none).
    const std::size_t painted = code.find("void drawGl_Painted_Square()");
    ASSERT_NE(painted, std::string::npos);
    EXPECT_EQ(
        code.substr(painted, code.find("\r\n}\r\n", painted) - painted).find("glVertexAttrib4f(3,"),
        std::string::npos);
}

// An infinity's text, (1e38f*10), is no constant expression: a material colour or a position
// beyond the float range makes that object's colour constants, or its box, inline const rather
// than constexpr, and the unit (with its header, and as bytes) still compiles. The finite
// constants stay constexpr.
TEST(MaterialCommand, InfiniteValuesStillCompile) {
    const std::string diffuse = "*MATERIAL_DIFFUSE 0.9000\t0.1000\t0.1000";
    const std::string vertex = "*MESH_VERTEX    0\t-3.5000\t0.0000\t1.5000";
    std::string scene = readFile(kScene);
    ASSERT_NE(scene.find(diffuse), std::string::npos);
    ASSERT_NE(scene.find(vertex), std::string::npos);
    scene.replace(scene.find(diffuse), diffuse.size(), "*MATERIAL_DIFFUSE 1e39\t0.1\t0.1");
    scene.replace(scene.find(vertex), vertex.size(), "*MESH_VERTEX    0\t-1e39\t0\t1.5");
    const TempDir folder;
    writeFile(folder.path() / "in.ase", scene);
    const std::vector<std::vector<std::string>> forms = {
        {"-k", "2", "--target", "data", "-o", "unit.h"},
        {"-k", "3", "--target", "gl33", "--encoding", "bytes", "-o", "unit.cpp", "--header",
         "unit.h"},
    };
    for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(form[3]);
        fs::remove(folder.path() / "unit.h");
        fs::remove(folder.path() / "unit.cpp");
        std::vector<std::string> arguments = form;
        arguments.insert(arguments.end(), {"--all", "--wrap", "s", "in.ase"});
        const ProcessResult conversion = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
        const std::string header = readFile(folder.path() / "unit.h");
        EXPECT_NE(header.find("inline const float "), std::string::npos);
        EXPECT_NE(header.find("(1e38f*10)"), std::string::npos);
        EXPECT_NE(header.find("inline constexpr int "), std::string::npos);
        const bool data = form[3] == "data";
        writeFile(
            folder.path() / "use.cpp",
            data ? "#include \"unit.h\"\nint main() { return s::object_Red_Square::group_count "
                   "== 1 && s::object_Red_Square::group_color[0][0] > 1e38f ? 0 : 1; }\n"
                 : "#include \"unit.h\"\nint main() { return s_Red_Square_group_count "
                   "== 1 && s_Red_Square_bounds_min[0] < -1e38f ? 0 : 1; }\n");
        std::vector<std::string> build = {"-std=c++17", "-Wall",     "-Wextra",
                                          "-Werror",    "-pedantic", "-DGL_GLEXT_PROTOTYPES=1",
                                          "-c",         "use.cpp"};
        if (!data) {
            build.emplace_back("unit.cpp");
        }
        const ProcessResult compiled = runProgram(TESSARIN_CXX, build, "", folder.path());
        EXPECT_EQ(compiled.exitCode, 0) << compiled.standardError.substr(0, 2000);
    }
}

// The (u, v) of every glTexCoord2f call of a kind-1 fragment, in order.
std::vector<std::pair<float, float>> textureCoordinates(const std::string& code) {
    std::vector<std::pair<float, float>> pairs;
    const std::string call = "glTexCoord2f(";
    for (std::size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
        const char* const start = code.c_str() + at + call.size();
        char* end = nullptr;
        const float u = std::strtof(start, &end);
        const float v = std::strtof(end + 2, nullptr); // past "f,"
        pairs.emplace_back(u, v);
    }
    return pairs;
}

// --uv-transform: u' = 0.5 + tu (cos a (u - 0.5) - sin a (v - 0.5)) + ou, and v' likewise; the
// quad's corners (0,0), (1,0), (1,1), (0,1) in face order 0 1 2, 0 2 3.
TEST(MaterialCommand, UvTransformPlacesTheTextureCoordinates) {
    struct Case {
        std::string map; // the map lines replaced in the file
        std::vector<std::pair<float, float>> coordinates;
    };
    const std::string original = "*UVW_U_OFFSET 0.2500\r\n\t\t\t*UVW_V_OFFSET 0.0000\r\n\t\t\t"
                                 "*UVW_U_TILING 2.0000\r\n\t\t\t*UVW_V_TILING 2.0000\r\n\t\t\t"
                                 "*UVW_ANGLE 0.0000";
    const std::vector<Case> cases = {
        // Tiled twice about the centre, then moved a quarter along u.
        {original,
         {{-0.25F, -0.5F},
          {1.75F, -0.5F},
          {1.75F, 1.5F},
          {-0.25F, -0.5F},
          {1.75F, 1.5F},
          {-0.25F, 1.5F}}},
        // A quarter turn about the centre.
        {"*UVW_U_OFFSET 0\r\n*UVW_V_OFFSET 0\r\n*UVW_U_TILING 1\r\n*UVW_V_TILING 1\r\n"
         "*UVW_ANGLE 1.5707963268",
         {{1, 0}, {1, 1}, {0, 1}, {1, 0}, {0, 1}, {0, 0}}},
    };
    const std::string scene = readFile(kScene);
    ASSERT_NE(scene.find(original), std::string::npos);
    for (const Case& c : cases) {
        const TempDir folder;
        std::string text = scene;
        text.replace(text.find(original), original.size(), c.map);
        writeFile(folder.path() / "in.ase", text);
        const ProcessResult result = runProgram(TESSARIN_BINARY,
                                                {"-k", "1", "--float", "--uv-transform", "--object",
                                                 "Checker Quad", "-o", "-", "in.ase"},
                                                "", folder.path());
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::vector<std::pair<float, float>> seen = textureCoordinates(result.standardOutput);
        ASSERT_EQ(seen.size(), c.coordinates.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i].first, c.coordinates[i].first, 1e-6) << "corner " << i;
            EXPECT_NEAR(seen[i].second, c.coordinates[i].second, 1e-6) << "corner " << i;
        }
    }
    // Without the option the file's coordinates stay.
    const ProcessResult plain = runProgram(
        TESSARIN_BINARY, {"-k", "1", "--float", "--object", "Checker Quad", "-o", "-", kScene}, "");
    const std::vector<std::pair<float, float>> file = textureCoordinates(plain.standardOutput);
    ASSERT_EQ(file.size(), 6U);
    EXPECT_EQ(file[2], std::make_pair(1.0F, 1.0F));
    EXPECT_EQ(file[5], std::make_pair(0.0F, 1.0F));
}

// --lf reaches every file a scene makes, in every form: one object alone (still its text's
// classic code with --lf), a fragment of several, a legacy unit and its header, a gl33 unit and
// its header.
TEST(MaterialCommand, LineFeedsReachEveryFileOfAScene) {
    const std::vector<std::vector<std::string>> forms = {
        {"--object", "Red Square"},
        {"--all"},
        {"--all", "-k", "1", "--wrap", "f", "--header", "scene.h"},
        {"--all", "-k", "3", "--target", "gl33", "--wrap", "f", "--header", "scene.h"},
    };
    for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(form.back());
        const TempDir folder;
        fs::copy_file(kScene, folder.path() / "in.ase");
        std::vector<std::string> arguments = form;
        arguments.insert(arguments.end(), {"--lf", "-o", "scene.cpp", "in.ase"});
        const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        for (const std::string file : {"scene.cpp", "scene.h"}) {
            if (fs::exists(folder.path() / file)) {
                const std::string text = readFile(folder.path() / file);
                EXPECT_FALSE(text.empty()) << file;
                EXPECT_EQ(text.find('\r'), std::string::npos) << file;
            }
        }
    }
}

} // namespace
} // namespace tessarin::test
