// The generated code drawn by a real OpenGL (OSMesa): each kind compiles with the user's warning
// flags (the build proves that), draws one triangle per face, and all kinds draw the same object,
// upright, lit from where the light is, with the checker where the texture coordinates put it.
#include "tests/gl/gl_drawing.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {
namespace {

// Share of the covered pixels where kind 3's checker may differ from the other kinds' on a mesh
// with texture seams, where kind 3 keeps the first use's coordinate. Measured on the front view:
// 0.3% (sphere_600_vertices) to 14.5% (two_objects) on the examples, 1.6% on the generated
// sphere; a texture array one vertex out of step differs on 66% of the torus.
constexpr double kSeamTolerance = 0.2;

struct KindDrawing {
    int kind;
    Drawing drawing;
};

// Every kind built for the model, drawn.
std::vector<KindDrawing> drawEveryKind(const GlModel& model) {
    std::vector<KindDrawing> drawings;
    for (int kind = 1; kind <= 3; ++kind) {
        const HostDrawing& fragment = model.fragments[static_cast<std::size_t>(kind - 1)];
        if (!fragment.built()) {
            continue;
        }
        if (std::optional<Drawing> drawing = draw(fragment)) {
            drawings.push_back({kind, std::move(*drawing)});
        }
    }
    return drawings;
}

// The covered rows, from the top of the picture.
struct RowSpan {
    int first = -1;
    int last = -1;
};

RowSpan coveredRows(const GreyMap& silhouette) {
    RowSpan rows;
    for (int y = 0; y < silhouette.height; ++y) {
        for (int x = 0; x < silhouette.width; ++x) {
            if (silhouette.covered(x, y)) {
                rows.first = rows.first < 0 ? y : rows.first;
                rows.last = y;
                break;
            }
        }
    }
    return rows;
}

int rowWidth(const GreyMap& silhouette, int y) {
    int width = 0;
    for (int x = 0; x < silhouette.width; ++x) {
        width += silhouette.covered(x, y) ? 1 : 0;
    }
    return width;
}

// Mean lit brightness of the covered pixels in rows [from, to).
double meanBrightness(const Drawing& drawing, int from, int to) {
    double sum = 0;
    long count = 0;
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < drawing.lit.width; ++x) {
            if (drawing.silhouette.covered(x, y)) {
                sum += drawing.lit.at(x, y);
                ++count;
            }
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : 0;
}

class EveryModel : public ::testing::TestWithParam<GlModel> {};

TEST_P(EveryModel, EachKindDrawsOneTriangleForEachFace) {
    for (const KindDrawing& k : drawEveryKind(GetParam())) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        EXPECT_EQ(k.drawing.triangles, GetParam().faces);
        EXPECT_EQ(k.drawing.clipped, 0) << "the fitted camera cut triangles";
    }
}

TEST_P(EveryModel, AllKindsDrawTheSameSilhouette) {
    const std::vector<KindDrawing> drawings = drawEveryKind(GetParam());
    ASSERT_GE(drawings.size(), 2u);
    const GreyMap& reference = drawings.front().drawing.silhouette;
    const long covered = coveredPixels(reference);
    ASSERT_GT(covered, reference.width * reference.height / 50) << "hardly anything was drawn";
    for (const KindDrawing& k : drawings) {
        SCOPED_TRACE("kind " + std::to_string(k.kind) + " against kind " +
                     std::to_string(drawings.front().kind));
        EXPECT_LE(silhouetteDifference(reference, k.drawing.silhouette),
                  static_cast<long>(kSameDataTolerance * static_cast<double>(covered)));
    }
}

// The unit makes the same calls on the same data as the fragment of its kind, from static arrays
// and inside its own function: the pictures agree to the pixel.
TEST_P(EveryModel, WrappedUnitDrawsExactlyWhatItsFragmentDraws) {
    for (int kind = 1; kind <= 3; ++kind) {
        const auto slot = static_cast<std::size_t>(kind - 1);
        const HostDrawing& fragmentCode = GetParam().fragments[slot];
        const HostDrawing& unitCode = GetParam().units[slot];
        ASSERT_EQ(fragmentCode.built(), unitCode.built());
        if (!fragmentCode.built()) {
            continue;
        }
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::optional<Drawing> fragment = draw(fragmentCode);
        const std::optional<Drawing> wrapped = draw(unitCode);
        ASSERT_TRUE(fragment && wrapped);
        EXPECT_EQ(wrapped->triangles, fragment->triangles);
        EXPECT_EQ(wrapped->textured, fragment->textured);
        EXPECT_TRUE(samePixels(wrapped->silhouette, fragment->silhouette));
        EXPECT_TRUE(samePixels(wrapped->lit, fragment->lit));
        if (fragment->texture && wrapped->texture) {
            EXPECT_TRUE(samePixels(*wrapped->texture, *fragment->texture));
        }
    }
}

TEST_P(EveryModel, CheckerLandsTheSameWayInEveryKind) {
    const std::vector<KindDrawing> drawings = drawEveryKind(GetParam());
    ASSERT_FALSE(drawings.empty());
    const bool textured = drawings.front().drawing.textured;
    for (const KindDrawing& k : drawings) {
        EXPECT_EQ(k.drawing.textured, textured) << "kind " << k.kind;
    }
    if (!textured) {
        return; // no kind gives texture coordinates: nothing more to compare
    }
    // Kinds 1 and 2 give every corner its own texture coordinate; kind 3 keeps one per file
    // vertex (its first use), so at seams it differs a little, on seamless meshes not at all.
    const Drawing* cornerExact = nullptr;
    for (const KindDrawing& k : drawings) {
        if (k.kind != 3) {
            cornerExact = &k.drawing;
        }
    }
    const auto covered = static_cast<double>(coveredPixels(drawings.front().drawing.silhouette));
    for (const KindDrawing& k : drawings) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        if (cornerExact == nullptr) {
            continue;
        }
        const double tolerance =
            k.kind == 3 && !GetParam().seamless ? kSeamTolerance : kSameDataTolerance;
        EXPECT_LE(checkerDifference(*cornerExact, k.drawing),
                  static_cast<long>(tolerance * covered));
    }
}

