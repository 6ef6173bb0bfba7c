// The object table of a scene unit in every target, read back by a program compiled and linked
// against the unit as a user builds it: the node names byte for byte (UTF-8, quotes, backslashes,
// "??="), the identifiers --list shows, the counts, boxes, materials and transforms, and the box
// of the whole scene.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// A triangle object: its name as the file quotes it, its vertices (x y z each, Z up), and the
// lines after its mesh.
std::string triangle(const std::string& quotedName, const std::string& vertices,
                     const std::string& after) {
    return "*GEOMOBJECT {\n*NODE_NAME " + quotedName +
           "\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n" + vertices +
           "}\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n}\n}\n" + after + "}\n";
}

const std::string kUtf8Name = "K\xC3\xB6rper \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kPunctuatedName = R"(say"hi"\back??=)";

// Four objects: a UTF-8 name in the second of two materials, with a node moved to (1, 2, 3);
// quotes, backslashes and a trigraph without a material (a name written as one word, unquoted,
// keeps its quotes); an empty name without faces; the UTF-8 name again in the first
// material.
std::string tableScene() {
    return "*3DSMAX_ASCIIEXPORT 200\n*MATERIAL_LIST {\n*MATERIAL_COUNT 2\n*MATERIAL 0 {\n"
           "*MATERIAL_NAME \"First\"\n}\n*MATERIAL 1 {\n*MATERIAL_NAME \"Second\"\n}\n}\n" +
           triangle("\"" + kUtf8Name + "\"",
                    "*MESH_VERTEX 0 0 1 0\n*MESH_VERTEX 1 1 1 0\n*MESH_VERTEX 2 0 2 0\n",
                    "*NODE_TM {\n*TM_ROW0 1 0 0\n*TM_ROW1 0 1 0\n*TM_ROW2 0 0 1\n"
                    "*TM_ROW3 1 2 3\n}\n*MATERIAL_REF 1\n") +
           triangle(kPunctuatedName,
                    "*MESH_VERTEX 0 2 -1 0\n*MESH_VERTEX 1 3 -1 0\n*MESH_VERTEX 2 2 -1 4\n", "") +
           "*GEOMOBJECT {\n*NODE_NAME \"\"\n*MESH {\n*MESH_NUMVERTEX 0\n*MESH_NUMFACES 0\n}\n"
           "*MATERIAL_REF 1\n}\n" +
           triangle("\"" + kUtf8Name + "\"",
                    "*MESH_VERTEX 0 0 1 0\n*MESH_VERTEX 1 1 1 0\n*MESH_VERTEX 2 0 2 0\n",
                    "*MATERIAL_REF 0\n");
}

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

