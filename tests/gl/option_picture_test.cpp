// The options for engines drawn by a real OpenGL: the split indexed kind draws what kind 2 draws
// (and the plain indexed kind does not, on a cube with hard edges and seams), float arrays draw
// what double arrays draw, and a flipped v turns the checker upside down and changes nothing else.
#include "tests/gl/gl_drawing.h"
#include "tests/gl/option_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

// The units made with exactly these options, of every model or of the one named.
std::vector<OptionUnit> unitsWith(std::string_view options, std::string_view model = {}) {
    std::vector<OptionUnit> rows;
    for (const OptionUnit& row : kOptionUnits) {
        if (row.options == options && (model.empty() || row.model == model)) {
            rows.push_back(row);
        }
    }
    return rows;
}

const OptionUnit& optionUnit(std::string_view model, int kind, std::string_view options) {
    if (const OptionUnit* row = findOptionUnit(model, kind, options)) {
        return *row;
    }
    ADD_FAILURE() << "no unit of " << model << " kind " << kind << " " << options;
    return kOptionUnits[0];
}

// The unit --wrap makes of the model in the kind without further options: made among the option
// units for a model that is not in the table of models.
HostDrawing plainUnit(std::string_view model, int kind) {
    for (const OptionUnit& row : kOptionUnits) {
        if (row.model == model && row.kind == kind && std::string_view(row.options).empty()) {
            return row.unit;
        }
    }
    return modelNamed(model).units[static_cast<std::size_t>(kind - 1)];
}

// Grey levels by which two lit pictures of the same data may differ at one pixel.
constexpr int kShadeStep = 8;

// Pixels inside both silhouettes whose lit shade differs by more than a step.
long litDifference(const Drawing& a, const Drawing& b) {
    long count = 0;
    for (std::size_t i = 0; i < a.silhouette.pixels.size(); ++i) {
        if (a.silhouette.pixels[i] > 127 && b.silhouette.pixels[i] > 127) {
            count += std::abs(a.lit.pixels[i] - b.lit.pixels[i]) > kShadeStep ? 1 : 0;
        }
    }
    return count;
}

// The two views every comparison looks from: the front and a little from above and the right.
const std::vector<std::string_view> kViews = {"", kThreeQuarterAngles};

std::string viewName(std::string_view angles) {
    return angles.empty() ? "front view" : "view " + std::string(angles);
}

// Both pictures show the same: the same triangles, silhouette, shading and checker, but for a
// share of the covered pixels.
void expectSamePicture(const Drawing& actual, const Drawing& expected, double tolerance) {
    const long covered = coveredPixels(expected.silhouette);
    ASSERT_GT(covered, expected.silhouette.width * expected.silhouette.height / 50)
        << "hardly anything was drawn";
    const auto allowed = static_cast<long>(tolerance * static_cast<double>(covered));
    EXPECT_EQ(actual.triangles, expected.triangles);
    EXPECT_LE(silhouetteDifference(actual.silhouette, expected.silhouette), allowed);
    EXPECT_LE(litDifference(actual, expected), allowed);
    ASSERT_EQ(actual.textured, expected.textured);
    if (expected.textured) {
        EXPECT_LE(checkerDifference(actual, expected), allowed);
    }
}

class SplitIndexed : public ::testing::TestWithParam<OptionUnit> {};

