// Every processing option on every path (the file's mesh, one --object, several, --all) and every
// target, through the real binary: applied where it is accepted, or refused with exit 2 and the
// reason; the preview's facts and the viewer page on every path; an object without faces.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = TESSARIN_MATERIAL_SCENE;

struct Outcome {
    int exitCode = -1;
    std::string standardError;
    std::string code; // the -o file, empty when none was made
    bool made = false;
};

// The program run on the scene, copied as in.ase into a folder of its own, its code into out.cpp.
Outcome run(const std::vector<std::string>& arguments, const std::string& input = {}) {
    const TempDir folder;
    writeFile(folder / "in.ase", input.empty() ? readFile(kScene) : input);
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"-o", "out.cpp", "in.ase"});
    const ProcessResult result = runProgram(TESSARIN_BINARY, all, "", folder.path());
    Outcome done{result.exitCode, result.standardError, {}, fs::exists(folder / "out.cpp")};
    if (done.made) {
        done.code = readFile(folder / "out.cpp");
    }
    return done;
}

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

struct Path {
    const char* name;
    std::vector<std::string> arguments;
    bool objects;     // chooses objects (the scene options apply)
    bool textured;    // holds 'Checker Quad' (#3), whose material places its texture
    bool turned;      // holds 'Turned Panel' (#5), whose normals its node turns (the file's mesh
                      // is turned by the last object's node, the panel's)
    bool materialsOn; // materials are written without being asked for (--all)
};

const std::vector<Path> kPaths = {
    {"file's mesh", {}, false, false, true, false},
    {"one object", {"--object", "#5"}, true, false, true, false},
    {"several objects", {"--object", "#3", "--object", "#5"}, true, true, true, false},
    {"every object", {"--all"}, true, true, true, true},
};

struct TargetForm {
    const char* name;
    std::vector<std::string> arguments;
    bool unit;
};

const std::vector<TargetForm> kTargets = {
    {"fragment", {}, false},
    {"legacy unit", {"--wrap", "drawIt"}, true},
    {"gl33", {"--target", "gl33", "--wrap", "drawIt"}, true},
    {"gles3", {"--target", "gles3", "--wrap", "drawIt"}, true},
    {"data", {"--target", "data", "--wrap", "drawIt"}, true},
};

// --center and --fit move every path's code; a fixed-function or GL unit ends with the
// placement's constants, a data unit's boxes are those of the placed meshes. The example scene's
// selections all lie off the origin.
TEST(OptionPaths, PlacementAppliesOnEveryPathAndTarget) {
    const std::string scene = readFile(std::string(TESSARIN_EXAMPLES) + "/scene.ase");
    const std::vector<Path> paths = {
        {"file's mesh", {}, false, false, false, false},
        {"one object", {"--object", "#1"}, true, false, false, false},
        {"several objects", {"--object", "#1", "--object", "#3"}, true, false, false, false},
        {"every object", {"--all"}, true, false, false, true},
    };
    for (const Path& path : paths) {
        for (const TargetForm& target : kTargets) {
            SCOPED_TRACE(std::string(path.name) + ", " + target.name);
            const std::vector<std::string> base =
                joined({"-k", "3"}, joined(path.arguments, target.arguments));
            const Outcome plain = run(base, scene);
            ASSERT_EQ(plain.exitCode, 0) << plain.standardError;
            for (const std::vector<std::string>& placement :
                 std::vector<std::vector<std::string>>{{"--center"}, {"--fit", "3"}}) {
                const Outcome placed = run(joined(base, placement), scene);
                ASSERT_EQ(placed.exitCode, 0) << placed.standardError;
                EXPECT_NE(placed.code, plain.code) << placement[0];
                const bool constants = target.unit && std::string(target.name) != "data";
                EXPECT_EQ(placed.code.find("drawIt_boundsMin[3]") != std::string::npos, constants)
                    << placement[0];
                EXPECT_EQ(placed.code.find("drawIt_scale = ") != std::string::npos, constants)
                    << placement[0];
            }
        }
    }
}

