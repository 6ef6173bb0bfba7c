// --normals through the real binary: built normals reach every corner in every kind (kind 1 a
// normal per corner, kind 3 a vertex per distinct corner) and the picture, while the file's
// normals keep each kind's classic rule; the one note of what was done.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {
namespace {

const std::string kExamples = TESSARIN_EXAMPLES;

ProcessResult convert(const std::vector<std::string>& options, const std::string& input) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", "-", input});
    return runProgram(TESSARIN_BINARY, arguments, "");
}

long occurrences(const std::string& text, const std::string& piece) {
    long count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// The first face of flat_first_face.ase has no smoothing group, so kind 1 sends the file's face
// normal once a face; built normals are sent at every corner, whatever the first face says.
TEST(NormalsCommand, KindOneSendsBuiltNormalsAtEveryCorner) {
    const std::string input = kExamples + "/flat_first_face.ase";
    const ProcessResult file = convert({"-k", "1"}, input);
    ASSERT_EQ(file.exitCode, 0) << file.standardError;
    const long faces = occurrences(file.standardOutput, "//face number ");
    ASSERT_GT(faces, 100);
    EXPECT_EQ(occurrences(file.standardOutput, "glNormal3f("), faces);
    for (const char* mode : {"flat", "smooth"}) {
        SCOPED_TRACE(mode);
        const ProcessResult built = convert({"-k", "1", "--normals", mode}, input);
        ASSERT_EQ(built.exitCode, 0) << built.standardError;
        EXPECT_EQ(occurrences(built.standardOutput, "glNormal3f("), 3 * faces);
    }
}

// no_normals.ase is a sphere of 92 vertices in two smoothing groups: kind 3 gives each vertex on
// the seam a vertex for each group's normal, as --split does, and its picture in every kind is
// the same, lit smoothly; the file's (no) normals draw otherwise, and so do flat ones.
TEST(NormalsCommand, EveryKindDrawsTheSameBuiltNormals) {
    const std::string input = kExamples + "/no_normals.ase";
    const ProcessResult indexed = convert({"-k", "3", "--normals", "smooth"}, input);
    const ProcessResult split = convert({"-k", "3", "--split", "--normals", "smooth"}, input);
    ASSERT_EQ(indexed.exitCode, 0) << indexed.standardError;
    EXPECT_EQ(indexed.standardOutput, split.standardOutput);
    EXPECT_NE(indexed.standardOutput, convert({"-k", "3"}, input).standardOutput);
    const auto picture = [&](const std::vector<std::string>& options) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--preview", "-", "--preview-size", "64", input});
        const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "");
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        return result.standardOutput;
    };
    for (const char* mode : {"flat", "smooth"}) {
        SCOPED_TRACE(mode);
        const std::string vertexArrays = picture({"-k", "2", "--normals", mode});
        EXPECT_EQ(picture({"-k", "1", "--normals", mode}), vertexArrays);
        EXPECT_EQ(picture({"-k", "3", "--normals", mode}), vertexArrays);
        EXPECT_NE(picture({"-k", "2"}), vertexArrays);
    }
    EXPECT_NE(picture({"-k", "2", "--normals", "flat"}),
              picture({"-k", "2", "--normals", "smooth"}));
}

// One note a file, naming each thing done with its count of objects (the file's mesh alone, or
// one object, without counts); nothing where every object keeps the file's normals.
TEST(NormalsCommand, OneNoteAFileTellsWhatWasDone) {
    const std::string scene = TESSARIN_MATERIAL_SCENE;
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string note;
    };
    const std::vector<Case> cases = {
        {{"--all"},
         scene,
         "normals turned to world space in 1 of 5 objects, built from smoothing groups in 3"},
        {{"--all", "--normals", "flat"}, scene, "normals built flat in 5 of 5 objects"},
        {{"--object", "#1", "--object", "#2"},
         scene,
         "normals built from smoothing groups in 1 of 2 objects"},
        {{"--object", "#2"}, scene, "normals built from smoothing groups"},
        {{"--normals", "smooth"}, kExamples + "/cube.ase", "normals built from smoothing groups"},
        {{"--all", "--normals", "file"}, scene, ""},
        {{}, kExamples + "/cube.ase", ""},
        {{"--object", "#1"}, scene, ""}, // its normals agree with its faces as given
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& option : c.options) {
            shown += option + ' ';
        }
        SCOPED_TRACE(shown + c.input);
        const ProcessResult result = convert(c.options, c.input);
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::string expected =
            c.note.empty() ? "" : "Note: " + c.input + ": " + c.note + "\n";
        std::string notes;
        for (std::size_t at = result.standardError.find("Note: "); at != std::string::npos;
             at = result.standardError.find("Note: ", at + 1)) {
            notes += result.standardError.substr(at, result.standardError.find('\n', at) + 1 - at);
        }
        EXPECT_EQ(notes, expected) << result.standardError;
    }
}

} // namespace
} // namespace tessarin::test
