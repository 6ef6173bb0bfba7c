// The gl33 and gles3 units made with --encoding bytes draw what the same units in number text
// draw: every picture the hosts wrote of them (silhouette, normals, texture coordinates, the
// unit's own shader pair) and the frame they were drawn in, byte for byte.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModels[] = {
#include "bytes_models.inc"
};

TEST(ModernBytesUnits, DrawTheTextUnitsPictures) {
    for (const char* api : {"gl33", "gles3"}) {
        for (const char* model : kModels) {
            for (const char* kind : {"_k2_", "_k3_"}) {
                const std::string text = std::string(model) + kind + api;
                SCOPED_TRACE(text);
                const fs::path folder = fs::path(TESSARIN_MODERN_PICTURES) / api;
                for (const char* picture : {".frame", ".silhouette.pgm", ".normals.ppm",
                                            ".texcoords.ppm", ".unit.pgm"}) {
                    SCOPED_TRACE(picture);
                    const fs::path expected = folder / (text + picture);
                    const fs::path actual = folder / (text + "_bytes" + picture);
                    ASSERT_TRUE(fs::exists(expected) && fs::exists(actual));
                    const std::string expectedBytes = readFile(expected);
                    EXPECT_GT(expectedBytes.size(), 16U);
                    EXPECT_TRUE(readFile(actual) == expectedBytes);
                }
            }
        }
    }
}

} // namespace
} // namespace tessarin::test