// The floats of every "KEY{x, y, z}" of a unit, in order.
std::vector<float> triplesAfter(const std::string& code, const std::string& key) {
    std::vector<float> values;
    for (std::size_t at = code.find(key); at != std::string::npos; at = code.find(key, at + 1)) {
        const char* p = code.data() + at + key.size();
        for (int i = 0; i < 3; ++i) {
            float value = 0;
            const auto [end, error] = std::from_chars(p, code.data() + code.size(), value);
            EXPECT_EQ(error, std::errc{});
            values.push_back(value);
            p = end;
            while (*p == 'f' || *p == ',' || *p == ' ') {
                ++p;
            }
        }
    }
    return values;
}

// One box for the whole selection: every object is moved by the same offset, so the objects keep
// their places relative to each other, and the box of them all is centred.
TEST(OptionPaths, PlacementMovesTheObjectsTogether) {
    const std::vector<std::string> data = {"--all", "--target", "data", "--wrap", "s", "-k", "3"};
    const std::string key = "bounds_min[3] = {";
    const std::vector<float> before = triplesAfter(run(data).code, key);
    const std::vector<float> after = triplesAfter(run(joined(data, {"--center"})).code, key);
    ASSERT_EQ(before.size(), 18U); // five objects, then the box around them all
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 3; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i] - before[i], after[i % 3] - before[i % 3]) << i;
    }
    const std::vector<float> centredHigh =
        triplesAfter(run(joined(data, {"--center"})).code, "bounds_max[3] = {");
    ASSERT_EQ(centredHigh.size(), 18U);
    for (std::size_t i = 15; i < 18; ++i) {
        EXPECT_FLOAT_EQ(after[i], -centredHigh[i]) << "the scene's box is centred";
    }
    const Outcome unit = run({"--all", "--wrap", "s", "--fit", "2"});
    ASSERT_EQ(unit.exitCode, 0);
    EXPECT_NE(unit.code.find("extern const float s_scale = "), std::string::npos);
    const std::vector<float> low = triplesAfter(unit.code, "s_boundsMin[3] = {");
    const std::vector<float> high = triplesAfter(unit.code, "s_boundsMax[3] = {");
    ASSERT_EQ(low.size(), 3U);
    ASSERT_EQ(high.size(), 3U);
    // Centred, and the largest side of the box of every object is the cube's side.
    float largest = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(low[i], -high[i]) << i;
        largest = std::max(largest, high[i] - low[i]);
    }
    EXPECT_FLOAT_EQ(largest, 2.0F);
}

// The scene options change the code of every path that chooses objects holding what they act on;
// on the file's mesh they are refused, as it has no node and no material.
TEST(OptionPaths, SceneOptionsApplyWhereObjectsAreChosen) {
    struct Option {
        std::vector<std::string> arguments;
        bool Path::*shows;
    };
    const std::vector<Option> options = {
        {{"--uv-transform"}, &Path::textured},
    };
    for (const Path& path : kPaths) {
        for (const TargetForm& target : kTargets) {
            for (const Option& option : options) {
                SCOPED_TRACE(std::string(path.name) + ", " + target.name + ", " +
                             option.arguments[0]);
                const std::vector<std::string> base =
                    joined({"-k", "2"}, joined(path.arguments, target.arguments));
                const Outcome with = run(joined(base, option.arguments));
                if (!path.objects) {
                    EXPECT_EQ(with.exitCode, 2);
                    EXPECT_NE(with.standardError.find(option.arguments[0]), std::string::npos);
                    continue;
                }
                ASSERT_EQ(with.exitCode, 0) << with.standardError;
                EXPECT_EQ(with.code != run(base).code, path.*option.shows);
            }
        }
    }
}

