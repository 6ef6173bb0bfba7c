// The gl33 and gles3 units drawn by real drivers: both hosts run once, then each model's
// pictures are compared with the fixed-function picture of its kind-2 unit (the OSMesa host of
// tests/gl, given the same orthographic bounds), between kinds 2 and 3, and between the APIs.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSize = 128;

struct ModernModel {
    const char* name;
    const char* fixedFunctionHost; // tests/gl's host of the model, drawing its kind-2 --wrap unit
    bool textured;                 // the mesh has texture coordinates
};

constexpr ModernModel kModels[] = {
#include "modern_models.inc"
};

void PrintTo(const ModernModel& model, std::ostream* out) {
    *out << model.name;
}

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::string pixels;

    bool covered(std::size_t pixel, int threshold) const {
        for (int c = 0; c < channels; ++c) {
            if (static_cast<unsigned char>(pixels[pixel * static_cast<std::size_t>(channels) +
                                                  static_cast<std::size_t>(c)]) > threshold) {
                return true;
            }
        }
        return false;
    }
    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

// A binary PGM or PPM of 8-bit samples, as the hosts write them.
std::optional<Picture> readPicture(const fs::path& file) {
    const std::string bytes = readFile(file);
    Picture picture;
    std::size_t at = 0;
    std::vector<std::string> fields;
    while (fields.size() < 4 && at < bytes.size()) {
        const std::size_t end = bytes.find_first_of(" \n", at);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        fields.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 4 || (fields[0] != "P5" && fields[0] != "P6")) {
        return std::nullopt;
    }
    picture.channels = fields[0] == "P5" ? 1 : 3;
    picture.width = std::atoi(fields[1].c_str());
    picture.height = std::atoi(fields[2].c_str());
    picture.pixels = bytes.substr(at);
    if (picture.pixels.size() !=
        picture.pixelCount() * static_cast<std::size_t>(picture.channels)) {
        return std::nullopt;
    }
    return picture;
}

// Pixels covered (any channel above threshold) in one picture and not in the other.
long coverageDifference(const Picture& a, int thresholdA, const Picture& b, int thresholdB) {
    long differing = 0;
    for (std::size_t i = 0; i < a.pixelCount(); ++i) {
        differing += a.covered(i, thresholdA) != b.covered(i, thresholdB) ? 1 : 0;
    }
    return differing;
}

// Pixels with any channel above threshold.
long coveredCount(const Picture& picture, int threshold = 127) {
    long covered = 0;
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        covered += picture.covered(i, threshold) ? 1 : 0;
    }
    return covered;
}

