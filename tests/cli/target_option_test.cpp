// --target and --header through the real binary: what is refused, what legacy keeps, and the
// pair of files a header makes.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process on the example models and checks its exit code, its
// standard error and the files it leaves in a temporary folder. Command lines to be refused are
// rows of one parameterized table; other requests go through convertInto, which adds the output
// and the input, and the tests read the files back as text. Scene units are first searched for the
// expected definitions by expectSceneUnit, then given to a compiler. Each test makes its own
// folder, and within a folder each conversion needs an output name that is still free, because a
// taken one is refused.
const std::string kCube = std::string(TESSARIN_EXAMPLES) + "/cube.ase";
const std::string kSphere = std::string(TESSARIN_EXAMPLES) + "/sphere.ase";

// Gives bare names, not recursively and in whatever order the directory iteration yields. Sort
// them before comparing with a list; the emptiness check below does not depend on the order.
std::vector<fs::path> entriesOf(const fs::path& dir) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        entries.push_back(entry.path().filename());
    }
    return entries;
}

// Stays an aggregate so that the table can fill it with braces. withOutput is last and has a
// default, which lets a row leave it out.
struct Refusal {
    const char* what;
    std::vector<std::string> arguments; // the input and -o follow
    const char* problem;                // a part of the one line
    bool withOutput = true;             // -o names the output
};

class TargetRefusal : public ::testing::TestWithParam<Refusal> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failing row would be printed as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.what;
}

// Exit code 2 stands for a request that is wrong in itself; a well-formed request that meets a
// taken file name ends with 1 in the Header tests below.
TEST_P(TargetRefusal, IsAUsageErrorThatCreatesNothing) {
    const Refusal& refusal = GetParam();
    const TempDir dir;
    std::vector<std::string> arguments = refusal.arguments;
    // A row that brings its own -o sets withOutput to false, otherwise the command line would hold
    // two outputs and could be refused for that instead.
    if (refusal.withOutput) {
        arguments.insert(arguments.end(), {"-o", (dir / "out.cpp").string()});
    }
    // The cube comes after whatever the row holds. The row "header of two inputs" already names
    // the sphere, so its command line ends up with two input files.
    arguments.push_back(kCube);
    const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "", dir.path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.standardError.find(refusal.problem), std::string::npos)
        << result.standardError;
    // One newline means one line of explanation: a usage text printed after the problem would
    // raise the count and fail here.
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
    // The program runs with this folder as its working directory, so a relative header name such
    // as h.h would show up here just as out.cpp would.
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