// Every normals mode on every path and target: world turns the normals where a node turns them
// (--world-normals is its other name), flat and smooth build them on every path, and auto is the
// default of the scene paths while the file's mesh keeps the file's normals unless asked.
TEST(OptionPaths, NormalsModesApplyOnEveryPathAndTarget) {
    for (const Path& path : kPaths) {
        for (const TargetForm& target : kTargets) {
            SCOPED_TRACE(std::string(path.name) + ", " + target.name);
            const std::vector<std::string> base =
                joined({"-k", "3"}, joined(path.arguments, target.arguments));
            const Outcome file = run(joined(base, {"--normals", "file"}));
            ASSERT_EQ(file.exitCode, 0) << file.standardError;
            EXPECT_EQ(file.standardError.find("Note: in.ase: normals"), std::string::npos);
            struct Mode {
                const char* name;
                bool changes;
                const char* note; // what the note says was done
            };
            const std::vector<Mode> modes = {
                {"world", path.turned, "turned to world space"},
                {"flat", true, "built flat"},
                {"smooth", true, "built from smoothing groups"},
            };
            for (const Mode& mode : modes) {
                SCOPED_TRACE(mode.name);
                const Outcome with = run(joined(base, {"--normals", mode.name}));
                ASSERT_EQ(with.exitCode, 0) << with.standardError;
                EXPECT_EQ(with.code != file.code, mode.changes);
                EXPECT_EQ(with.standardError.find(mode.note) != std::string::npos, mode.changes)
                    << with.standardError;
            }
            EXPECT_EQ(run(joined(base, {"--world-normals"})).code,
                      run(joined(base, {"--normals", "world"})).code);
            const Outcome automatic = run(joined(base, {"--normals", "auto"}));
            ASSERT_EQ(automatic.exitCode, 0) << automatic.standardError;
            EXPECT_EQ(run(base).code, path.objects ? automatic.code : file.code);
            if (path.objects) {
                EXPECT_NE(automatic.code, file.code);
            }
        }
    }
}

// --materials colours every path of chosen objects (one object alone needs a unit for it), and
// --all has them unless --no-materials leaves them out.
TEST(OptionPaths, MaterialsApplyOnEveryPathOfObjects) {
    for (const Path& path : kPaths) {
        for (const TargetForm& target : kTargets) {
            SCOPED_TRACE(std::string(path.name) + ", " + target.name);
            const std::vector<std::string> base =
                joined({"-k", "2"}, joined(path.arguments, target.arguments));
            const Outcome with = run(joined(base, {"--materials"}));
            const bool alone = path.arguments.size() == 2 && !target.unit;
            if (!path.objects || alone) {
                EXPECT_EQ(with.exitCode, 2);
                EXPECT_NE(with.standardError.find("--materials"), std::string::npos);
                continue;
            }
            ASSERT_EQ(with.exitCode, 0) << with.standardError;
            const std::string without =
                path.materialsOn ? run(joined(base, {"--no-materials"})).code : run(base).code;
            EXPECT_NE(with.code, without);
            EXPECT_NE(with.code.find(target.unit ? "material" : "glColor4f"), std::string::npos);
        }
    }
}

// --merge joins the objects of every path that chooses several, in every buffer target: one vertex
// array and its buffers (one vertices array in a data unit) instead of one each; elsewhere it is
// refused.
TEST(OptionPaths, MergeAppliesToEveryPathOfSeveralObjects) {
    for (const Path& path : kPaths) {
        for (const TargetForm& target : kTargets) {
            SCOPED_TRACE(std::string(path.name) + ", " + target.name);
            const std::vector<std::string> base =
                joined({"-k", "3"}, joined(path.arguments, target.arguments));
            const Outcome merged = run(joined(base, {"--merge"}));
            const bool buffers = target.arguments.size() > 2;
            const bool several = path.arguments.size() != 2;
            if (!buffers || !path.objects || !several) {
                EXPECT_EQ(merged.exitCode, 2);
                EXPECT_NE(merged.standardError.find("--merge"), std::string::npos);
                continue;
            }
            ASSERT_EQ(merged.exitCode, 0) << merged.standardError;
            const Outcome apart = run(base);
            EXPECT_NE(merged.code, apart.code);
            const std::string shared = std::string(target.name) == "data"
                                           ? "float vertices[] = {"
                                           : "static void drawIt_make()";
            EXPECT_NE(merged.code.find(shared), std::string::npos);
            EXPECT_EQ(merged.code.find(shared), merged.code.rfind(shared)) << "one set of buffers";
        }
    }
}