// Every corner has its own normal and texture coordinate, as in kind 2, and the triangles come
// in the same order: the pictures agree.
TEST_P(SplitIndexed, DrawsWhatVertexArraysDraw) {
    for (const std::string_view view : kViews) {
        SCOPED_TRACE(viewName(view));
        const std::optional<Drawing> split = draw(GetParam().unit, view);
        const std::optional<Drawing> vertexArrays = draw(plainUnit(GetParam().model, 2), view);
        ASSERT_TRUE(split && vertexArrays);
        expectSamePicture(*split, *vertexArrays, kSameDataTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SplitIndexed, ::testing::ValuesIn(unitsWith("--split")),
                         [](const ::testing::TestParamInfo<OptionUnit>& param) {
                             return std::string(param.param.model);
                         });

// What the split mends: unsplit, each of the cube's vertices keeps one normal and one texture
// coordinate for the three sides that meet there, so its edges are shaded round and its
// checker smeared. Measured from the three-quarter view: 62% of the covered pixels shaded
// otherwise, 35% with another checker cell (split: none).
TEST(SplitIndexed, WithoutItTheCubeIsShadedAndTexturedWrong) {
    const std::optional<Drawing> indexed = draw(plainUnit("made_box", 3), kThreeQuarterAngles);
    const std::optional<Drawing> vertexArrays = draw(plainUnit("made_box", 2), kThreeQuarterAngles);
    ASSERT_TRUE(indexed && vertexArrays);
    ASSERT_TRUE(indexed->textured && vertexArrays->textured);
    const auto covered = static_cast<double>(coveredPixels(vertexArrays->silhouette));
    EXPECT_EQ(silhouetteDifference(indexed->silhouette, vertexArrays->silhouette), 0);
    EXPECT_GT(static_cast<double>(litDifference(*indexed, *vertexArrays)), 0.3 * covered);
    EXPECT_GT(static_cast<double>(checkerDifference(*indexed, *vertexArrays)), 0.2 * covered);
}

class FloatArrays : public ::testing::TestWithParam<OptionUnit> {};

// The double text of a float reads back to that float, and so does its float literal: OpenGL
// gets the same floats, to the pixel.
TEST_P(FloatArrays, DrawWhatDoubleArraysDraw) {
    for (const std::string_view view : kViews) {
        SCOPED_TRACE(viewName(view));
        const std::optional<Drawing> floats = draw(GetParam().unit, view);
        const std::optional<Drawing> doubles =
            draw(plainUnit(GetParam().model, GetParam().kind), view);
        ASSERT_TRUE(floats && doubles);
        EXPECT_EQ(floats->triangles, doubles->triangles);
        EXPECT_TRUE(samePixels(floats->silhouette, doubles->silhouette));
        EXPECT_TRUE(samePixels(floats->lit, doubles->lit));
        ASSERT_EQ(floats->textured, doubles->textured);
        if (doubles->textured) {
            EXPECT_TRUE(samePixels(*floats->texture, *doubles->texture));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FloatArrays, ::testing::ValuesIn(unitsWith("--float")),
                         [](const ::testing::TestParamInfo<OptionUnit>& param) {
                             return std::string(param.param.model) + "_kind" +
                                    std::to_string(param.param.kind);
                         });

class FlippedV : public ::testing::TestWithParam<OptionUnit> {};

// The wall's v runs up the picture: flipped, the checker is its mirror image about the wall's
// middle row (which for 8 by 8 cells swaps dark and light), while the silhouette and the shading
// stay as they were.
TEST_P(FlippedV, MirrorsTheCheckerUpsideDownAndNothingElse) {
    const std::optional<Drawing> flipped = draw(GetParam().unit);
    const std::optional<Drawing> plain = draw(plainUnit(GetParam().model, GetParam().kind));
    ASSERT_TRUE(flipped && plain);
    EXPECT_EQ(flipped->triangles, plain->triangles);
    EXPECT_TRUE(samePixels(flipped->silhouette, plain->silhouette));
    EXPECT_TRUE(samePixels(flipped->lit, plain->lit));
    ASSERT_TRUE(flipped->texture && plain->texture);

    const GreyMap& covered = plain->silhouette;
    int first = covered.height;
    int last = -1;
    for (int y = 0; y < covered.height; ++y) {
        for (int x = 0; x < covered.width; ++x) {
            if (covered.covered(x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    ASSERT_LT(first, last);
    long inside = 0;
    long unlikeMirror = 0;
    long unlikePlain = 0;
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < covered.width; ++x) {
            const int mirrored = first + last - y;
            if (!covered.covered(x, y) || !covered.covered(x, mirrored)) {
                continue;
            }
            ++inside;
            const int shade = flipped->texture->at(x, y);
            unlikeMirror += std::abs(shade - plain->texture->at(x, mirrored)) > 64 ? 1 : 0;
            unlikePlain += std::abs(shade - plain->texture->at(x, y)) > 64 ? 1 : 0;
        }
    }
    ASSERT_GT(inside, covered.width * covered.height / 10);
    // A pixel centre on a cell's border may fall either way (none does with this camera).
    EXPECT_LE(unlikeMirror, inside / 100) << "of " << inside;
    EXPECT_GT(unlikePlain, inside * 9 / 10) << "of " << inside;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlippedV,
                         ::testing::ValuesIn(unitsWith("--flip-v", "made_wall_400")),
                         [](const ::testing::TestParamInfo<OptionUnit>& param) {
                             return "kind" + std::to_string(param.param.kind);
                         });

// How a lit picture's shade runs across the surface: of the neighbouring pixel pairs inside the
// silhouette (right and down), how many change by more than a step, and how many shades it has.
struct Shading {
    long pairs = 0;
    long jumps = 0;
    long shades = 0;
};

Shading shadingOf(const Drawing& drawing) {
    Shading shading;
    const GreyMap& covered = drawing.silhouette;
    std::vector<bool> seen(256, false);
    for (int y = 0; y < covered.height; ++y) {
        for (int x = 0; x < covered.width; ++x) {
            if (!covered.covered(x, y)) {
                continue;
            }
            const int shade = drawing.lit.at(x, y);
            seen[static_cast<std::size_t>(shade)] = true;
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx < covered.width && ny < covered.height && covered.covered(nx, ny)) {
                    ++shading.pairs;
                    shading.jumps += std::abs(shade - drawing.lit.at(nx, ny)) > kShadeStep ? 1 : 0;
                }
            }
        }
    }
    shading.shades = std::count(seen.begin(), seen.end(), true);
    return shading;
}

// A file without normals (a sphere of two smoothing groups, one a hemisphere): its code sends no
// normal, so OpenGL lights it with one current normal, a single shade. Built from the groups, the
// shade runs smoothly over each half in every kind, kind 1 sending a normal per corner and kind 3
// splitting the vertices on the seam, so all three draw the same picture; built flat, each face
// has its own shade and the picture jumps at every edge. Measured at the host's size in both
// views: unlit 1 shade; smooth some 200 shades, 0.4% of the pairs jumping (along the seam of the
// two groups); flat 21 shades, 2%.
TEST(BuiltNormals, AFileWithoutNormalsIsLitSmoothlyInEveryKind) {
    for (const std::string_view view : kViews) {
        SCOPED_TRACE(viewName(view));
        const std::optional<Drawing> unlit = draw(plainUnit("no_normals", 2), view);
        const std::optional<Drawing> smooth =
            draw(optionUnit("no_normals", 2, "--normals smooth").unit, view);
        const std::optional<Drawing> flat =
            draw(optionUnit("no_normals", 2, "--normals flat").unit, view);
        ASSERT_TRUE(unlit && smooth && flat);
        const Shading one = shadingOf(*unlit);
        const Shading round = shadingOf(*smooth);
        const Shading faceted = shadingOf(*flat);
        ASSERT_GT(round.pairs, 1000);
        EXPECT_LE(one.shades, 2);
        EXPECT_GT(round.shades, 100);
        EXPECT_LT(faceted.shades, 50);
        EXPECT_LT(round.jumps * 100, round.pairs);
        EXPECT_GT(faceted.jumps, 3 * round.jumps);
        for (const int kind : {1, 3}) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            for (const char* mode : {"--normals smooth", "--normals flat"}) {
                const std::optional<Drawing> other =
                    draw(optionUnit("no_normals", kind, mode).unit, view);
                ASSERT_TRUE(other);
                expectSamePicture(*other,
                                  std::string_view(mode).ends_with("smooth") ? *smooth : *flat,
                                  kSameDataTolerance);
            }
        }
    }
}

// All three at once, in a unit made by tessarin_add_mesh(): the same picture as kind 2 flipped.
TEST(EveryOption, TogetherDrawWhatFlippedVertexArraysDraw) {
    const OptionUnit& everything = optionUnit("made_box", 3, "--split --float --flip-v");
    const OptionUnit& flippedArrays = optionUnit("made_box", 2, "--flip-v");
    for (const std::string_view view : kViews) {
        SCOPED_TRACE(viewName(view));
        const std::optional<Drawing> actual = draw(everything.unit, view);
        const std::optional<Drawing> expected = draw(flippedArrays.unit, view);
        ASSERT_TRUE(actual && expected);
        expectSamePicture(*actual, *expected, kSameDataTolerance);
    }
}

} // namespace
} // namespace tessarin::test
