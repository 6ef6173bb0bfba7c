// The scene files of the animation tests and the measures their comparisons use.
#include "tests/animation/animation_files.h"

#include "mesh/bounding_box.h"
#include "reader/animation_reader.h"
#include "reader/scene_reader.h"
#include "reader/stored_text.h"
#include "reader/text_source.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <unistd.h>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Letter case is ignored, so anim2.ASE counts as well. The lambda takes an unsigned char because
// tolower is undefined for negative values other than EOF.
bool isAse(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ase";
}

// An open file, closed at the end of the scope.
class OpenFile {
public:
    // A failed open is not reported here: fd() is then -1 and the destructor closes nothing.
    // O_CLOEXEC keeps the descriptor out of programs the tests start.
    explicit OpenFile(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time, perhaps after the number was given to
    // another file.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Takes the upper 3x3 part of a column-major matrix with its scale removed: a column (0, 3, 4)
// becomes (0, 0.6, 0.8). No column may have length zero, as each is divided by its length.
std::array<double, 9> unitColumns(const Matrix4d& m) {
    std::array<double, 9> r{};
    for (std::size_t column = 0; column < 3; ++column) {
        const double length = std::hypot(m[column * 4], m[column * 4 + 1], m[column * 4 + 2]);
        for (std::size_t row = 0; row < 3; ++row) {
            r[column * 3 + row] = m[column * 4 + row] / length;
        }
    }
    return r;
}

} // namespace

std::vector<fs::path> sceneFiles() {
    std::vector<fs::path> files;
    // The models are searched with all their subfolders, the examples only at the top level.
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(TESSARIN_ASSIMP_ASE_MODELS)) {
        if (entry.is_regular_file() && isAse(entry.path())) {
            files.push_back(entry.path());
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(TESSARIN_EXAMPLES)) {
        if (entry.is_regular_file() && isAse(entry.path())) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting gives the tests the same order on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> animatedSceneFiles() {
    std::vector<fs::path> files;
    for (const fs::path& file : sceneFiles()) {
        if (readAnimationFile(file).animated()) {
            files.push_back(file);
        }
    }
    return files;
}

SceneAnimation readAnimationFile(const fs::path& file) {
    // Declared before the source and the text, so it is destroyed after them and the descriptor
    // stays open as long as they exist.
    const OpenFile open(file);
    TextSource source(open.fd());
    const StoredText text(source);
    SceneAnimation animation = readAnimation(text);
    // Asked only after readAnimation has gone through the text, so that a failure during that
    // reading counts too.
    animation.readFailed = animation.readFailed || text.readFailed();
    return animation;
}

std::vector<std::string> sceneObjectNames(const fs::path& file) {
    const OpenFile open(file);
    TextSource source(open.fd());
    const StoredText text(source);
    const SceneReader reader(text);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < reader.objectCount(); ++i) {
        names.push_back(reader.name(i));
    }
    return names;
}

double sceneHeight(const fs::path& file) {
    const OpenFile open(file);
    TextSource source(open.fd());
    const StoredText text(source);
    const SceneReader reader(text);
    BoundingBox box;
    for (std::size_t i = 0; i < reader.objectCount(); ++i) {
        const BoundingBox objectBox = boundingBoxOf(reader.read(i).mesh);
        // An empty box has no meaningful corners, and adding them would distort the scene's box.
        // For the others the two corners are enough: heights 0 to 2 and 1 to 5 join to 0 to 5.
        if (!objectBox.empty) {
            box.add(objectBox.minimum);
            box.add(objectBox.maximum);
        }
    }
    // A scene without any points has height 0. Both ends are widened before the subtraction, so
    // the difference is not rounded to a float.
    return box.empty ? 0.0
                     : static_cast<double>(box.maximum.y) - static_cast<double>(box.minimum.y);
}

Matrix4d widened(const Matrix4f& m) {
    Matrix4d wide{};
    std::transform(m.begin(), m.end(), wide.begin(),
                   [](float value) { return static_cast<double>(value); });
    return wide;
}

// The trace of a rotation by an angle is 1 + 2 cos(angle), so equal rotations give 3 and 0
// degrees, a quarter turn gives 1 and 90 degrees.
double rotationDegrees(const Matrix4d& a, const Matrix4d& b) {
    const std::array<double, 9> ra = unitColumns(a);
    const std::array<double, 9> rb = unitColumns(b);
    // The trace of ra transposed times rb.
    double trace = 0.0;
    for (std::size_t i = 0; i < 9; ++i) {
        trace += ra[i] * rb[i];
    }
    // Rounding can carry the cosine slightly past 1, where acos would return NaN; the clamp
    // prevents that.
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// Entries 12 to 14 are the translation in the column-major layout.
double translationDistance(const Matrix4d& a, const Matrix4d& b) {
    return std::hypot(a[12] - b[12], a[13] - b[13], a[14] - b[14]);
}

} // namespace tessarin::test
