// Wrapped output stands on its own: every example, in every kind and with the options for
// engines, converted with --wrap, compiled with the warnings a careful user turns on, and linked
// into one program with libGL.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// A flat grid of columns x rows vertices, two faces per cell, in the layout of an exporter.
std::string gridModel(int columns, int rows) {
    std::string text = "*GEOMOBJECT {\n\t*MESH {\n";
    const int faces = 2 * (columns - 1) * (rows - 1);
    text += "\t\t*MESH_NUMVERTEX " + std::to_string(columns * rows) + "\n";
    text += "\t\t*MESH_NUMFACES " + std::to_string(faces) + "\n";
    text += "\t\t*MESH_VERTEX_LIST {\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            text += "\t\t\t*MESH_VERTEX " + std::to_string(row * columns + column) + "\t" +
                    std::to_string(column) + ".0\t" + std::to_string(row) + ".0\t0.0\n";
        }
    }
    text += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    int face = 0;
    const auto addFace = [&](int a, int b, int c) {
        text += "\t\t\t*MESH_FACE " + std::to_string(face++) + ": A: " + std::to_string(a) +
                " B: " + std::to_string(b) + " C: " + std::to_string(c) +
                " AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    };
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const int corner = row * columns + column;
            addFace(corner, corner + 1, corner + columns + 1);
            addFace(corner + columns + 1, corner + columns, corner);
        }
    }
    text += "\t\t}\n\t}\n}\n";
    return text;
}

struct Model {
    std::string function; // the name the unit defines
    fs::path file;
};

// Every example file, unusual_values.ase with its coordinates beyond a float's range included.
std::vector<Model> exampleModels() {
    std::vector<Model> models;
    for (const auto& entry : fs::directory_iterator(TESSARIN_EXAMPLES)) {
        if (entry.path().extension() == ".ase") { // not the example programs
            models.push_back({"draw_" + entry.path().stem().string(), entry.path()});
        }
    }
    return models;
}

// Declares every drawing function and takes its address, so the linker must find each one;
// nothing is called, as there is no GL context.
std::string mainUnit(const std::vector<Model>& models) {
    std::string text;
    for (const Model& model : models) {
        text += "void " + model.function + "();\n";
    }
    text += "typedef void (*Draw)();\nint main(int argc, char**) {\n"
            "    const Draw draws[] = {\n";
    for (const Model& model : models) {
        text += "        " + model.function + ",\n";
    }
    text += "    };\n    if (argc > 1000) {\n"
            "        for (Draw draw : draws) draw();\n    }\n"
            "    return 0;\n}\n";
    return text;
}

// Converts each model into folder/FUNCTION.cpp, then compiles and links them all with main.
void expectUnitsCompileAndLink(const std::string& kind, const std::vector<Model>& models,
                               const std::vector<std::string>& conversionOptions = {}) {
    const TempDir folder;
    std::vector<std::string> compile = {
        TESSARIN_CXX, "-std=c++11", "-Wall", "-Wextra", "-Wmissing-declarations",
        "-Werror",    "-pedantic",  "-o",    "program", "main.cpp"};
    for (const Model& model : models) {
        const std::string unit = model.function + ".cpp";
        std::vector<std::string> args = {"-k", kind, "--wrap", model.function, "-o", unit};
        args.insert(args.end(), conversionOptions.begin(), conversionOptions.end());
        args.push_back(model.file.string());
        const ProcessResult conversion = runProgram(TESSARIN_BINARY, args, "", folder.path());
        ASSERT_EQ(conversion.exitCode, 0) << model.file << conversion.standardError;
        compile.push_back(unit);
    }
    writeFile(folder / "main.cpp", mainUnit(models));
    compile.emplace_back("-lGL");

    ProcessOptions options;
    options.args = compile;
    options.workingDirectory = folder.path();
    options.timeout = std::chrono::seconds(240);
    const ProcessResult compiled = runProcess(options);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.standardError;
    EXPECT_EQ(compiled.standardError, "");

    const ProcessResult run = runProgram((folder / "program").string(), {}, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(WrappedUnit, DisplayListsCompileAndLinkTogether) {
    expectUnitsCompileAndLink("display-list", exampleModels());
}

TEST(WrappedUnit, VertexArraysCompileAndLinkTogether) {
    expectUnitsCompileAndLink("vertex-array", exampleModels());
}

// Beyond the examples: more than 256 vertices (GLushort indices) and more than 65536 (GLuint).
TEST(WrappedUnit, IndexedArraysOfEveryIndexTypeCompileAndLinkTogether) {
    const TempDir models;
    writeFile(models / "grid_306.ase", gridModel(17, 18));
    writeFile(models / "grid_66049.ase", gridModel(257, 257));
    std::vector<Model> all = exampleModels();
    all.push_back({"draw_grid_306", models / "grid_306.ase"});
    all.push_back({"draw_grid_66049", models / "grid_66049.ase"});
    expectUnitsCompileAndLink("indexed", all);
}

// Float literals (infinities included), split vertices and flipped coordinates compile as well.
TEST(WrappedUnit, UnitsForEnginesCompileAndLinkTogether) {
    expectUnitsCompileAndLink("indexed", exampleModels(), {"--split", "--float", "--flip-v"});
    expectUnitsCompileAndLink("display-list", exampleModels(), {"--float"});
}

} // namespace
} // namespace tessarin::test
