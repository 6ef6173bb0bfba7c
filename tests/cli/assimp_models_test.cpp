// The ASE scenes of Debian's assimp-testmodels: every one converts with --all in every kind
// into a unit that compiles, its objects hold the faces an independent reader (assimp) counts,
// a real OpenGL (OSMesa) sees every unit submit exactly those faces, and each uniquely named
// object alone is the classic conversion of its text cut out alone.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> modelFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(TESSARIN_ASSIMP_ASE_MODELS)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".ase") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Listed {
    std::string name;
    long faces = 0;
};

// The objects --list prints: "FILE #N 'NAME' (identifier ID): F faces, ...".
std::vector<Listed> listedObjects(const std::string& output) {
    std::vector<Listed> objects;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find(" '");
        const std::size_t close = line.rfind("' (identifier ");
        if (open == std::string::npos || close == std::string::npos) {
            ADD_FAILURE() << line;
            continue;
        }
        objects.push_back({line.substr(open + 2, close - open - 2),
                           std::stol(line.substr(line.find("): ", close) + 3))});
    }
    return objects;
}

// "Faces: N" of assimp info; -1 when it reports none.
long assimpFaces(const fs::path& file) {
    const ProcessResult info = runProgram(TESSARIN_ASSIMP, {"info", file.string()}, "");
    std::istringstream lines(info.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Faces:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// assimp 5.2.5 reads no file that starts with a UTF-16 mark, and of the 26 parts of the biped
// it leaves out two (a foot and its toe, 104 and 28 faces); the file's *MESH_FACE lines count
// the faces there instead.
long expectedFaces(const fs::path& file, const std::string& text) {
    const long fromAssimp = assimpFaces(file);
    if (fromAssimp >= 0 && file.filename() != "MotionCaptureROM.ase") {
        return fromAssimp;
    }
    // The UTF-16 files hold ASCII text only: without their zero bytes they are that text.
    std::string ascii = text;
    ascii.erase(std::remove(ascii.begin(), ascii.end(), '\0'), ascii.end());
    long lines = 0;
    for (std::size_t at = ascii.find("*MESH_FACE "); at != std::string::npos;
         at = ascii.find("*MESH_FACE ", at + 1)) {
        ++lines;
    }
    return lines;
}

// The triangles the unit compiled into model.o submits to a real OpenGL: linked with a host that
// calls drawModel() under a primitives query; -1 when it cannot be built or run.
long trianglesDrawn(const fs::path& folder) {
    std::vector<std::string> arguments = {"-o", "count", "model.o", TESSARIN_FACE_COUNTER,
                                          TESSARIN_OSMESA_LIBRARY};
    // The host library is built with the build's own flags (the sanitizers' runtime, say), so
    // the host links with them too.
    std::istringstream linkFlags(TESSARIN_HOST_LINK_FLAGS);
    for (std::string flag; linkFlags >> flag;) {
        arguments.push_back(flag);
    }
    const ProcessResult link = runProgram(TESSARIN_CXX, arguments, "", folder);
    if (link.exitCode != 0) {
        ADD_FAILURE() << link.standardError.substr(0, 2000);
        return -1;
    }
    const ProcessResult count = runProgram((folder / "count").string(), {}, "", folder);
    std::istringstream words(count.standardOutput);
    std::string word;
    long triangles = -1;
    words >> word >> triangles;
    return count.exitCode == 0 && word == "triangles" ? triangles : -1;
}

TEST(AssimpModels, EveryModelConvertsCompilesAndHoldsItsFaces) {
    const std::vector<fs::path> files = modelFiles();
    ASSERT_GE(files.size(), 14U);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const ProcessResult list = runProgram(TESSARIN_BINARY, {"--list", file.string()}, "");
        ASSERT_EQ(list.exitCode, 0) << list.standardError;
        const std::vector<Listed> objects = listedObjects(list.standardOutput);
        long faces = 0;
        for (const Listed& object : objects) {
            faces += object.faces;
        }
        if (file.filename() == "empty.ase") {
            EXPECT_TRUE(objects.empty());
            continue;
        }
        EXPECT_EQ(faces, expectedFaces(file, readFile(file)));
        const TempDir folder;
        fs::copy_file(file, folder.path() / "model.ase");
        for (const std::string kind : {"1", "2", "3"}) {
            fs::remove(folder.path() / "model.cpp");
            const ProcessResult conversion = runProgram(
                TESSARIN_BINARY, {"-k", kind, "--all", "--wrap", "drawModel", "model.ase"}, "",
                folder.path());
            ASSERT_EQ(conversion.exitCode, 0) << conversion.standardError;
            const ProcessResult compile = runProgram(
                TESSARIN_CXX,
                {"-std=c++11", "-Wall", "-Wextra", "-Werror", "-c", "-o", "model.o", "model.cpp"},
                "", folder.path());
            EXPECT_EQ(compile.exitCode, 0)
                << "kind " << kind << ": " << compile.standardError.substr(0, 2000);
            EXPECT_EQ(trianglesDrawn(folder.path()), faces) << "kind " << kind;
        }
    }
}

// Where each *GEOMOBJECT that starts a line begins; an object's text runs to the next one.
std::vector<std::size_t> objectStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = text.find("*GEOMOBJECT"); at != std::string::npos;
         at = text.find("*GEOMOBJECT", at + 1)) {
        if (at == 0 || text[at - 1] == '\n') {
            starts.push_back(at);
        }
    }
    return starts;
}

