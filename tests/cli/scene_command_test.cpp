// Scenes from the command line, through the real binary: --list, --object, --all.
#include "tests/support/process.h"
#include "tests/support/same_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Drives the converter as a child process and judges it by its exit code, its two output streams
// and the files it leaves behind. Most tests write or copy their input into a TempDir, hand that
// folder to runProgram as the last argument and name files relative to it, so messages carry bare
// file names and can be compared whole. What is expected is either spelled out as literal text or
// produced by a second run of the same binary on equivalent input. The example scenes are only
// read or copied, so no test depends on what another one did.
const fs::path kExamples = TESSARIN_EXAMPLES;

// Bare names, not paths, and without descending into subfolders. directory_iterator gives no fixed
// order, so the result can be compared directly only where a single entry is expected, as the
// callers here do; a longer expected list would need sorting first.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(SceneCommand, ListPrintsEveryObject) {
    const ProcessResult result =
        runProgram(TESSARIN_BINARY, {"--list", (kExamples / "two_objects.ase").string()}, "");
    EXPECT_EQ(result.exitCode, 0);
    // Each listed line opens with the path just as it was given on the command line, so the
    // expected text is built from the same expression and not from the bare file name.
    const std::string file = (kExamples / "two_objects.ase").string();
    EXPECT_EQ(result.standardOutput, file +
                                         " #1 'Torus01' (identifier Torus01): 338 faces, 169 "
                                         "vertices, 196 texture vertices, normals yes, "
                                         "colours no, material '01 - Default'\n" +
                                         file +
                                         " #2 'Sphere02' (identifier Sphere02): 180 faces, 92 "
                                         "vertices, 121 texture vertices, normals "
                                         "yes, colours no, material '01 - Default'\n");
    EXPECT_EQ(result.standardError, "");
}

// --object of each object of two_objects.ase, by name and by position, in every kind, is byte
// for byte the classic conversion of a file holding the text before the first object and that
// object's block.
TEST(SceneCommand, ObjectIsTheClassicConversionOfItsTextAlone) {
    const std::string text = readFile(kExamples / "two_objects.ase");
    const std::size_t first = text.find("*GEOMOBJECT");
    // Starting one past the first match keeps find from returning that match again. If the file
    // held no object at all, first would be npos, first + 1 would wrap to 0 and this search would
    // fail too, so the one assertion below covers both positions.
    const std::size_t second = text.find("*GEOMOBJECT", first + 1);
    ASSERT_NE(second, std::string::npos);
    struct Case {
        std::string choice;
        std::string alone;
    };
    // The first object alone is everything before the second block. The second alone is the text
    // before the first block joined to everything from the second block on. Each cut is paired
    // with a name and a position, so both ways of choosing must lead to the same output.
    const std::vector<Case> cases = {
        {"Torus01", text.substr(0, second)},
        {"#1", text.substr(0, second)},
        {"Sphere02", text.substr(0, first) + text.substr(second)},
        {"#2", text.substr(0, first) + text.substr(second)},
    };
    const TempDir folder;
    writeFile(folder.path() / "scene.ase", text);
    for (const Case& c : cases) {
        // The same file is overwritten for each case, so the classic runs below convert the cut
        // that belongs to the current choice.
        writeFile(folder.path() / "alone.ase", c.alone);
        for (const std::string kind : {"1", "2", "3"}) {
            const ProcessResult classic = runProgram(
                TESSARIN_BINARY, {"-k", kind, "-o", "-", "alone.ase"}, "", folder.path());
            const ProcessResult chosen = runProgram(
                TESSARIN_BINARY, {"-k", kind, "-o", "-", "--object", c.choice, "scene.ase"}, "",
                folder.path());
            EXPECT_EQ(chosen.exitCode, 0) << chosen.standardError;
            // --object uses auto normals unless told otherwise, and turning them would print a
            // note here. The empty stream therefore also shows that this scene's normals were
            // kept, which the comparison with the classic run relies on.
            EXPECT_EQ(chosen.standardError, "");
            EXPECT_TRUE(sameText(chosen.standardOutput, classic.standardOutput))
                << c.choice << " kind " << kind;
        }
    }
}