// --animation adds the nodes and the poses to every unit of chosen objects, in every target
// (NAME_draw_at where there is GL to draw with), and is refused on the other paths.
TEST(OptionPaths, AnimationAppliesToEveryUnitOfObjects) {
    for (const Path& path : kPaths) {
        for (const TargetForm& target : kTargets) {
            SCOPED_TRACE(std::string(path.name) + ", " + target.name);
            const std::vector<std::string> base =
                joined({"-k", "2"}, joined(path.arguments, target.arguments));
            const Outcome animated = run(joined(base, {"--animation"}));
            if (!path.objects || !target.unit) {
                EXPECT_EQ(animated.exitCode, 2);
                EXPECT_NE(animated.standardError.find("--animation"), std::string::npos);
                continue;
            }
            ASSERT_EQ(animated.exitCode, 0) << animated.standardError;
            const Outcome still = run(base);
            EXPECT_NE(animated.code.find("object_transform(std::size_t object"), std::string::npos);
            const bool data = std::string(target.name) == "data";
            EXPECT_EQ(animated.code.find("drawIt_draw_at(double seconds") != std::string::npos,
                      !data);
            EXPECT_EQ(still.code.find("node_world"), std::string::npos);
            // The records of the object table name each object's node.
            EXPECT_NE(animated.code.find("\tint node;"), std::string::npos);
            EXPECT_EQ(still.code.find("\tint node;"), std::string::npos);
        }
    }
}

// The picture is drawn in the colours the code draws, so the materials change it too, with or
// without the code.
TEST(OptionPaths, MaterialsColourThePicture) {
    const auto picture = [](const std::vector<std::string>& arguments) {
        const TempDir folder;
        writeFile(folder / "in.ase", readFile(kScene));
        std::vector<std::string> all = joined(arguments, {"--preview", "p.png", "in.ase"});
        const ProcessResult result = runProgram(TESSARIN_BINARY, all, "", folder.path());
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        return readFile(folder / "p.png");
    };
    const std::string coloured = picture({"--all"});
    EXPECT_NE(coloured, picture({"--all", "--no-materials"}));
    EXPECT_EQ(picture({"--object", "#1", "--object", "#2", "--materials"}),
              picture({"--object", "#1", "--object", "#2", "--materials", "-o", "out.cpp"}));
    EXPECT_NE(picture({"--object", "#1", "--object", "#2", "--materials"}),
              picture({"--object", "#1", "--object", "#2"}));
}

// A scene of an object without faces and one with a triangle.
std::string emptyAndFull() {
    const std::string header = "*3DSMAX_ASCIIEXPORT 200\n";
    const std::string empty = "*GEOMOBJECT {\n*NODE_NAME \"Empty\"\n*MESH {\n*MESH_NUMVERTEX 0\n"
                              "*MESH_NUMFACES 0\n}\n}\n";
    const std::string full =
        "*GEOMOBJECT {\n*NODE_NAME \"Tri\"\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n"
        "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n"
        "}\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n}\n}\n}\n";
    return header + empty + full;
}

