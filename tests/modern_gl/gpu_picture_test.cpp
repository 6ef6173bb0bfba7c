// The gl33 and gles3 units made with the GPU options draw what the plain units draw: in cache
// and overdraw order every picture the hosts wrote (the same triangles, only in another order
// and with other vertex numbers), and packed, through the unit's own shader pair (the one that
// dequantises), within 1/255 of each pixel on 99 % of the pixels, in the same frame.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModels[] = {
#include "gpu_models.inc"
};

constexpr const char* kApis[] = {"gl33", "gles3"};
constexpr double kMostPixelsOff = 0.01;
constexpr int kMostLevelsOff = 1;

struct Picture {
    std::string header; // "P5\nW H\n255\n" or P6
    std::string pixels;
};

// A PGM or PPM as the hosts write them: magic, width, height and 255 on three lines.
Picture pictureOf(const std::string& bytes) {
    std::size_t at = 0;
    for (int line = 0; line < 3 && at != std::string::npos; ++line) {
        at = bytes.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    if (at == std::string::npos) {
        return {};
    }
    return {bytes.substr(0, at), bytes.substr(at)};
}

fs::path pictureFile(const char* api, const std::string& unit, const char* picture) {
    return fs::path(TESSARIN_MODERN_PICTURES) / api / (unit + picture);
}

TEST(ModernGpuUnits, PackedUnitsDrawThePlainPicturesWithinALevel) {
    for (const char* api : kApis) {
        for (const char* model : kModels) {
            for (const char* kind : {"_k2_", "_k3_"}) {
                const std::string plain = std::string(model) + kind + api;
                SCOPED_TRACE(plain);
                const std::string packed = plain + "_quantized";
                EXPECT_EQ(readFile(pictureFile(api, packed, ".frame")),
                          readFile(pictureFile(api, plain, ".frame")));
                const Picture expected = pictureOf(readFile(pictureFile(api, plain, ".unit.pgm")));
                const Picture actual = pictureOf(readFile(pictureFile(api, packed, ".unit.pgm")));
                ASSERT_FALSE(expected.header.empty());
                ASSERT_EQ(actual.header, expected.header);
                ASSERT_EQ(actual.pixels.size(), expected.pixels.size());
                std::size_t off = 0;
                std::size_t lit = 0;
                for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
                    const int want = static_cast<unsigned char>(expected.pixels[i]);
                    const int got = static_cast<unsigned char>(actual.pixels[i]);
                    off += std::abs(want - got) > kMostLevelsOff ? 1 : 0;
                    lit += want != 0 ? 1 : 0;
                }
                // A picture that shows the mesh, not an empty frame.
                EXPECT_GT(lit, expected.pixels.size() / 20);
                EXPECT_LE(static_cast<double>(off),
                          kMostPixelsOff * static_cast<double>(expected.pixels.size()))
                    << off << " pixels off by more than a level";
            }
        }
    }
}

#if TESSARIN_TEST_OPTIMIZE
TEST(ModernGpuUnits, OptimizedUnitsDrawThePlainPictures) {
    for (const char* api : kApis) {
        for (const char* model : kModels) {
            const std::string plain = std::string(model) + "_k3_" + api;
            for (const char* order : {"_optimized", "_overdraw"}) {
                SCOPED_TRACE(plain + order);
                for (const char* picture :
                     {".frame", ".silhouette.pgm", ".normals.ppm", ".texcoords.ppm", ".unit.pgm"}) {
                    SCOPED_TRACE(picture);
                    const std::string expected = readFile(pictureFile(api, plain, picture));
                    EXPECT_GT(expected.size(), 16U);
                    EXPECT_TRUE(readFile(pictureFile(api, plain + order, picture)) == expected);
                }
            }
        }
    }
}
#endif

} // namespace
} // namespace tessarin::test
