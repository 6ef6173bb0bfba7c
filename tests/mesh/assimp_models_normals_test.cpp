// Auto's normals on the ASE scenes of Debian's assimp-testmodels, read as the scene paths read
// them: after the pass, corner normals lie along their faces, and the biped whose parts carry
// their normals in their nodes' space is turned.
#include "mesh/normals_pass.h"
#include "reader/scene_reader.h"
#include "reader/text_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Every ASE file of the package: those named .ase in any case, and the one of its format
// detection test that has no extension.
std::vector<fs::path> modelFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(TESSARIN_ASSIMP_ASE_MODELS)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::ifstream file(entry.path(), std::ios::binary);
        std::string start(19, '\0');
        file.read(start.data(), static_cast<std::streamsize>(start.size()));
        if (entry.is_regular_file() && (extension == ".ase" || start == "*3DSMAX_ASCIIEXPORT")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The file's text as the scene paths hold it: UTF-16 decoded.
std::string sceneText(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    TextSource source(fd);
    SceneText text = readSceneText(source);
    ::close(fd);
    EXPECT_FALSE(text.readFailed);
    return std::move(text.text);
}

struct FileAgreement {
    CornerAgreement before;
    CornerAgreement after; // of the normals auto gives, as they are
    NormalsTally tally;
};

FileAgreement autoOnFile(const fs::path& path, int threads) {
    FileAgreement result;
    const std::string text = sceneText(path);
    const SceneReader scene(text);
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        SceneObject object = scene.read(i);
        if (object.mesh.hasNormals()) {
            const CornerAgreement before = cornerAgreement(object.mesh, object.transform);
            result.before.corners += before.corners;
            result.before.asGiven += before.asGiven;
            result.before.onceTurned += before.onceTurned;
        }
        result.tally.add(applyNormals(object.mesh, object.transform, NormalsMode::Auto, threads));
        const CornerAgreement after = cornerAgreement(object.mesh, std::nullopt);
        result.after.corners += after.corners;
        result.after.asGiven += after.asGiven;
    }
    return result;
}

double percent(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 100.0;
}

TEST(AssimpModelsNormals, AutoLeavesCornerNormalsAlongTheirFaces) {
    const std::vector<fs::path> files = modelFiles();
    ASSERT_GE(files.size(), 15U);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const FileAgreement agreement = autoOnFile(file, 4);
        EXPECT_GT(agreement.after.corners, 0);
        EXPECT_GE(percent(agreement.after.asGiven, agreement.after.corners), 95.0);
    }
}

// The biped's parts carry their normals in their nodes' space: a fifth agree as given, all but
// a few once turned, and auto turns every part whose normals agree more once turned (the four
// whose nodes do not turn them agree wholly either way). The cubes come without normals.
TEST(AssimpModelsNormals, TheBipedIsTurnedAndTheCubesAreSmoothed) {
    const fs::path models = TESSARIN_ASSIMP_ASE_MODELS;
    const FileAgreement biped = autoOnFile(models / "MotionCaptureROM.ase", 1);
    EXPECT_NEAR(percent(biped.before.asGiven, biped.before.corners), 20.0, 0.05);
    EXPECT_NEAR(percent(biped.before.onceTurned, biped.before.corners), 99.9, 0.05);
    EXPECT_NEAR(percent(biped.after.asGiven, biped.after.corners), 99.9, 0.05);
    EXPECT_EQ(biped.tally.objects, 26);
    EXPECT_EQ(biped.tally.turnedToWorld, 22);
    EXPECT_EQ(biped.tally.builtFromGroups, 0);
    for (const char* name :
         {"ThreeCubesGreen.ASE", "ThreeCubesGreen_UTF16BE.ASE", "ThreeCubesGreen_UTF16LE.ASE"}) {
        SCOPED_TRACE(name);
        const FileAgreement cubes = autoOnFile(models / name, 2);
        EXPECT_EQ(cubes.tally.objects, 3);
        EXPECT_EQ(cubes.tally.builtFromGroups, 3);
        EXPECT_EQ(cubes.after.asGiven, cubes.after.corners);
    }
}

} // namespace
} // namespace tessarin::test
