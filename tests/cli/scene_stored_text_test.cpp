// Scenes whose objects are larger than the pieces the program reads them in, through the real
// binary: each object read again from where the text is stored (the file, or a copy of a decoded
// or piped text) gives what the classic conversion gives for that object cut out alone.
#include "tests/support/process.h"
#include "tests/support/same_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

std::string withCrLf(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

// A strip of vertices two by two, with as many faces as vertices allow, its node name quoted
// with braces inside (they must not count) and, where asked, a word longer than a megabyte.
std::string stripObject(const std::string& name, int vertices, bool longWord) {
    std::string text = "*GEOMOBJECT {\n*NODE_NAME \"" + name + " {\"\n";
    if (longWord) {
        text += std::string("*COMMENT ") + std::string(std::size_t{1536} * 1024, 'w') + "\n";
    }
    text += "*MESH {\n*MESH_NUMVERTEX " + std::to_string(vertices) + "\n*MESH_NUMFACES " +
            std::to_string(vertices - 2) + "\n*MESH_VERTEX_LIST {\n";
    for (int v = 0; v < vertices; ++v) {
        text += std::string("*MESH_VERTEX ") + std::to_string(v) + "\t" + std::to_string(v / 2) +
                ".2500\t" + std::to_string(v % 2) + ".7500\t0.1250\n";
    }
    text += "}\n*MESH_FACE_LIST {\n";
    for (int f = 0; f + 2 < vertices; ++f) {
        text += std::string("*MESH_FACE ") + std::to_string(f) + ": A: " + std::to_string(f) +
                " B: " + std::to_string(f + 1) + " C: " + std::to_string(f + 2) +
                " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    }
    return text + "}\n}\n*MATERIAL_REF 0\n}\n";
}

struct Scene {
    std::string prefix;
    std::vector<std::string> blocks;

    std::string text() const {
        std::string all = prefix;
        for (const std::string& block : blocks) {
            all += block;
        }
        return all;
    }
};

// Objects of a few bytes to several megabytes, with LF and with CR LF line ends, so that their
// edges fall anywhere in the pieces read.
Scene mixedScene() {
    Scene scene;
    scene.prefix = "*3DSMAX_ASCIIEXPORT 200\n*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n"
                   "*MATERIAL 0 {\n*MATERIAL_NAME \"Grey\"\n*MATERIAL_DIFFUSE 0.5 0.5 0.5\n}\n}\n";
    scene.blocks.push_back(stripObject("Small", 4, false));
    scene.blocks.push_back(stripObject("Long", 19000, false));
    scene.blocks.push_back(withCrLf(stripObject("Long CR LF", 17000, false)));
    scene.blocks.push_back(stripObject("Wordy", 300, true));
    scene.blocks.push_back(withCrLf(stripObject("Last", 5, false)));
    return scene;
}

// The text with every from replaced by to.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

ProcessResult run(const fs::path& folder, std::vector<std::string> args, const std::string& file) {
    args.push_back(file);
    return runProgram(TESSARIN_BINARY, args, "", folder);
}

// Each object chosen from the scene is the classic conversion of the text before the first
// object followed by its block, in kinds 2 and 3.
TEST(SceneStoredText, EachObjectIsTheClassicConversionOfItsCutOutText) {
    const TempDir folder;
    const Scene scene = mixedScene();
    writeFile(folder.path() / "scene.ase", scene.text());
    for (std::size_t i = 0; i < scene.blocks.size(); ++i) {
        const std::string cut = std::string("cut") + std::to_string(i + 1) + ".ase";
        writeFile(folder.path() / cut, scene.prefix + scene.blocks[i]);
        for (const std::string kind : {"2", "3"}) {
            const ProcessResult chosen = run(folder.path(),
                                             {"--object", std::string("#") + std::to_string(i + 1),
                                              "--normals", "file", "-k", kind, "-o", "-"},
                                             "scene.ase");
            const ProcessResult classic = run(folder.path(), {"-k", kind, "-o", "-"}, cut);
            EXPECT_EQ(chosen.exitCode, 0) << chosen.standardError;
            EXPECT_EQ(classic.exitCode, 0) << classic.standardError;
            EXPECT_GT(classic.standardOutput.size(), 100U);
            EXPECT_TRUE(sameText(chosen.standardOutput, classic.standardOutput))
                << "object " << i + 1 << " kind " << kind;
        }
    }
    const ProcessResult list = run(folder.path(), {"--list"}, "scene.ase");
    EXPECT_EQ(list.exitCode, 0) << list.standardError;
    EXPECT_NE(list.standardOutput.find("scene.ase #2 'Long {' (identifier Long): 18998 faces, "
                                       "19000 vertices, 0 texture vertices, "
                                       "normals no, colours no, material 'Grey'\n"),
              std::string::npos)
        << list.standardOutput.substr(0, 2000);
    EXPECT_NE(
        list.standardOutput.find("scene.ase #5 'Last {' (identifier Last): 3 faces, 5 vertices"),
        std::string::npos);
}

// The same scene stored as UTF-16 and read from a FIFO lists and converts exactly as the 8-bit
// file: the decoded and the piped text are kept in a copy and read again from there.
TEST(SceneStoredText, DecodedAndPipedScenesReadAsTheFile) {
    const TempDir folder;
    const std::string text = mixedScene().text();
    writeFile(folder.path() / "a.ase", text);
    writeFile(folder.path() / "w.ase", utf16Le(text));
    const std::vector<std::vector<std::string>> requests = {
        {"--list"},
        {"--all", "-k", "3", "--wrap", "drawScene", "-o", "-"},
        {"--all", "-k", "3", "--target", "gl33", "--wrap", "drawScene", "-o", "-"},
        {"--object", "#3", "-k", "2", "-o", "-"}};
    for (const std::vector<std::string>& request : requests) {
        const ProcessResult file = run(folder.path(), request, "a.ase");
        ASSERT_EQ(file.exitCode, 0) << file.standardError;
        EXPECT_GT(file.standardOutput.size(), 200U);
        const ProcessResult wide = run(folder.path(), request, "w.ase");
        EXPECT_EQ(wide.exitCode, 0) << wide.standardError;
        const bool list = request.front() == "--list";
        const std::string expected =
            list ? replaced(file.standardOutput, "a.ase", "w.ase") : file.standardOutput;
        EXPECT_TRUE(sameText(wide.standardOutput, expected)) << request.front() << " UTF-16";

        const fs::path pipe = folder.path() / "piped.ase";
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << utf16Le(text); });
        const ProcessResult piped = run(folder.path(), request, "piped.ase");
        writer.join();
        EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
        EXPECT_TRUE(sameText(piped.standardOutput,
                             list ? replaced(expected, "w.ase", "piped.ase") : expected))
            << request.front() << " FIFO";
    }
}

} // namespace
} // namespace tessarin::test