TEST(SceneCommand, ChoiceMatchingNoneOrSeveralMakesNoFile) {
    const TempDir folder;
    std::string text = readFile(kExamples / "two_objects.ase");
    const std::size_t sphere = text.find("\"Sphere02\"");
    // The 10 is the length of the quoted name, eight letters and digits plus two quotes. Including
    // the quotes restricts the match to a whole quoted name, and afterwards both objects are
    // called Torus01.
    text.replace(sphere, 10, "\"Torus01\"");
    writeFile(folder.path() / "twins.ase", text);
    struct Case {
        std::string name;
        std::string error;
    };
    // One case for an unknown name, one for a name held twice and one for a position past the end.
    // Each message lists the objects with their positions, so the user can pick a '#N' from it.
    const std::vector<Case> cases = {
        {"Nothing", "Error: twins.ase: no object named 'Nothing' (objects: #1 'Torus01', #2 "
                    "'Torus01')\n"},
        {"Torus01", "Error: twins.ase: 2 objects are named 'Torus01'; choose one with '#N' "
                    "(objects: #1 'Torus01', #2 'Torus01')\n"},
        {"#3", "Error: twins.ase: no object #3 among 2 (objects: #1 'Torus01', #2 'Torus01')\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult result =
            runProgram(TESSARIN_BINARY, {"--object", c.name, "twins.ase"}, "", folder.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError, c.error);
        // Without -o the output would be written beside the input, so a folder that still holds
        // only the input shows that nothing was created, not even an empty file.
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"twins.ase"});
    }
}

TEST(SceneCommand, RefusedCombinations) {
    // No a.ase is created for these runs: the arguments alone have to be refused. Such usage
    // errors end with 2, while a choice that fails against a readable scene ends with 1, as in the
    // test above. The last case is --object without its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--list", "--all", "a.ase"},
        {"--list", "-o", "x.cpp", "a.ase"},
        {"--all", "--object", "x", "a.ase"},
        {"--object"},
    };
    for (const std::vector<std::string>& args : cases) {
        const ProcessResult result = runProgram(TESSARIN_BINARY, args, "");
        EXPECT_EQ(result.exitCode, 2) << args.front();
    }
}

// --all without --wrap: every object in its own block, named in a comment.
TEST(SceneCommand, AllWithoutWrapBlocksEachObject) {
    const ProcessResult result = runProgram(
        TESSARIN_BINARY, {"--all", "-o", "-", (kExamples / "two_objects.ase").string()}, "");
    EXPECT_EQ(result.exitCode, 0);
    const std::string& code = result.standardOutput;
    const std::size_t torus = code.find("\t// object Torus01\r\n\t{\r\n");
    const std::size_t sphere = code.find("\t// object Sphere02\r\n\t{\r\n");
    // Position 0 means that the output starts with the first object's comment, with no includes or
    // function header before it.
    EXPECT_EQ(torus, 0U);
    // npos is the largest size_t, so without this stop a missing second block would still pass the
    // order check that follows.
    ASSERT_NE(sphere, std::string::npos);
    EXPECT_LT(torus, sphere);
    EXPECT_NE(code.rfind("\t}\r\n"), std::string::npos);
}

// --all --wrap in every kind: a unit that compiles with the warnings a careful user turns on
// and defines the scene's function and one per object.
TEST(SceneCommand, AllWrappedCompilesInEveryKind) {
    const TempDir folder;
    // The conversions below name no output file, so scene.cpp is written beside its input; working
    // on a copy keeps the examples folder unchanged.
    fs::copy_file(kExamples / "two_objects.ase", folder.path() / "scene.ase");
    // The first element spells out its type because the loop deduces the list's element type from
    // it; the nested braces after it could not supply one.
    for (const std::vector<std::string>& kind :
         {std::vector<std::string>{"-k", "1"}, {"-k", "2", "--float"}, {"-k", "3", "--split"}}) {
        // Removes the unit of the round before, so that the code read and compiled below can only
        // come from this round's conversion. In the first round there is nothing to remove, which
        // fs::remove does not treat as an error.
        fs::remove(folder.path() / "scene.cpp");
        std::vector<std::string> args = kind;
        args.insert(args.end(), {"--all", "--wrap", "drawScene", "scene.ase"});
        const ProcessResult conversion = runProgram(TESSARIN_BINARY, args, "", folder.path());
        ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
        const std::string code = readFile(folder.path() / "scene.cpp");
        // The leading void and the closing semicolon match declarations only, neither calls nor
        // definitions. The name given to --wrap is the scene's function and also the prefix of
        // each object's function.
        for (const std::string declared :
             {"void drawScene();", "void drawScene_Torus01();", "void drawScene_Sphere02();"}) {
            EXPECT_NE(code.find(declared), std::string::npos) << declared;
        }
        // -c stops before linking, so the drawing functions the unit calls need no library here.
        // -Werror turns each warning into a failing exit code, and -Wmissing-declarations demands
        // a declaration before every external function.
        const ProcessResult compile =
            runProgram(TESSARIN_CXX,
                       {"-std=c++11", "-Wall", "-Wextra", "-Wmissing-declarations", "-Werror",
                        "-pedantic", "-c", "-o", "scene.o", "scene.cpp"},
                       "", folder.path());
        // kind[1] is the digit after -k. The compiler's messages are cut to 2000 characters to
        // keep a failure readable.
        EXPECT_EQ(compile.exitCode, 0) << kind[1] << ": " << compile.standardError.substr(0, 2000);
    }
}