TEST(Orientation, TopOfTheFileIsUpOnTheScreen) {
    // The cone's apex is +Z in the file: after the turn to Y up it points up the picture.
    for (const KindDrawing& k : drawEveryKind(modelNamed("made_cone"))) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        const RowSpan rows = coveredRows(k.drawing.silhouette);
        ASSERT_GE(rows.first, 0);
        const int height = rows.last - rows.first;
        const int nearTop = rowWidth(k.drawing.silhouette, rows.first + height / 5);
        const int nearBottom = rowWidth(k.drawing.silhouette, rows.last - height / 5);
        EXPECT_LT(nearTop * 2, nearBottom);
    }
}

TEST(Lighting, SphereLitFromAboveIsBrightestAtTheTop) {
    for (const KindDrawing& k : drawEveryKind(modelNamed("made_sphere"))) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        const RowSpan rows = coveredRows(k.drawing.silhouette);
        ASSERT_GE(rows.first, 0);
        const int third = (rows.last - rows.first) / 3;
        const double top = meanBrightness(k.drawing, rows.first, rows.first + third);
        const double bottom = meanBrightness(k.drawing, rows.last - third, rows.last + 1);
        EXPECT_GT(top, bottom + 60) << "top " << top << ", bottom " << bottom;
        int brightestRow = -1;
        int brightest = -1;
        for (int y = rows.first; y <= rows.last; ++y) {
            for (int x = 0; x < k.drawing.lit.width; ++x) {
                if (k.drawing.silhouette.covered(x, y) && k.drawing.lit.at(x, y) > brightest) {
                    brightest = k.drawing.lit.at(x, y);
                    brightestRow = y;
                }
            }
        }
        EXPECT_LT(brightestRow, rows.first + third) << "the brightest pixel is not near the top";
    }
}

TEST(Checker, CellsLandWhereTheCoordinatesSay) {
    // The wall's texture coordinates run u = 0..1 left to right and v = 0..1 bottom to top:
    // the checker's first cell, dark, is at the bottom left; its neighbours are light.
    for (const KindDrawing& k : drawEveryKind(modelNamed("made_wall_400"))) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        ASSERT_TRUE(k.drawing.texture.has_value());
        const RowSpan rows = coveredRows(k.drawing.silhouette);
        ASSERT_GE(rows.first, 0);
        int left = -1;
        for (int x = 0; x < k.drawing.silhouette.width && left < 0; ++x) {
            left = k.drawing.silhouette.covered(x, rows.last) ? x : -1;
        }
        const int side = rows.last - rows.first + 1;
        const int cell = side / 8;
        auto shade = [&](int cellX, int cellY) {
            return k.drawing.texture->at(left + cell * cellX + cell / 2,
                                         rows.last - cell * cellY - cell / 2);
        };
        EXPECT_LT(shade(0, 0), 128) << "bottom-left cell";
        EXPECT_GT(shade(1, 0), 128) << "its right neighbour";
        EXPECT_GT(shade(0, 1), 128) << "the cell above it";
        EXPECT_LT(shade(7, 7), 128) << "top-right cell";
    }
}

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

TEST(Picture, HoldsTheTwoViewsSideBySide) {
    const TempDir dir;
    const ProcessResult run = runHost(modelNamed("worked_example").fragments[0],
                                      {"--png", (dir / "p.png").string(), "--size", "64"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string png = readFile(dir / "p.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndianAt(png, 16), 128u);
    EXPECT_EQ(bigEndianAt(png, 20), 64u);
}

TEST(Picture, AFailedWriteIsReportedAndLeavesNoFile) {
    const TempDir dir;
    const ProcessResult run =
        runHost(modelNamed("worked_example").fragments[0], {"--png", (dir / "p.png").string()},
                1000); // far below the picture's half megabyte
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("cannot write"), std::string::npos) << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
}

// A host draws only the drawings linked into it, by name (every report above names the one it
// drew); asked for another, or for none, it draws nothing and lists the names it has.
TEST(Host, RefusesADrawingItDoesNotHave) {
    const GlModel& model = modelNamed("cube");
    const std::string host = model.fragments[0].host;
    for (const HostDrawing& request :
         {HostDrawing{host.c_str(), "fragment_k4"}, HostDrawing{host.c_str(), "drawMesh"},
          HostDrawing{host.c_str(), ""}}) {
        SCOPED_TRACE(std::string("--draw '") + request.name + "'");
        const TempDir dir;
        const ProcessResult run = runHost(request, {"--out", dir.path().string()});
        EXPECT_EQ(run.exitCode, 2);
        for (const auto& drawings : {model.fragments, model.units}) {
            for (const HostDrawing& drawing : drawings) {
                EXPECT_NE(run.standardError.find(std::string(" ") + drawing.name),
                          std::string::npos)
                    << run.standardError;
            }
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "summary.txt"));
    }
    const TempDir dir;
    const ProcessResult unnamed = runProgram(host, {"--out", dir.path().string()}, "");
    EXPECT_EQ(unnamed.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "summary.txt"));
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<GlModel>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace tessarin::test