// A selection without faces is refused on every path, as the file's mesh is, unless
// --allow-empty; a selection that draws something converts whatever else it holds.
TEST(OptionPaths, AnEmptySelectionIsRefusedOnEveryPath) {
    const std::string scene = emptyAndFull();
    const std::string emptyFile = "*3DSMAX_ASCIIEXPORT 200\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        bool empty;
    };
    const std::vector<Case> cases = {
        {{}, emptyFile, true},
        {{"--object", "Empty"}, scene, true},
        {{"--object", "Empty", "--object", "#1"}, scene, true},
        {{"--object", "Empty", "--object", "Tri"}, scene, false},
        {{"--all"}, scene, false},
    };
    for (const Case& c : cases) {
        for (const TargetForm& target : kTargets) {
            const std::string chosen =
                c.arguments.empty() ? std::string("file's mesh") : c.arguments.back();
            SCOPED_TRACE(chosen + ", " + target.name);
            const std::vector<std::string> base = joined(c.arguments, target.arguments);
            const Outcome refused = run(base, c.input);
            EXPECT_EQ(refused.exitCode, c.empty ? 1 : 0) << refused.standardError;
            EXPECT_EQ(refused.made, !c.empty);
            if (c.empty) {
                EXPECT_TRUE(refused.standardError.starts_with("Error: in.ase holds no mesh\n"))
                    << refused.standardError;
            }
            const Outcome allowed = run(joined(base, {"--allow-empty"}), c.input);
            EXPECT_EQ(allowed.exitCode, 0) << allowed.standardError;
            EXPECT_TRUE(allowed.made);
        }
    }
}

// --preview tells the selection's box on every path, and the note on missing normals where the
// selection has none.
TEST(OptionPaths, PreviewFactsOnEveryPath) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        const TempDir folder;
        writeFile(folder / "in.ase", readFile(kScene));
        std::vector<std::string> arguments = joined(path.arguments, {"--preview", "p.png"});
        arguments.emplace_back("in.ase");
        const ProcessResult picture = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(picture.exitCode, 0) << picture.standardError;
        EXPECT_NE(picture.standardError.find("Bounding box of in.ase after the axis turn: x "),
                  std::string::npos);
        EXPECT_TRUE(fs::exists(folder / "p.png"));
    }
    // A scene without normals: the file's are none, and the scene paths' auto builds them.
    const TempDir folder;
    writeFile(folder / "in.ase", readFile(std::string(TESSARIN_EXAMPLES) + "/scene.ase"));
    struct Choice {
        std::vector<std::string> arguments;
        bool unlit;
    };
    const std::vector<Choice> choices = {
        {{}, true},
        {{"--object", "#2", "--normals", "file"}, true},
        {{"--all", "--normals", "file"}, true},
        {{"--normals", "smooth"}, false},
        {{"--object", "#2"}, false},
        {{"--all"}, false},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.arguments.empty() ? "file's mesh" : choice.arguments.back());
        std::vector<std::string> arguments = joined(choice.arguments, {"--preview", "-", "in.ase"});
        const ProcessResult picture = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(picture.exitCode, 0) << picture.standardError;
        EXPECT_EQ(picture.standardError.find("Note: in.ase has no normals") != std::string::npos,
                  choice.unlit);
        EXPECT_EQ(picture.standardError.find("Note: in.ase: normals built from smoothing groups") !=
                      std::string::npos,
                  !choice.unlit);
    }
}