// Pixels where any channel differs by more than one step of 8 bits.
long colourDifference(const Picture& a, const Picture& b) {
    long differing = 0;
    const auto channels = static_cast<std::size_t>(a.channels);
    for (std::size_t i = 0; i < a.pixelCount(); ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            const int da = static_cast<unsigned char>(a.pixels[i * channels + c]);
            const int db = static_cast<unsigned char>(b.pixels[i * channels + c]);
            if (std::abs(da - db) > 1) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// The pictures the hosts drew (the ModernHost tests, which run first).
class ModernPictures : public ::testing::TestWithParam<ModernModel> {
protected:
    static fs::path folder(const std::string& api) {
        return fs::path(TESSARIN_MODERN_PICTURES) / api;
    }

    static Picture picture(const std::string& api, const std::string& unit,
                           const std::string& kind) {
        const std::optional<Picture> read = readPicture(folder(api) / (unit + "_" + api + kind));
        EXPECT_TRUE(read) << unit << " " << api << " " << kind;
        return read.value_or(Picture{});
    }
};

// Share of the covered pixels that may differ where two pipelines submit the same triangles:
// the fixed-function host transforms doubles, the shaders floats, so a pixel centre lying on an
// edge may fall to either side. Measured at 128 x 128: at most one pixel of some 10000 (one model
// of ten), none on the others; a missing triangle or another framing changes hundreds.
constexpr double kEdgeTolerance = 0.001;

long allowedDifference(const Picture& silhouette) {
    return static_cast<long>(static_cast<double>(coveredCount(silhouette)) * kEdgeTolerance) + 1;
}

TEST_P(ModernPictures, SilhouetteIsTheFixedFunctionVertexArraysOne) {
    const ModernModel& model = GetParam();
    const std::string frame =
        readFile(folder("gl33") / (std::string(model.name) + "_k2_gl33.frame"));
    ASSERT_FALSE(frame.empty());
    const TempDir reference;
    const ProcessResult host =
        runProgram(model.fixedFunctionHost,
                   {"--draw", "unit_k2", "--out", reference.path().string(), "--size",
                    std::to_string(kSize), "--ortho", frame.substr(0, frame.find('\n'))},
                   "");
    ASSERT_EQ(host.exitCode, 0) << host.standardError;
    const std::optional<Picture> fixed = readPicture(reference / "silhouette.pgm");
    ASSERT_TRUE(fixed);
    ASSERT_GT(coveredCount(*fixed), 0);
    for (const char* api : {"gl33", "gles3"}) {
        for (const char* kind : {"_k2", "_k3"}) {
            const Picture drawn = picture(api, model.name + std::string(kind), ".silhouette.pgm");
            EXPECT_LE(coverageDifference(*fixed, 127, drawn, 127), allowedDifference(*fixed))
                << api << kind;
        }
    }
}

TEST_P(ModernPictures, UnitShaderPairCoversTheSilhouette) {
    const ModernModel& model = GetParam();
    for (const char* api : {"gl33", "gles3"}) {
        for (const char* kind : {"_k2", "_k3"}) {
            const std::string unit = model.name + std::string(kind);
            const Picture silhouette = picture(api, unit, ".silhouette.pgm");
            const Picture lit = picture(api, unit, ".unit.pgm");
            // Lit at least by the ambient 0.2, so every covered pixel is above black.
            EXPECT_EQ(coverageDifference(silhouette, 127, lit, 0), 0) << api << kind;
        }
    }
}

TEST_P(ModernPictures, NormalsAndTextureCoordinatesAgreeBetweenKindsAndApis) {
    const ModernModel& model = GetParam();
    const std::string k2 = model.name + std::string("_k2");
    const std::string k3 = model.name + std::string("_k3");
    for (const char* kind : {".normals.ppm", ".texcoords.ppm"}) {
        const Picture gl33k2 = picture("gl33", k2, kind);
        const Picture gl33k3 = picture("gl33", k3, kind);
        const Picture gles3k2 = picture("gles3", k2, kind);
        const Picture gles3k3 = picture("gles3", k3, kind);
        // Something to compare: a normal or texture coordinate of zero still draws grey or
        // black, but a textured mesh's coordinates show.
        if (model.textured && std::string(kind) == ".texcoords.ppm") {
            EXPECT_GT(coveredCount(gl33k2, 0), 0);
        }
        // The same triangles with the same values: the same pixels but for interpolation
        // rounding, which one step of 8 bits absorbs.
        EXPECT_EQ(colourDifference(gl33k2, gl33k3), 0) << kind;
        EXPECT_EQ(colourDifference(gles3k2, gles3k3), 0) << kind;
        // The ES fragment shader's mediump: measured at most one step of 8 bits.
        EXPECT_EQ(colourDifference(gl33k2, gles3k2), 0) << kind;
        EXPECT_EQ(colourDifference(gl33k3, gles3k3), 0) << kind;
    }
}

// The shades of a lit picture inside the silhouette, and its covered pixels.
struct Shading {
    long pixels = 0;
    long shades = 0;
};

Shading shadingOf(const Picture& lit, const Picture& silhouette) {
    Shading shading;
    std::vector<bool> seen(256, false);
    for (std::size_t i = 0; i < lit.pixelCount(); ++i) {
        if (silhouette.covered(i, 127)) {
            ++shading.pixels;
            seen[static_cast<unsigned char>(lit.pixels[i])] = true;
        }
    }
    shading.shades = std::count(seen.begin(), seen.end(), true);
    return shading;
}

// A file without normals draws through the unit's own shader pair in one shade (no normal
// attribute, so no light); with --normals smooth the normal attribute holds the normals built
// from its smoothing groups, and the light runs smoothly over the sphere in both APIs and kinds
// (the other tests hold their normals to each other): more shades than the sphere has faces in
// view (of its 180, about half), which normals constant over each face could not give. Measured
// at 128 x 128: one shade unlit, 205 lit.
TEST(BuiltNormals, AFileWithoutNormalsIsLitSmoothlyThroughTheUnitsShaders) {
    const fs::path pictures(TESSARIN_MODERN_PICTURES);
    for (const char* api : {"gl33", "gles3"}) {
        for (const char* kind : {"_k2_", "_k3_"}) {
            SCOPED_TRACE(std::string(api) + kind);
            const auto read = [&](const std::string& model, const char* picture) {
                const std::optional<Picture> made =
                    readPicture(pictures / api / (model + kind + api + picture));
                EXPECT_TRUE(made) << model;
                return made.value_or(Picture{});
            };
            const Picture silhouette = read("no_normals", ".silhouette.pgm");
            const Shading unlit = shadingOf(read("no_normals", ".unit.pgm"), silhouette);
            const Shading smooth = shadingOf(read("no_normals_smooth", ".unit.pgm"), silhouette);
            ASSERT_GT(smooth.pixels, 1000);
            EXPECT_LE(unlit.shades, 2);
            EXPECT_GT(smooth.shades, 120);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ModernPictures, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<ModernModel>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace tessarin::test