// The rows also vary the spelling: -k 1, -k1 and display-list are one kind, and the message calls
// each of them 1. "dir/" has no file name after its slash. The byte \xd9 opens a two-byte UTF-8
// sequence that nothing completes, while \x02 ends before the y because y is no hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetRefusal,
    ::testing::Values(
        Refusal{"gl33 without wrap", {"--target", "gl33"}, "needs --wrap NAME"},
        Refusal{"gles3 without wrap", {"--target=gles3", "-k3"}, "needs --wrap NAME"},
        Refusal{"data without wrap", {"--target", "data"}, "needs --wrap NAME"},
        Refusal{"gl33 kind 1", {"--target", "gl33", "-k", "1", "--wrap", "d"}, "not 1"},
        Refusal{"gles3 kind 1", {"--target", "gles3", "-k1", "--wrap", "d"}, "not 1"},
        Refusal{"data display list",
                {"--target", "data", "-k", "display-list", "--wrap", "d"},
                "not 1"},
        Refusal{"data in namespace std", {"--target", "data", "--wrap", "std"}, "cannot use 'std'"},
        Refusal{"unknown target", {"--target", "vulkan", "--wrap", "d"}, "unknown target"},
        Refusal{"empty target", {"--target=", "--wrap", "d"}, "unknown target"},
        Refusal{"header without wrap", {"--header", "h.h"}, "needs --wrap NAME"},
        Refusal{"header without name", {"--header", "dir/", "--wrap", "d"}, "needs a file name"},
        Refusal{"header on standard output", {"--header", "-", "--wrap", "d"}, "needs a file name"},
        Refusal{"header named with a control byte",
                {"--header", "m\x02y.h", "--wrap", "d"},
                "a file name the code can include"},
        Refusal{"header named with a byte that is no UTF8",
                {"--header", "m.h\xd9", "--wrap", "d"},
                "a file name the code can include"},
        Refusal{"header named with a quote",
                {"--header", "sub/m\".h", "--wrap", "d"},
                "a file name the code can include"},
        Refusal{"header with code on standard output",
                {"--header", "h.h", "--wrap", "d", "-o", "-"},
                "--header and -o - cannot go together",
                false},
        Refusal{"header of two inputs", {"--header", "h.h", "--wrap", "d", kSphere}, "one input"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique, so "gl33 kind 1" becomes gl33_kind_1. A new row needs a text of its own made of
        // letters, digits and spaces.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Takes the arguments by value, so the caller's list can be used again for another run. The result
// is returned unchecked, as some callers expect a failure. A relative --header name lands in dir
// too, since that is the working directory.
ProcessResult convertInto(const TempDir& dir, const std::string& output,
                          std::vector<std::string> arguments, const std::string& input = kSphere) {
    arguments.insert(arguments.end(), {"-o", (dir / output).string(), input});
    return runProgram(TESSARIN_BINARY, arguments, "", dir.path());
}

// The header is passed with its full path, but the include must hold the last component alone: a
// folder between the quote and the name would make the search fail. This is the accepted
// counterpart of the table's row with a byte that is no UTF-8.
TEST(Target, HeaderNamedInUtf8IsIncludedByItsName) {
    const TempDir dir;
    const ProcessResult result =
        convertInto(dir, "m.cpp", {"--wrap", "d", "--header", (dir / "модель.h").string()});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_NE(readFile(dir / "m.cpp").find("#include \"модель.h\""), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "модель.h"));
}

// The two outputs of a request have different file names, so they can only be equal if the
// output's name does not get into the text.
TEST(Target, LegacyIsTheDefaultOutputByteForByte) {
    const TempDir dir;
    const std::vector<std::vector<std::string>> requests = {
        {"-k", "1"}, {"-k", "2"}, {"-k", "3"}, {"-k", "3", "--wrap", "d", "--split", "--float"}};
    int n = 0;
    for (const std::vector<std::string>& request : requests) {
        const std::string plain = "plain" + std::to_string(n) + ".cpp";
        // The number moves on once both names are made: the first request writes plain0.cpp and
        // legacy0.cpp, and a mismatch between them is reported with 1.
        const std::string legacy = "legacy" + std::to_string(n++) + ".cpp";
        ASSERT_EQ(convertInto(dir, plain, request).exitCode, 0);
        std::vector<std::string> withTarget = request;
        withTarget.insert(withTarget.end(), {"--target", "legacy"});
        ASSERT_EQ(convertInto(dir, legacy, withTarget).exitCode, 0);
        EXPECT_EQ(readFile(dir / plain), readFile(dir / legacy)) << n;
    }
}

// Their kind 3 is always the split one: --split changes nothing.
TEST(Target, BufferTargetsKindThreeKeepsSeamsWithoutSplit) {
    const TempDir dir;
    for (const char* target : {"gl33", "gles3", "data"}) {
        const std::string plain = std::string(target) + ".cpp";
        const std::string split = std::string(target) + "_split.cpp";
        // Both runs wrap with the same name d, so --split is the one difference that could reach
        // the text. The file names differ because the second run would be refused if its output
        // existed.
        ASSERT_EQ(convertInto(dir, plain, {"--target", target, "-k", "3", "--wrap", "d"}).exitCode,
                  0);
        ASSERT_EQ(
            convertInto(dir, split, {"--target", target, "-k3", "--split", "--wrap", "d"}).exitCode,
            0);
        EXPECT_EQ(readFile(dir / plain), readFile(dir / split)) << target;
    }
}

TEST(Header, HoldsTheDeclarationsTheCodeIncludes) {
    const TempDir dir;
    for (const char* target : {"legacy", "gl33", "gles3", "data"}) {
        // One stem serves as wrap name and as both file names: gl33 gives m_gl33.cpp, m_gl33.h and
        // the function m_gl33. The target in it keeps the four rounds from colliding in the shared
        // folder.
        const std::string stem = std::string("m_") + target;
        const ProcessResult result = convertInto(dir, stem + ".cpp",
                                                 {"--target", target, "-k", "3", "--wrap", stem,
                                                  "--header", (dir / (stem + ".h")).string()});
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::string header = readFile(dir / (stem + ".h"));
        const std::string code = readFile(dir / (stem + ".cpp"));
        EXPECT_NE(code.find("#include \"" + stem + ".h\""), std::string::npos) << target;
        EXPECT_NE(header.find("#pragma once"), std::string::npos) << target;
        // The declarations stand in the header only, the data in the code only.
        const std::string declaration =
            std::string(target) == "data" ? "vertex_count = " : "void " + stem + "();";
        // The semicolon is part of the search text, so "void m_gl33();" matches a declaration but
        // not the definition, whose parentheses are followed by a body. That is what allows the
        // next check to demand its absence from the code.
        EXPECT_NE(header.find(declaration), std::string::npos) << target;
        EXPECT_EQ(code.find(declaration), std::string::npos) << target;
        EXPECT_EQ(header.find("[] = {"), std::string::npos) << target;
    }
}

// Both or neither: a header name that is taken keeps the code from being made, and the file
// under that name is left as it was.
TEST(Header, ATakenHeaderNameMakesNeitherFile) {
    const TempDir dir;
    writeFile(dir / "d.h", "mine\n");
    const ProcessResult result = convertInto(
        dir, "d.cpp", {"--target", "gl33", "--wrap", "d", "--header", (dir / "d.h").string()});
    // The request itself is valid, hence 1 and not the 2 of a usage error.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("already exists"), std::string::npos)
        << result.standardError;
    EXPECT_FALSE(fs::exists(dir / "d.cpp"));
    EXPECT_EQ(readFile(dir / "d.h"), "mine\n");
}

// The reverse of the test above: the code's name is taken and the header's is free. A header
// written before the code's name was checked would be left behind alone.
TEST(Header, ATakenCodeNameMakesNoHeader) {
    const TempDir dir;
    writeFile(dir / "d.cpp", "mine\n");
    const ProcessResult result = convertInto(
        dir, "d.cpp", {"--target", "data", "--wrap", "d", "--header", (dir / "d.h").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir / "d.h"));
    EXPECT_EQ(readFile(dir / "d.cpp"), "mine\n");
}

// --center and --fit in the buffer targets: the mesh is placed before it is written, and a GL
// unit, like a fixed-function one, ends with the constants of the box and the placement.
TEST(Target, PlacedMeshesExposeTheirPlacementInGlUnits) {
    for (const std::string target : {"gl33", "gles3", "data"}) {
        SCOPED_TRACE(target);
        // A new folder for each target lets p.cpp be used again in every round.
        const TempDir dir;
        const ProcessResult result =
            convertInto(dir, "p.cpp", {"--target", target, "-k", "3", "--fit", "2", "--wrap", "p"});
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::string code = readFile(dir / "p.cpp");
        const bool glUnit = target != "data";
        for (const std::string name :
             {"p_boundsMin[3] = {", "p_boundsMax[3] = {", "p_offset[3] = {", "p_scale = "}) {
            // Compares two truths, so it checks both ways: a GL unit must define each constant,
            // for example "extern const float p_scale = ", and a data unit must not contain that
            // text.
            EXPECT_EQ(code.find("extern const float " + name) != std::string::npos, glUnit) << name;
        }
    }
}

// The objects of examples/scene.ase in file order, by the names their functions take.
const std::vector<std::string> kSceneObjects = {"Red_Pyramid", "Two_Tone_Panel",
                                                "Painted_Triangle"};

// Counts matches that do not overlap, as the search goes on after the whole match: "aa" is found
// twice in "aaaa". The part must not be empty, because the position would then stand still and the
// loop would not end.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// What a scene unit of a target defines: a function pair per object (or a namespace per object
// and the list), and the scene's pair calling the objects' in file order.
void expectSceneUnit(const std::string& target, std::string code,
                     const std::vector<std::string>& objects) {
    // Compared by lines, whatever their ends.
    code.erase(std::remove(code.begin(), code.end(), '\r'), code.end());
    if (target == "data") {
        EXPECT_EQ(countOf(code, "namespace drawScene {\n"), 1U);
        // Each listed name must stand after the one before it, so the order of objects matters. It
        // is the order of the choice: Painted_Triangle comes before Red_Pyramid when the options
        // name them that way round.
        std::size_t last = 0;
        for (const std::string& object : objects) {
            EXPECT_EQ(countOf(code, "namespace object_" + object + " {\n"), 1U) << object;
            const std::size_t listed = code.find("\t\"object_" + object + "\",\n");
            ASSERT_NE(listed, std::string::npos) << object;
            EXPECT_GT(listed, last) << object;
            last = listed;
        }
        EXPECT_EQ(countOf(code, "object_count = " + std::to_string(objects.size()) + ";"), 1U);
        return;
    }
    // The newline in front and the opening brace behind pick out the definition. A prototype ends
    // in a semicolon, and drawScene_Red_Pyramid differs right after the common prefix.
    const std::size_t scene = code.find("\nvoid drawScene()\n{\n");
    const std::size_t release = code.find("\nvoid drawScene_release()\n{\n");
    ASSERT_NE(scene, std::string::npos);
    ASSERT_NE(release, std::string::npos);
    // Both positions only move forward. Each call is searched from the previous one, so a call in
    // the wrong order is not found, and a draw call must also stand before the definition of
    // drawScene_release to count as part of drawScene.
    std::size_t drawAt = scene;
    std::size_t releaseAt = release;
    for (const std::string& object : objects) {
        const std::string function = "drawScene_" + object;
        EXPECT_EQ(countOf(code, "\nvoid " + function + "()\n{\n"), 1U) << function;
        EXPECT_EQ(countOf(code, "\nvoid " + function + "_release()\n{\n"), 1U) << function;
        const std::size_t call = code.find("\t" + function + "();\n", drawAt);
        ASSERT_NE(call, std::string::npos) << function;
        EXPECT_LT(call, release) << function;
        drawAt = call;
        releaseAt = code.find("\t" + function + "_release();\n", releaseAt);
        EXPECT_NE(releaseAt, std::string::npos) << function;
    }
    // One vertex array per object; the painted triangle's colours at location 3.
    EXPECT_EQ(countOf(code, "glGenVertexArrays(1, "), objects.size());
    // Follows the chosen objects: with "#2" alone the painted triangle is absent and the expected
    // count is 0.
    const bool painted =
        std::find(objects.begin(), objects.end(), "Painted_Triangle") != objects.end();
    EXPECT_EQ(countOf(code, "glVertexAttribPointer(3, 4, GL_FLOAT"), painted ? 1U : 0U);
}

// --all and --object with every buffer target and kind: a unit (with and without its header)
// that compiles under a careful user's warnings and draws or holds each chosen object.
TEST(Target, SceneUnitsOfEveryTargetAndKindCompile) {
    const TempDir dir;
    const std::string scene = std::string(TESSARIN_EXAMPLES) + "/scene.ase";
    // Pairs the options that select objects with the names expected in the unit, in the expected
    // order. Numbers count from one, so "#1" is Red_Pyramid, and the space in "Painted Triangle"
    // becomes an underscore.
    struct Choice {
        std::vector<std::string> arguments;
        std::vector<std::string> objects;
    };
    const std::vector<Choice> choices = {
        {{"--all"}, kSceneObjects},
        {{"--object", "Painted Triangle", "--object", "#1"}, {"Painted_Triangle", "Red_Pyramid"}},
        {{"--object", "#2"}, {"Two_Tone_Panel"}}};
    for (const char* target : {"gl33", "gles3", "data"}) {
        for (const char* kind : {"2", "3"}) {
            for (const Choice& choice : choices) {
                for (const bool withHeader : {false, true}) {
                    const std::string what = std::string(target) + " -k " + kind + " " +
                                             choice.arguments[0] + " " + choice.arguments.back() +
                                             (withHeader ? " header" : "");
                    // All 36 combinations (3 targets, 2 kinds, 3 choices, with and without a
                    // header) share this folder, and a name left from the previous round would be
                    // refused. Removing a file that does not exist is no error, so the first round
                    // passes too.
                    fs::remove(dir / "scene.cpp");
                    fs::remove(dir / "scene.h");
                    // The wrap name has to be drawScene, because expectSceneUnit searches for that
                    // name literally.
                    std::vector<std::string> arguments = {"--target", target,   "-k",
                                                          kind,       "--wrap", "drawScene"};
                    arguments.insert(arguments.end(), choice.arguments.begin(),
                                     choice.arguments.end());
                    if (withHeader) {
                        arguments.insert(arguments.end(), {"--header", "scene.h"});
                    }
                    const ProcessResult conversion =
                        convertInto(dir, "scene.cpp", arguments, scene);
                    ASSERT_EQ(conversion.exitCode, 0) << what << ": " << conversion.standardError;
                    const std::string code = readFile(dir / "scene.cpp");
                    // A data header holds every declaration and the list; a GL header the
                    // declarations, the unit the functions.
                    const std::string header = withHeader ? readFile(dir / "scene.h") : "";
                    const bool data = std::string(target) == "data";
                    // Without a header the first string is empty and the code is searched alone.
                    // With one, the prototypes in a GL header do not disturb the counts, as the
                    // patterns ask for a body.
                    expectSceneUnit(target, data && withHeader ? header : header + code,
                                    choice.objects);
                    // Only the syntax and the types are checked, so neither an object file nor a
                    // GL library is needed. -Werror turns any warning into a failing exit code,
                    // and the working directory lets the unit find scene.h beside it.
                    const ProcessResult compile =
                        runProgram(TESSARIN_CXX,
                                   {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-pedantic",
                                    "-fsyntax-only", "scene.cpp"},
                                   "", dir.path());
                    EXPECT_EQ(compile.exitCode, 0)
                        << what << ": " << compile.standardError.substr(0, 2000);
                }
            }
        }
    }
}

} // namespace
} // namespace tessarin::test