TEST(SceneCommand, MalformedScenesAreWarnedAbout) {
    const TempDir folder;
    // Object a opens two braces, its own and the mesh's, and closes neither, so its block has to
    // end where b starts. Object b is closed properly but refers to a material although the text
    // has no material list.
    const std::string text = "*GEOMOBJECT {\n*NODE_NAME \"a\"\n*MESH { *MESH_NUMFACES 0\n"
                             "*GEOMOBJECT { *NODE_NAME \"b\" *MATERIAL_REF 3 }\n";
    // Written twice, the text gives four objects, a, b, a, b, so that both names are duplicates
    // and #2 is the first b.
    writeFile(folder.path() / "bad.ase", text + text);
    const ProcessResult result = runProgram(
        TESSARIN_BINARY, {"--all", "--allow-empty", "-o", "-", "bad.ase"}, "", folder.path());
    EXPECT_EQ(result.exitCode, 0);
    const std::string unclosed = "Warning: bad.ase object 'a' has no closing brace; its block "
                                 "ends where the next object starts or at the end of the file\n";
    const std::string material = "Warning: bad.ase object 'b' refers to material #3, which the "
                                 "material list does not hold\n"
                                 "Warning: bad.ase object 'b' holds no face to draw\n";
    const std::string emptyA = "Warning: bad.ase object 'a' holds no face to draw\n";
    // Choosing the same position twice is not merged into one: b is handled twice and its warnings
    // come twice. Nothing is said about a, which was not chosen, nor about duplicate names.
    const ProcessResult twice =
        runProgram(TESSARIN_BINARY,
                   {"--object", "#2", "--object", "#2", "--allow-empty", "-o", "-", "bad.ase"}, "",
                   folder.path());
    EXPECT_EQ(twice.standardError, material + material);
    // The order is part of the check: warnings follow the objects through the file, with the
    // missing brace before the empty mesh, and the duplicate names come last, once per name.
    EXPECT_EQ(result.standardError,
              unclosed + emptyA + material + unclosed + emptyA + material +
                  "Warning: bad.ase holds 2 objects named 'a'; --object '#N' chooses one of them\n"
                  "Warning: bad.ase holds 2 objects named 'b'; --object '#N' chooses one of "
                  "them\n");
}

