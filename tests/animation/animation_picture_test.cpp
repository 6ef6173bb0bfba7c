// The biped's animated units drawn at five times by real OpenGL hosts (the legacy unit through
// OSMesa, the gl33 unit through EGL): each picture shows the biped, and two pictures differ
// where assimp's reference of the same file moves, and agree where it holds. The pictures stay in
// the build folder (pictures/legacy, pictures/gl33) to be looked at.
#include "tests/animation/animation_files.h"
#include "tests/animation/assimp_reference.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSize = 128;
// Five times across the biped's 45.27 s, and one after its end, where every track holds.
const std::vector<std::string> kTimes = {"0", "9", "18", "27", "45.2667", "48"};

// The pixels of a binary PPM the hosts write, three bytes each; empty when it cannot be read.
std::string pixelsOf(const fs::path& file) {
    const std::string bytes = readFile(file);
    std::istringstream header(bytes);
    std::string magic;
    int width = 0;
    int height = 0;
    int most = 0;
    header >> magic >> width >> height >> most;
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (magic != "P6" || width != kSize || height != kSize || bytes.size() != start + size) {
        return {};
    }
    return bytes.substr(start);
}

std::size_t litPixels(const std::string& pixels) {
    std::size_t lit = 0;
    for (std::size_t at = 0; at + 2 < pixels.size(); at += 3) {
        lit += pixels[at] != 0 || pixels[at + 1] != 0 || pixels[at + 2] != 0 ? std::size_t{1}
                                                                             : std::size_t{0};
    }
    return lit;
}

std::size_t differentPixels(const std::string& a, const std::string& b) {
    std::size_t different = 0;
    for (std::size_t at = 0; at + 2 < a.size() && at + 2 < b.size(); at += 3) {
        different += a.compare(at, 3, b, at, 3) != 0 ? std::size_t{1} : std::size_t{0};
    }
    return different;
}

// How far the reference moves any node between two times, as a share of the model's height.
double referenceMove(const Reference& reference, double from, double to) {
    double most = 0.0;
    for (const auto& [name, node] : reference.gltfNodes) {
        most = std::max(most, translationDistance(gltfWorld(reference.gltf, node, from),
                                                  gltfWorld(reference.gltf, node, to)));
    }
    return most / reference.height;
}

struct Host {
    const char* name;
    const char* program;
};

class AnimationPictures : public testing::TestWithParam<Host> {};

TEST_P(AnimationPictures, DifferWhereTheReferenceMovesAndAgreeWhereItHolds) {
    const TempDir folder;
    const std::optional<Reference> reference = referenceOf(TESSARIN_BIPED, folder);
    ASSERT_TRUE(reference);
    const fs::path pictures = fs::path(TESSARIN_ANIMATION_PICTURES) / GetParam().name;
    fs::create_directories(pictures);
    std::vector<std::string> arguments = {std::to_string(kSize), pictures.string()};
    arguments.insert(arguments.end(), kTimes.begin(), kTimes.end());
    const ProcessResult drawn = runProgram(GetParam().program, arguments, "");
    ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError;
    std::vector<std::string> poses;
    for (std::size_t k = 0; k < kTimes.size(); ++k) {
        poses.push_back(pixelsOf(pictures / ("pose_" + std::to_string(k + 1) + ".ppm")));
        ASSERT_FALSE(poses.back().empty()) << "pose " << k + 1;
        // The biped is in the picture, and not all over it.
        EXPECT_GT(litPixels(poses.back()), std::size_t{kSize * kSize / 50}) << "pose " << k + 1;
        EXPECT_LT(litPixels(poses.back()), std::size_t{kSize * kSize / 2}) << "pose " << k + 1;
    }
    std::size_t moving = 0;
    for (std::size_t a = 0; a < kTimes.size(); ++a) {
        for (std::size_t b = a + 1; b < kTimes.size(); ++b) {
            const double move = referenceMove(*reference, std::strtod(kTimes[a].c_str(), nullptr),
                                              std::strtod(kTimes[b].c_str(), nullptr));
            const std::size_t different = differentPixels(poses[a], poses[b]);
            SCOPED_TRACE("poses " + std::to_string(a + 1) + " and " + std::to_string(b + 1) +
                         ": the reference moves " + std::to_string(move * 100) + " % of height, " +
                         std::to_string(different) + " pixels differ");
            if (move > 0.05) {
                ++moving;
                EXPECT_GT(different, std::size_t{kSize * kSize / 200});
            } else if (move == 0.0) {
                EXPECT_EQ(different, 0U);
            }
        }
    }
    // Every pair of the five times moves; the time after the end holds the last pose.
    EXPECT_EQ(moving, 14U);
}

// The packed unit's one shader pair decodes each object with the uniforms its function sets
// and poses it with tessarin_model: every pose within a level of the plain unit's on 99 % of the
// pixels.
TEST(AnimationPictures, PackedGl33UnitPosesAsThePlainOne) {
    const TempDir folder;
    std::vector<std::string> poses[2];
    const char* const programs[2] = {TESSARIN_ANIMATION_HOST_GL33,
                                     TESSARIN_ANIMATION_HOST_GL33_QUANTIZED};
    for (int unit = 0; unit < 2; ++unit) {
        const fs::path pictures = folder.path() / std::to_string(unit);
        fs::create_directories(pictures);
        std::vector<std::string> arguments = {std::to_string(kSize), pictures.string()};
        arguments.insert(arguments.end(), kTimes.begin(), kTimes.end());
        const ProcessResult drawn = runProgram(programs[unit], arguments, "");
        ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError;
        for (std::size_t k = 0; k < kTimes.size(); ++k) {
            poses[unit].push_back(pixelsOf(pictures / ("pose_" + std::to_string(k + 1) + ".ppm")));
        }
    }
    for (std::size_t k = 0; k < kTimes.size(); ++k) {
        SCOPED_TRACE("pose " + std::to_string(k + 1));
        const std::string& plain = poses[0][k];
        const std::string& packed = poses[1][k];
        ASSERT_EQ(plain.size(), packed.size());
        ASSERT_GT(litPixels(plain), std::size_t{kSize * kSize / 50});
        std::size_t off = 0;
        for (std::size_t at = 0; at + 2 < plain.size(); at += 3) {
            bool differs = false;
            for (std::size_t channel = at; channel < at + 3; ++channel) {
                differs = differs || std::abs(static_cast<unsigned char>(plain[channel]) -
                                              static_cast<unsigned char>(packed[channel])) > 1;
            }
            off += differs ? 1 : 0;
        }
        EXPECT_LE(off, std::size_t{kSize * kSize / 100})
            << off << " pixels off by more than a level";
    }
}

INSTANTIATE_TEST_SUITE_P(BipedUnits, AnimationPictures,
                         testing::Values(Host{"legacy", TESSARIN_ANIMATION_HOST_LEGACY},
                                         Host{"gl33", TESSARIN_ANIMATION_HOST_GL33}),
                         [](const testing::TestParamInfo<Host>& host) {
                             return std::string(host.param.name);
                         });

} // namespace
} // namespace tessarin::test