TEST(AssimpModels, EachUniquelyNamedObjectIsItsTextCutOutAlone) {
    int compared = 0;
    for (const fs::path& file : modelFiles()) {
        const std::string text = readFile(file);
        if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
            continue; // UTF-16: cut out by bytes it would not be text
        }
        SCOPED_TRACE(file.filename().string());
        const ProcessResult list = runProgram(TESSARIN_BINARY, {"--list", file.string()}, "");
        const std::vector<Listed> objects = listedObjects(list.standardOutput);
        const std::vector<std::size_t> starts = objectStarts(text);
        ASSERT_EQ(starts.size(), objects.size());
        std::map<std::string, int> uses;
        for (const Listed& object : objects) {
            ++uses[object.name];
        }
        const TempDir folder;
        fs::copy_file(file, folder.path() / "scene.ase");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (uses[objects[i].name] != 1) {
                continue;
            }
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            std::ofstream(folder.path() / "alone.ase", std::ios::binary)
                << text.substr(0, starts.front()) << text.substr(starts[i], end - starts[i]);
            // The file's normals are the classic code itself; auto, the scene paths' default,
            // is the classic conversion of the same text with --normals auto (its node read
            // from the object's block either way).
            struct Normals {
                std::vector<std::string> chosen;
                std::vector<std::string> alone;
            };
            const Normals modes[] = {{{"--normals", "file"}, {}}, {{}, {"--normals", "auto"}}};
            for (const std::string kind : {"1", "3"}) {
                for (const Normals& mode : modes) {
                    std::vector<std::string> aloneArguments = {"-k", kind, "-o", "-", "alone.ase"};
                    aloneArguments.insert(aloneArguments.begin(), mode.alone.begin(),
                                          mode.alone.end());
                    std::vector<std::string> chosenArguments = {
                        "-k", kind, "-o", "-", "--object", objects[i].name, "scene.ase"};
                    chosenArguments.insert(chosenArguments.begin(), mode.chosen.begin(),
                                           mode.chosen.end());
                    const ProcessResult alone =
                        runProgram(TESSARIN_BINARY, aloneArguments, "", folder.path());
                    const ProcessResult chosen =
                        runProgram(TESSARIN_BINARY, chosenArguments, "", folder.path());
                    EXPECT_EQ(chosen.exitCode, 0) << chosen.standardError;
                    EXPECT_TRUE(chosen.standardOutput == alone.standardOutput)
                        << objects[i].name << " kind " << kind << ", auto " << mode.chosen.empty()
                        << ": sizes " << chosen.standardOutput.size() << " and "
                        << alone.standardOutput.size();
                    ++compared;
                }
            }
        }
    }
    EXPECT_GE(compared, 80);
}

// The corners of the triangles a data unit of kind 2 holds (each three vertices a triangle), of
// every object with normals: how many lie along their face (within 60 degrees of its winding
// normal), of those of faces with an area; and the objects without normals.
struct CornerCount {
    long corners = 0;
    long alongFace = 0;
    long objectsWithoutNormals = 0;
};