std::string hex(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        constexpr const char* kDigits = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// What each record holds, one line each, and the scene's box; EXTRA prints the fields of the
// target's own record.
std::string checkProgram(const std::string& prefix, const std::string& extra) {
    return "#include \"scene.h\"\n#include <cstdio>\n"
           "static void hex(const char* s) {\n"
           "    for (; *s != 0; ++s) {\n"
           "        std::printf(\"%02x\", static_cast<unsigned>(static_cast<unsigned char>(*s)));\n"
           "    }\n}\n"
           "int main() {\n"
           "    for (std::size_t i = 0; i < " +
           prefix + "object_count; ++i) {\n        const " + prefix +
           "object_record& o = " + prefix +
           "objects[i];\n"
           "        hex(o.name);\n"
           "        std::printf(\" %s %zu %zu %d %s\", o.identifier, o.vertex_count, "
           "o.index_count, o.material, o.material >= 0 ? " +
           prefix +
           "materials[o.material].name : \"-\");\n"
           "        std::printf(\" box %g %g %g %g %g %g\", o.bounds_min[0], o.bounds_min[1], "
           "o.bounds_min[2], o.bounds_max[0], o.bounds_max[1], o.bounds_max[2]);\n"
           "        std::printf(\" at %g %g %g\", o.transform[12], o.transform[13], "
           "o.transform[14]);\n" +
           extra +
           "        std::printf(\"\\n\");\n    }\n"
           "    std::printf(\"scene %g %g %g %g %g %g\\n\", " +
           prefix + "BOX_MIN[0], " + prefix + "BOX_MIN[1], " + prefix + "BOX_MIN[2], " + prefix +
           "BOX_MAX[0], " + prefix + "BOX_MAX[1], " + prefix + "BOX_MAX[2]);\n    return 0;\n}\n";
}

struct Target {
    const char* name;
    std::vector<std::string> arguments;
    std::string prefix; // of the table's names
    std::string boxMin;
    std::string boxMax;
    std::string extra;
    std::vector<std::string> build; // compiler options and libraries
    std::vector<std::string> extraFields;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

TEST(ObjectTable, EveryTargetListsItsObjectsAsTheFileNamesThem) {
    const std::string drawn = "        std::printf(\" %d %d\", o.draw != nullptr, o.release != "
                              "nullptr);\n";
    const std::vector<Target> targets = {
        {"legacy",
         {"--wrap", "s", "--header", "scene.h", "-o", "scene.cpp"},
         "s_",
         "boundsMin",
         "boundsMax",
         drawn,
         {"-std=c++11", "check.cpp", "scene.cpp", TESSARIN_GL_LIBRARY},
         {"1 0", "1 0", "1 0", "1 0"}},
        // The objects' functions take no second '_' (s_K_rper); the unit's own names are its
        // name, '_' and the piece's, as in every unit.
        {"legacy, a unit name ending in '_'",
         {"--wrap", "s_", "--header", "scene.h", "-o", "scene.cpp"},
         "s__",
         "boundsMin",
         "boundsMax",
         drawn,
         {"-std=c++11", "check.cpp", "scene.cpp", TESSARIN_GL_LIBRARY},
         {"1 0", "1 0", "1 0", "1 0"}},
        {"gl33",
         {"--target", "gl33", "--wrap", "s", "--header", "scene.h", "-o", "scene.cpp"},
         "s_",
         "boundsMin",
         "boundsMax",
         drawn,
         {"-std=c++17", "check.cpp", "scene.cpp", TESSARIN_OPENGL_LIBRARY},
         {"1 1", "1 1", "1 1", "1 1"}},
        {"gles3",
         {"--target", "gles3", "--wrap", "s", "--header", "scene.h", "-o", "scene.cpp"},
         "s_",
         "boundsMin",
         "boundsMax",
         drawn,
         {"-std=c++17", "check.cpp", "scene.cpp", TESSARIN_GLES_LIBRARY},
         {"1 1", "1 1", "1 1", "1 1"}},
        // Positions and the normals --all builds by default: 6 floats a vertex; the empty
        // object has no normals to build, and in a merged unit takes the scene's one layout.
        {"data",
         {"--target", "data", "--wrap", "s", "-o", "scene.h"},
         "s::",
         "bounds_min",
         "bounds_max",
         "        std::printf(\" %zu %d %zu %zu %zu\", o.floats_per_vertex, o.vertices != "
         "nullptr, o.index_size, o.first_index, o.base_vertex);\n",
         {"-std=c++17", "check.cpp"},
         {"6 1 2 0 0", "6 1 2 0 0", "3 1 2 0 0", "6 1 2 0 0"}},
        {"gl33 --merge",
         {"--target", "gl33", "--merge", "--wrap", "s", "--header", "scene.h", "-o", "scene.cpp"},
         "s_",
         "boundsMin",
         "boundsMax",
         drawn,
         {"-std=c++17", "check.cpp", "scene.cpp", TESSARIN_OPENGL_LIBRARY},
         {"1 1", "1 1", "1 1", "1 1"}},
        {"data --merge with a header",
         {"--target", "data", "--merge", "--wrap", "s", "--header", "scene.h", "-o", "scene.cpp"},
         "s::",
         "bounds_min",
         "bounds_max",
         "        std::printf(\" %zu %d %zu %zu %zu\", o.floats_per_vertex, o.vertices != "
         "nullptr, o.index_size, o.first_index, o.base_vertex);\n",
         {"-std=c++17", "check.cpp", "scene.cpp"},
         {"6 1 2 0 0", "6 1 2 3 3", "6 1 2 6 6", "6 1 2 6 6"}},
        {"data --merge as bytes",
         {"--target", "data", "--merge", "--encoding", "bytes", "--wrap", "s", "-o", "scene.h"},
         "s::",
         "bounds_min",
         "bounds_max",
         "        std::printf(\" %zu %d %zu %zu %zu\", o.floats_per_vertex, o.vertices != "
         "nullptr, o.index_size, o.first_index, o.base_vertex);\n",
         {"-std=c++17", "check.cpp"},
         {"6 0 2 0 0", "6 0 2 3 3", "6 0 2 6 6", "6 0 2 6 6"}},
        {"data with a header",
         {"--target", "data", "--wrap", "s", "--header", "scene.h", "-o", "scene.cpp"},
         "s::",
         "bounds_min",
         "bounds_max",
         "        std::printf(\" %zu %d %zu %zu %zu\", o.floats_per_vertex, o.vertices != "
         "nullptr, o.index_size, o.first_index, o.base_vertex);\n",
         {"-std=c++17", "check.cpp", "scene.cpp"},
         {"6 1 2 0 0", "6 1 2 0 0", "3 1 2 0 0", "6 1 2 0 0"}},
    };
    const TempDir listing;
    writeFile(listing / "in.ase", tableScene());
    const ProcessResult list =
        runProgram(TESSARIN_BINARY, {"--list", "in.ase"}, "", listing.path());
    for (const std::string identifier : {"K_rper", "say_hi_back", "object", "K_rper_2"}) {
        EXPECT_NE(list.standardOutput.find("(identifier " + identifier + "):"), std::string::npos)
            << list.standardOutput;
    }
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        const TempDir folder;
        writeFile(folder / "in.ase", tableScene());
        std::vector<std::string> arguments = {"-k", "3", "--all"};
        arguments.insert(arguments.end(), target.arguments.begin(), target.arguments.end());
        arguments.emplace_back("in.ase");
        const ProcessResult conversion = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
        if (target.prefix == "s_" && target.arguments.front() == "--target") {
            // A GL unit holds one shader pair, which every object is drawn with.
            const std::string code = readFile(folder / "scene.cpp");
            EXPECT_EQ(occurrences(code, "_vertex_shader ="), 1U);
            EXPECT_EQ(occurrences(code, "_fragment_shader ="), 1U);
        }
        std::string program = checkProgram(target.prefix, target.extra);
        program = replaced(program, "BOX_MIN", target.boxMin);
        program = replaced(program, "BOX_MAX", target.boxMax);
        writeFile(folder / "check.cpp", program);
        std::vector<std::string> build = {"-Wall",     "-Wextra", "-Werror",
                                          "-pedantic", "-o",      "check"};
        build.insert(build.end(), target.build.begin(), target.build.end());
        const ProcessResult compiled = runProgram(TESSARIN_CXX, build, "", folder.path());
        ASSERT_EQ(compiled.exitCode, 0) << compiled.standardError.substr(0, 3000);
        const ProcessResult shown = runProgram((folder / "check").string(), {}, "", folder.path());
        ASSERT_EQ(shown.exitCode, 0);
        const std::vector<std::string>& extra = target.extraFields;
        const std::string box = " box 0 0 -2 1 0 -1";
        EXPECT_EQ(shown.standardOutput,
                  hex(kUtf8Name) + " K_rper 3 3 1 Second" + box + " at 1 3 -2 " + extra[0] + "\n" +
                      hex(kPunctuatedName) + " say_hi_back 3 3 -1 - box 2 0 1 3 4 1 at 0 0 0 " +
                      extra[1] + "\n object 0 0 1 Second box 0 0 0 0 0 0 at 0 0 0 " + extra[2] +
                      "\n" + hex(kUtf8Name) + " K_rper_2 3 3 0 First" + box + " at 0 0 0 " +
                      extra[3] + "\nscene 0 0 -2 3 4 1\n");
    }
}

} // namespace
} // namespace tessarin::test