// The GPU options on every path: --optimize with kind 3 in every target (the fixed-function
// layout split), --quantize on the buffer targets (with --merge too), each refused elsewhere; a
// packed unit's vertices are bound or declared as bytes.
TEST(OptionPaths, GpuOptionsApplyOnEveryPathAndTarget) {
    for (const Path& path : kPaths) {
        for (const TargetForm& target : kTargets) {
            SCOPED_TRACE(std::string(path.name) + ", " + target.name);
            const std::vector<std::string> base =
                joined({"-k", "3"}, joined(path.arguments, target.arguments));
            const bool legacy = target.arguments.size() < 3;
            const Outcome plain = run(legacy ? joined(base, {"--split"}) : base);
            ASSERT_EQ(plain.exitCode, 0) << plain.standardError;
            for (const char* order : {"--optimize", "--optimize=overdraw"}) {
                const Outcome optimized = run(joined(base, {order}));
                EXPECT_EQ(optimized.exitCode, legacy ? 2 : 0) << optimized.standardError;
                const Outcome split = run(joined(base, {"--split", order}));
                EXPECT_EQ(split.exitCode, 0) << split.standardError;
                // The same arrays' sizes: only the order and the numbers may change.
                EXPECT_EQ(split.code.size(), plain.code.size()) << order;
            }
            // Every buffer target packs on every path, a scene of several objects with --merge
            // too (one box for the joined array).
            const bool data = std::string(target.name) == "data";
            const std::string packedMark =
                data ? "inline constexpr bool quantized = true;" : ", GL_UNSIGNED_SHORT, GL_TRUE, ";
            const Outcome packed = run(joined(base, {"--quantize"}));
            EXPECT_EQ(packed.exitCode, legacy ? 2 : 0) << packed.standardError;
            EXPECT_EQ(packed.made, !legacy);
            if (legacy) {
                continue;
            }
            EXPECT_NE(packed.code.find(packedMark), std::string::npos);
            // A GL scene's one shader pair decodes with the uniforms each object's draw sets.
            EXPECT_EQ(packed.code.find("uniform vec3 tessarin_position_scale;") !=
                          std::string::npos,
                      path.objects && !data);
            if (path.objects && std::string(path.name) != "one object") {
                const Outcome merged = run(joined(base, {"--merge", "--quantize"}));
                EXPECT_EQ(merged.exitCode, 0) << merged.standardError;
                EXPECT_NE(merged.code.find(packedMark), std::string::npos);
            }
        }
    }
}

