// Every example the README, the pages of docs/ and the manual page show is run as shown: each
// command line in a folder holding the models it names, each CMake snippet as a project built
// against an install of this build. An example that no longer works fails here, not for a
// newcomer.
#include "tests/support/process.h"
#include "tests/support/roff_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TESSARIN_SOURCE_DIR;
const fs::path kExamples = kSource / "examples";

// The Markdown documents: the README, then each page of docs/ in name order.
std::vector<fs::path> markdownDocuments() {
    std::vector<fs::path> documents;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "docs")) {
        if (entry.path().extension() == ".md") {
            documents.push_back(entry.path());
        }
    }
    std::sort(documents.begin(), documents.end());
    documents.insert(documents.begin(), kSource / "README.md");
    return documents;
}

ProcessResult run(const std::vector<std::string>& args, const fs::path& folder = {}) {
    ProcessOptions options;
    options.args = args;
    options.workingDirectory = folder;
    options.timeout = std::chrono::seconds(300);
    return runProcess(options);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Markdown: the indented lines that start with "tessarin " (a trailing "# note" dropped), but
// not a synopsis with its brackets. The manual: the ".B tessarin ..." lines of its EXAMPLES.
std::vector<std::string> exampleCommands() {
    std::vector<std::string> commands;
    for (const fs::path& document : markdownDocuments()) {
        for (std::string line : linesOf(readFile(document))) {
            if (!line.starts_with("    tessarin ") || line.find('[') != std::string::npos) {
                continue;
            }
            line = line.substr(4, line.find(" #") == std::string::npos ? std::string::npos
                                                                       : line.find(" #") - 4);
            commands.push_back(line);
        }
    }
    bool inExamples = false;
    for (const std::string& line : linesOf(plainRoff(readFile(kSource / "doc/tessarin.1")))) {
        if (line.starts_with(".SH ")) {
            inExamples = line == ".SH EXAMPLES";
        } else if (inExamples && line.starts_with(".B tessarin ")) {
            commands.push_back(line.substr(3));
        }
    }
    return commands;
}

// The folder a user would run the examples in: the models under the names they use.
void fillModelFolder(const fs::path& folder) {
    fs::create_directories(folder / "models");
    fs::create_directories(folder / "examples");
    fs::create_directories(folder / "doc");
    for (const std::string name : {"cube.ase", "box.ase", "models/box.ase", "models/ball.ase"}) {
        fs::copy_file(kExamples / (name.ends_with("ball.ase") ? "sphere.ase" : "cube.ase"),
                      folder / name);
    }
    fs::copy_file(kExamples / "sphere.ase", folder / "model.ase");
    fs::copy_file(kExamples / "torus_crlf.ase", folder / "examples/torus_crlf.ase");
    fs::copy_file(kExamples / "scene.ase", folder / "examples/scene.ase");
    fs::copy_file(kExamples / "scene.ase", folder / "scene.ase");
}

TEST(DocumentedCommands, RunAsShown) {
    const std::vector<std::string> commands = exampleCommands();
    ASSERT_GE(commands.size(), 10U) << "the examples were not found";
    const std::string path = fs::path(TESSARIN_BINARY).parent_path().string() + ":/usr/bin:/bin";
    for (std::string command : commands) {
        SCOPED_TRACE(command);
        const TempDir folder;
        fillModelFolder(folder.path());
        // A pager needs no terminal here; cat shows the same text.
        if (const std::size_t pager = command.find("| less"); pager != std::string::npos) {
            command.replace(pager, 6, "| cat");
        }
        const ProcessResult result =
            run({"/bin/sh", "-c", "PATH=" + path + " && set -e && " + command}, folder.path());
        EXPECT_EQ(result.exitCode, 0) << result.standardError.substr(0, 2000);
    }
}

// The lines of each "```cmake" block of the Markdown documents and each ".nf" block of the
// manual's build integration.
std::vector<std::string> cmakeSnippets() {
    std::vector<std::string> snippets;
    std::string current;
    bool inside = false;
    for (const fs::path& document : markdownDocuments()) {
        for (const std::string& line : linesOf(readFile(document))) {
            if (line == "```cmake") {
                inside = true;
                current.clear();
            } else if (inside && line == "```") {
                inside = false;
                snippets.push_back(current);
            } else if (inside) {
                current += line + "\n";
            }
        }
    }
    for (const std::string& line : linesOf(plainRoff(readFile(kSource / "doc/tessarin.1")))) {
        if (line == ".nf") {
            inside = true;
            current.clear();
        } else if (inside && line == ".fi") {
            inside = false;
            if (current.find("find_package") != std::string::npos) {
                snippets.push_back(current);
            }
        } else if (inside) {
            current += line + "\n";
        }
    }
    return snippets;
}

TEST(DocumentedCMake, BuildsAgainstAnInstall) {
    const std::vector<std::string> snippets = cmakeSnippets();
    ASSERT_GE(snippets.size(), 2U) << "one in the README, one in the manual";
    const TempDir prefix;
    const ProcessResult install =
        run({TESSARIN_CMAKE, "--install", TESSARIN_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.standardError.substr(0, 2000);
    for (const std::string& snippet : snippets) {
        SCOPED_TRACE(snippet);
        const TempDir project;
        const fs::path source = project / "source";
        fillModelFolder(source);
        writeFile(source / "CMakeLists.txt",
                  "cmake_minimum_required(VERSION 3.25)\nproject(example LANGUAGES CXX)\n" +
                      snippet);
        // The program the snippet names calls the generated function.
        writeFile(source / "main.cpp",
                  "void drawBox();\nint main(int argc, char**) {\n"
                  "    if (argc > 5) {\n        drawBox();\n    }\n    return 0;\n}\n");
        const fs::path build = project / "build";
        const ProcessResult configured =
            run({TESSARIN_CMAKE, "-S", source.string(), "-B", build.string(), "-G",
                 TESSARIN_GENERATOR, std::string("-DCMAKE_MAKE_PROGRAM=") + TESSARIN_MAKE_PROGRAM,
                 std::string("-DCMAKE_CXX_COMPILER=") + TESSARIN_CXX,
                 "-DCMAKE_PREFIX_PATH=" + prefix.path().string()});
        ASSERT_EQ(configured.exitCode, 0) << configured.standardError.substr(0, 2000);
        const ProcessResult built = run({TESSARIN_CMAKE, "--build", build.string()});
        EXPECT_EQ(built.exitCode, 0) << built.standardOutput.substr(0, 2000);
    }
}

} // namespace
} // namespace tessarin::test