// The numbers of the array that starts after "= {" at at, up to its "}".
std::vector<float> arrayNumbers(const std::string& unit, std::size_t at) {
    std::vector<float> numbers;
    const char* p = unit.data() + unit.find('{', at) + 1;
    const char* const end = unit.data() + unit.find('}', at);
    while (p < end) {
        if (*p == '(') { // (1e38f*10), an infinity
            numbers.push_back(std::numeric_limits<float>::infinity());
            p = std::find(p, end, ')') + 1;
            continue;
        }
        if (*p == '-' || (*p >= '0' && *p <= '9')) {
            float value = 0;
            const auto [stop, error] = std::from_chars(p, end, value);
            EXPECT_EQ(error, std::errc{}) << std::string(p, 20);
            numbers.push_back(value);
            p = stop;
            continue;
        }
        ++p;
    }
    return numbers;
}

CornerCount cornersAlongFaces(const std::string& unit) {
    CornerCount count;
    const std::string strideKey = "floats_per_vertex = ";
    for (std::size_t at = unit.find(strideKey); at != std::string::npos;
         at = unit.find(strideKey, at + 1)) {
        const std::size_t stride = std::stoul(unit.substr(at + strideKey.size()));
        if (unit.compare(unit.find("has_normals = ", at), 18, "has_normals = true") != 0) {
            ++count.objectsWithoutNormals;
            continue;
        }
        const std::vector<float> v = arrayNumbers(unit, unit.find(" vertices[] = {", at));
        for (std::size_t first = 0; first + 3 * stride <= v.size(); first += 3 * stride) {
            const auto at3 = [&](std::size_t corner, std::size_t offset, int axis) {
                return static_cast<double>(
                    v[first + corner * stride + offset + static_cast<std::size_t>(axis)]);
            };
            double e1[3];
            double e2[3];
            for (int i = 0; i < 3; ++i) {
                e1[i] = at3(1, 0, i) - at3(0, 0, i);
                e2[i] = at3(2, 0, i) - at3(0, 0, i);
            }
            const double w[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            const double wLength = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            if (!(wLength > 0) || !std::isfinite(wLength)) {
                continue; // no area, no winding to lie along
            }
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const double n[3] = {at3(corner, 3, 0), at3(corner, 3, 1), at3(corner, 3, 2)};
                const double nLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                ++count.corners;
                count.alongFace +=
                    n[0] * w[0] + n[1] * w[1] + n[2] * w[2] >= 0.5 * nLength * wLength ? 1 : 0;
            }
        }
    }
    return count;
}

// Auto, the default of --all, read back from the corners of a data unit: at least 95 % of the
// corner normals of every file lie along their faces, and every object drawn has normals
// (measured: 99.9 % of the biped's, every corner of the others). The file's own normals are
// another matter: the biped's, in its parts' node space, 20.0 % as given.
TEST(AssimpModels, AutoNormalsLieAlongTheirFacesInEveryFile) {
    int files = 0;
    for (const fs::path& file : modelFiles()) {
        SCOPED_TRACE(file.filename().string());
        const ProcessResult unit = runProgram(
            TESSARIN_BINARY,
            {"--all", "--target", "data", "-k", "2", "--wrap", "m", "-o", "-", file.string()}, "");
        if (unit.standardError.find("holds no geometry object") != std::string::npos) {
            continue; // the package's invalid files
        }
        ASSERT_EQ(unit.exitCode, 0) << unit.standardError;
        const CornerCount count = cornersAlongFaces(unit.standardOutput);
        ASSERT_GT(count.corners, 0);
        EXPECT_EQ(count.objectsWithoutNormals, 0);
        EXPECT_GE(static_cast<double>(count.alongFace), 0.95 * static_cast<double>(count.corners))
            << count.alongFace << " of " << count.corners;
        ++files;
        if (file.filename() == "MotionCaptureROM.ase") {
            EXPECT_NE(unit.standardError.find("normals turned to world space in "),
                      std::string::npos)
                << unit.standardError;
            const ProcessResult given =
                runProgram(TESSARIN_BINARY,
                           {"--all", "--normals", "file", "--target", "data", "-k", "2", "--wrap",
                            "m", "-o", "-", file.string()},
                           "");
            const CornerCount asGiven = cornersAlongFaces(given.standardOutput);
            EXPECT_LT(static_cast<double>(asGiven.alongFace),
                      0.25 * static_cast<double>(asGiven.corners));
        }
    }
    EXPECT_GE(files, 10);
}

} // namespace
} // namespace tessarin::test