// The faces and the vertices --list gives of an object ("#N 'NAME' (identifier ID): F faces,
// V vertices, ...").
std::vector<long> listedCounts(const std::string& listing, const std::string& object) {
    const std::size_t line = listing.find(" " + object + " '");
    const std::size_t at = listing.find("): ", line);
    if (line == std::string::npos || at == std::string::npos) {
        ADD_FAILURE() << object << " is not listed";
        return {0, 0};
    }
    const char* p = listing.data() + at + 3;
    long faces = 0;
    long vertices = 0;
    p = std::from_chars(p, listing.data() + listing.size(), faces).ptr + 8; // " faces, "
    std::from_chars(p, listing.data() + listing.size(), vertices);
    return {faces, vertices};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string spanOf(const std::string& page, const std::string& id) {
    const std::string start = "<span id=\"" + id + "\">";
    const std::size_t at = page.find(start);
    return at == std::string::npos
               ? ""
               : page.substr(at + start.size(),
                             page.find('<', at + start.size()) - at - start.size());
}

// --html makes the page of every path's selection: its counts are those --list gives of the
// chosen objects (the file's mesh is the last object), and its groups have the materials'
// colours where the code has them (--all, --materials), white otherwise.
TEST(OptionPaths, PageOnEveryPath) {
    const TempDir folder;
    writeFile(folder / "in.ase", readFile(kScene));
    const std::string listing =
        runProgram(TESSARIN_BINARY, {"--list", "in.ase"}, "", folder.path()).standardOutput;
    const std::vector<std::vector<std::string>> chosen = {
        {"#5"}, {"#5"}, {"#3", "#5"}, {"#1", "#2", "#3", "#4", "#5"}};
    for (std::size_t i = 0; i < kPaths.size(); ++i) {
        const Path& path = kPaths[i];
        for (const std::vector<std::string>& materials :
             std::vector<std::vector<std::string>>{{}, {"--materials"}, {"--no-materials"}}) {
            SCOPED_TRACE(std::string(path.name) + (materials.empty() ? "" : ", " + materials[0]));
            const std::vector<std::string> arguments =
                joined(joined(path.arguments, materials), {"--html", "-", "in.ase"});
            const ProcessResult page = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
            const bool refused =
                !materials.empty() &&
                (!path.objects ||
                 (materials[0] == "--materials" ? path.arguments.size() == 2 : !path.materialsOn));
            if (refused) {
                EXPECT_EQ(page.exitCode, 2) << page.standardError;
                continue;
            }
            ASSERT_EQ(page.exitCode, 0) << page.standardError;
            long faces = 0;
            long vertices = 0;
            for (const std::string& object : chosen[i]) {
                const std::vector<long> counts = listedCounts(listing, object);
                faces += counts[0];
                vertices += counts[1];
            }
            EXPECT_EQ(spanOf(page.standardOutput, "object-count"),
                      std::to_string(chosen[i].size()));
            EXPECT_EQ(spanOf(page.standardOutput, "vertex-count"), std::to_string(vertices));
            EXPECT_EQ(spanOf(page.standardOutput, "triangle-count"), std::to_string(faces));
            const bool coloured =
                materials.empty() ? path.materialsOn : materials[0] == "--materials";
            EXPECT_EQ(occurrences(page.standardOutput, "\"colour\":[") !=
                          occurrences(page.standardOutput, "\"colour\":[1,1,1]"),
                      coloured);
        }
    }
}

// Every rule of the command line, each refused with exit 2 and a line naming why.
TEST(OptionPaths, EveryRefusalNamesItsReason) {
    struct Refusal {
        std::vector<std::string> arguments;
        const char* reason;
    };
    const std::vector<Refusal> refusals = {
        {{"-o", "x.cpp", "a.ase", "b.ase"}, "-o names the output of one input, but 2"},
        {{"--preview", "p.png", "a.ase", "b.ase"}, "--preview draws the mesh of one input"},
        {{"--preview-size", "8", "a.ase"}, "--preview-size sizes the picture of --preview"},
        {{"-o", "-", "--preview", "-", "a.ase"}, "cannot both write to standard output"},
        {{"--list", "--all", "a.ase"}, "it takes no --object, --all, -o or --preview"},
        {{"--list", "-k", "3", "a.ase"}, "it takes no --kind"},
        {{"--list", "--wrap", "w", "a.ase"}, "it takes no --wrap"},
        {{"--list", "--center", "a.ase"}, "it takes no --center"},
        {{"--list", "-j", "2", "a.ase"}, "it takes no --jobs"},
        {{"--split", "a.ase"}, "--split applies to the indexed kind only"},
        {{"--header", "a.h", "a.ase"}, "--header holds the declarations of a unit"},
        {{"--wrap", "w", "--header", "a.h", "-o", "-", "a.ase"}, "--header and -o - cannot go"},
        {{"--wrap", "w", "--header", "a.h", "a.ase", "b.ase"}, "--header names the header of one"},
        {{"--target", "gl33", "a.ase"}, "--target gl33 writes a complete unit"},
        {{"--target", "data", "--wrap", "std", "a.ase"}, "cannot use 'std' as the namespace"},
        {{"--target", "gles3", "--wrap", "w", "-k", "1", "a.ase"}, "takes --kind 2"},
        {{"--target", "gl33", "--wrap", "w", "--float", "a.ase"}, "--float changes nothing"},
        {{"--encoding", "bytes", "a.ase"}, "--encoding bytes writes the arrays of a unit"},
        {{"--encoding", "bytes", "--wrap", "w", "-k", "1", "a.ase"}, "the immediate-mode code"},
        {{"--normals", "bent", "a.ase"}, "unknown normals 'bent': use file, world, flat"},
        {{"--world-normals", "--normals", "flat", "a.ase"}, "contradicts --normals flat"},
        {{"--list", "--normals", "auto", "a.ase"}, "it takes no --normals"},
        {{"--all", "--object", "x", "a.ase"}, "--all converts every object; --object"},
        {{"--all", "--materials", "--no-materials", "a.ase"}, "contradict each other"},
        {{"--materials", "a.ase"}, "--materials and --no-materials apply to the objects"},
        {{"--object", "x", "--no-materials", "a.ase"}, "--no-materials leaves out the materials"},
        {{"--uv-transform", "a.ase"}, "--uv-transform places the texture coordinates"},
        {{"--object", "x", "--materials", "a.ase"}, "--materials with one --object needs --wrap"},
        {{"--preview", "p.png", "--float", "a.ase"}, "--float shapes the code"},
        {{"--preview", "p.png", "--lf", "a.ase"}, "--lf shapes the code"},
        {{"--preview", "p.png", "--flip-v", "a.ase"}, "--flip-v shapes the code"},
        {{"--merge", "--all", "a.ase"}, "--merge joins the objects into one vertex buffer"},
        {{"--target", "gl33", "--wrap", "w", "--merge", "a.ase"}, "it takes --all or several"},
        {{"--target", "data", "--wrap", "w", "--merge", "--object", "x", "a.ase"},
         "it takes --all or several --object"},
        {{"--list", "--merge", "a.ase"}, "it takes no --merge"},
        {{"--preview", "p.png", "--all", "--uv-transform", "a.ase"}, "--uv-transform shapes"},
        {{"--animation", "--wrap", "w", "a.ase"}, "--animation moves the objects --object"},
        {{"--animation", "--all", "a.ase"}, "--animation writes the nodes and NAME_draw_at()"},
        {{"--animation", "--all", "--wrap", "w", "--fit", "2", "a.ase"}, "--center and --fit"},
        {{"--animation", "--all", "--wrap", "w", "--center", "a.ase"}, "--center and --fit"},
        {{"--list", "--animation", "a.ase"}, "it takes no --animation"},
        {{"--preview", "p.png", "--all", "--animation", "a.ase"},
         "--animation poses the code and the page, not the picture"},
        {{"--html", "p.html", "a.ase", "b.ase"}, "--html shows the mesh of one input, but 2"},
        {{"-o", "-", "--html", "-", "a.ase"}, "-o - and --html - cannot both write to standard"},
        {{"--html", "-", "--preview", "-", "a.ase"}, "--preview - and --html - cannot both"},
        {{"--list", "--html", "p.html", "a.ase"}, "it takes no --html"},
        {{"--html", "p.html", "--float", "a.ase"}, "--float shapes the code, which --html alone"},
        {{"--html", "p.html", "--all", "--uv-transform", "a.ase"}, "--uv-transform shapes the"},
        {{"--html", "p", "--preview", "q", "--flip-v", "a.ase"}, "--preview and --html alone do"},
        {{"-k", "2"}, "no input file"},
        {{"-k", "2", "--target", "gl33", "--wrap", "w", "--optimize", "a.ase"},
         "--optimize orders the indices of the indexed kind"},
        {{"-k", "3", "--optimize", "a.ase"}, "--optimize with --target legacy needs --split"},
        {{"-k", "3", "--target", "gl33", "--wrap", "w", "--optimize=cache", "a.ase"},
         "unknown order 'cache' for --optimize (given alone: the vertex cache order): use "
         "overdraw"},
        {{"-k", "3", "--split", "--optimize=overdraw", "--preview", "p.png", "a.ase"},
         "--optimize shapes the code"},
        {{"--list", "--optimize", "a.ase"}, "it takes no --optimize"},
        {{"-k", "3", "--wrap", "w", "--quantize", "a.ase"},
         "--quantize packs the vertices of --target gl33, gles3 or data"},
        {{"--target", "data", "--wrap", "w", "--encoding", "bytes", "--quantize", "a.ase"},
         "it takes no --encoding bytes"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.reason);
        const TempDir folder;
        const ProcessResult result =
            runProgram(TESSARIN_BINARY, refusal.arguments, "", folder.path());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.standardError.find(refusal.reason), std::string::npos)
            << result.standardError;
        EXPECT_TRUE(fs::is_empty(folder.path())) << "a refused command made a file";
    }
}

} // namespace
} // namespace tessarin::test