// Normals written in the node's space point against their faces until the node turns them: auto
// (the scene paths' default) turns them and says so, --normals world (or --world-normals) turns
// them on every path, and the file's normals stay as they are on the classic path and on request.
TEST(SceneCommand, ObjectSpaceNormalsAreTurnedByAutoAndOnRequest) {
    const TempDir folder;
    // The triangle (0,0,0), (1,0,0), (0,1,0) faces +z by its winding, but its normals are written
    // as 0 0 -1. The node's rows are a half turn about x, which takes 0 0 -1 to 0 0 1, in
    // agreement with the face.
    writeFile(folder.path() / "turned.ase",
              "*GEOMOBJECT {\n*NODE_NAME \"Arm\"\n*NODE_TM {\n*TM_ROW0 1 0 0\n*TM_ROW1 0 -1 0\n"
              "*TM_ROW2 0 0 -1\n*TM_ROW3 0 0 0\n}\n*MESH {\n*MESH_NUMVERTEX 3\n"
              "*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n"
              "*MESH_VERTEX 2 0 1 0\n}\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 "
              "BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n}\n*MESH_NORMALS {\n"
              "*MESH_FACENORMAL 0 0 0 -1\n*MESH_VERTEXNORMAL 0 0 0 -1\n"
              "*MESH_VERTEXNORMAL 1 0 0 -1\n*MESH_VERTEXNORMAL 2 0 0 -1\n}\n}\n}\n");
    const std::string note = "Note: turned.ase: normals turned to world space\n";
    struct Case {
        std::vector<std::string> arguments;
        bool turned;
    };
    // The cases without --all or --object take the classic path. There the empty one keeps the
    // file's normals, so auto has to be asked for by name.
    const std::vector<Case> cases = {
        {{"--all"}, true},
        {{"--object", "Arm"}, true},
        {{"--all", "--normals", "file"}, false},
        {{"--all", "--world-normals"}, true},
        {{"--all", "--normals", "world"}, true},
        {{}, false},
        {{"--normals", "auto"}, true},
        {{"--world-normals"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"-k", "1", "-o", "-", "turned.ase"};
        arguments.insert(arguments.begin(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += argument + ' ';
        }
        // Adds the case's options to every failure reported in this round, since the checks below
        // do not name them.
        SCOPED_TRACE(shown);
        const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.standardError, c.turned ? note : "");
        // The file's z comes out as the second number, so the unturned normal 0 0 -1 is written as
        // 0.,-1.,0. and must be gone exactly when turning is expected.
        EXPECT_EQ(result.standardOutput.find("\tglNormal3f(0.,-1.,0.);") == std::string::npos,
                  c.turned);
        // The turned normal 0 0 1 gives 0.,1. here. The search stops before the third number, so
        // the way its zero is written does not matter.
        EXPECT_EQ(result.standardOutput.find("\tglNormal3f(0.,1.") != std::string::npos, c.turned);
    }
}

// A scene read from a FIFO (a pipe of unknown size) lists and converts as from a file.
TEST(SceneCommand, SceneFromAFifo) {
    const TempDir folder;
    const std::string text = readFile(kExamples / "scene.ase");
    writeFile(folder.path() / "file.ase", text);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"},
                                                 {"--all", "-k", "3", "--split", "-o", "-"},
                                                 {"--object", "#2", "-k", "1", "-o", "-"}}) {
        const fs::path pipe = folder.path() / "pipe.ase";
        // mkfifo fails if the path already exists, so the pipe of the round before has to go
        // first.
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Opening a FIFO for writing waits until someone opens it for reading, so the writer must
        // run beside the program and not before it. The temporary stream closes at the end of the
        // statement, which gives the reader its end of file. The lambda holds text and pipe by
        // reference; both outlive the join below.
        std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << text; });
        std::vector<std::string> fromPipe = args;
        fromPipe.emplace_back("pipe.ase");
        const ProcessResult piped = runProgram(TESSARIN_BINARY, fromPipe, "", folder.path());
        writer.join();
        std::vector<std::string> fromFile = args;
        fromFile.emplace_back("file.ase");
        const ProcessResult stored = runProgram(TESSARIN_BINARY, fromFile, "", folder.path());
        EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
        std::string expected = stored.standardOutput;
        // The listing repeats the file name, which is the only difference allowed between the two
        // runs. Both names are 8 characters long and the new one does not contain the old, so the
        // search can simply go on from the next character.
        for (std::size_t at = expected.find("file.ase"); at != std::string::npos;
             at = expected.find("file.ase", at + 1)) {
            expected.replace(at, 8, "pipe.ase");
        }
        EXPECT_TRUE(sameText(piped.standardOutput, expected)) << args.front();
    }
}

// A UTF-16 file's node names are listed and matched in UTF-8.
TEST(SceneCommand, Utf16NamesAreUtf8) {
    const TempDir folder;
    const std::u16string text = u"*GEOMOBJECT {\n*NODE_NAME \"K\u00f6rper\"\n*MESH {\n"
                                u"*MESH_NUMFACES 0\n}\n}\n";
    // The byte order mark for little-endian UTF-16; the loop below accordingly writes the low byte
    // of each unit first, so U+00F6 becomes F6 00.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    writeFile(folder.path() / "wide.ase", bytes);
    const ProcessResult list =
        runProgram(TESSARIN_BINARY, {"--list", "wide.ase"}, "", folder.path());
    // U+00F6 is the two bytes C3 B6 in UTF-8, yet the identifier has a single underscore in its
    // place: it is replaced as one character, not byte by byte.
    EXPECT_EQ(list.standardOutput,
              "wide.ase #1 'K\xC3\xB6rper' (identifier K_rper): 0 faces, 0 vertices, "
              "0 texture vertices, normals no, colours no, material none\n");
    const ProcessResult chosen = runProgram(
        TESSARIN_BINARY, {"--object", "K\xC3\xB6rper", "--allow-empty", "-o", "-", "wide.ase"}, "",
        folder.path());
    EXPECT_EQ(chosen.exitCode, 0) << chosen.standardError;
}

// The picture of --all shows every object: it differs from the picture of each one alone.
TEST(SceneCommand, PreviewShowsTheChosenObjects) {
    const TempDir folder;
    fs::copy_file(kExamples / "scene.ase", folder.path() / "scene.ase");
    // The checks after the loop refer to these choices by index: 0 is all objects, 1 and 2 are
    // single ones, 3 is the pair.
    const std::vector<std::vector<std::string>> choices = {
        {"--all"}, {"--object", "#1"}, {"--object", "#3"}, {"--object", "#1", "--object", "#3"}};
    std::vector<std::string> pictures;
    for (const std::vector<std::string>& choice : choices) {
        std::vector<std::string> args = choice;
        args.insert(args.end(), {"--preview", "-", "--preview-size", "32", "scene.ase"});
        const ProcessResult result = runProgram(TESSARIN_BINARY, args, "", folder.path());
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        // The eight-byte signature that starts every PNG file, which also shows that no other text
        // was printed to standard output before the picture.
        EXPECT_TRUE(result.standardOutput.starts_with("\x89PNG\r\n\x1a\n"));
        pictures.push_back(result.standardOutput);
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
    // The pair must still differ from the whole scene, so an object left out of the choice has to
    // be visible in the picture of --all.
    EXPECT_NE(pictures[3], pictures[0]);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"scene.ase"});
}

// A scene of 10,000 objects lists and converts (its speed is a benchmark figure, not tested).
TEST(SceneCommand, TenThousandObjectsListAndConvert) {
    const TempDir folder;
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        // The index goes into the name and into the third vertex's height, so no two objects share
        // a name or a shape.
        text += "*GEOMOBJECT {\n*NODE_NAME \"Part " + std::to_string(i) +
                "\"\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n"
                "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 " +
                std::to_string(i) +
                "\n}\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 "
                "*MESH_SMOOTHING 1 *MESH_MTLID 0\n}\n}\n}\n";
    }
    writeFile(folder.path() / "many.ase", text);
    const ProcessResult list =
        runProgram(TESSARIN_BINARY, {"--list", "many.ase"}, "", folder.path());
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(std::count(list.standardOutput.begin(), list.standardOutput.end(), '\n'), 10000);
    // Positions count from 1 and the names from 0, so the last line is #10000 for Part 9999. The
    // space in the name becomes an underscore in the identifier.
    EXPECT_TRUE(
        list.standardOutput.ends_with("many.ase #10000 'Part 9999' (identifier Part_9999): 1 "
                                      "faces, 3 vertices, 0 texture vertices, normals no, "
                                      "colours no, material none\n"));
    const ProcessResult all = runProgram(
        TESSARIN_BINARY, {"--all", "-k", "3", "--wrap", "drawMany", "many.ase"}, "", folder.path());
    EXPECT_EQ(all.exitCode, 0) << all.standardError.substr(0, 500);
    const std::string code = readFile(folder.path() / "many.cpp");
    // The scene's function has to reach the last object too; the leading tab and the missing void
    // make this match the call and not the declaration.
    EXPECT_NE(code.find("\tdrawMany_Part_9999();\r\n"), std::string::npos);
    EXPECT_NE(code.find("extern const std::size_t drawMany_object_count = 10000;\r\n"),
              std::string::npos);
    // A row of the object table ties the name as written in the file to its identifier and to the
    // address of its function.
    EXPECT_NE(code.find("\t{\"Part 9999\", \"Part_9999\", &drawMany_Part_9999, nullptr, 3, 3,\r\n"),
              std::string::npos);
    // The file has no material list: no object is drawn in one.
    EXPECT_TRUE(
        code.ends_with("}},\r\n};\r\n// The materials the objects are drawn in, in the "
                       "order of the file's list (the array only where\r\n// there are "
                       "some).\r\nextern const std::size_t drawMany_material_count = 0;\r\n"));
}

} // namespace
} // namespace tessarin::test
