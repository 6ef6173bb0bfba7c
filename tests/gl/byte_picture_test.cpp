// Units made with --encoding bytes drawn by a real OpenGL: the same pictures, to the pixel, as the
// same units in number text, from the front and from three-quarters.
#include "tests/gl/gl_drawing.h"
#include "tests/gl/option_units.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {
namespace {

constexpr std::string_view kBytes = "--encoding bytes";

std::vector<OptionUnit> bytesUnits() {
    std::vector<OptionUnit> rows;
    for (const OptionUnit& row : kOptionUnits) {
        if (std::string_view(row.options).ends_with(kBytes)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// The unit of the same model, kind and options in number text: among the option units, or the
// model's plain unit of the table of models.
HostDrawing textUnit(const OptionUnit& bytes) {
    std::string_view options(bytes.options);
    options.remove_suffix(kBytes.size());
    while (options.ends_with(' ')) {
        options.remove_suffix(1);
    }
    if (const OptionUnit* text = findOptionUnit(bytes.model, bytes.kind, options)) {
        return text->unit;
    }
    EXPECT_TRUE(options.empty()) << "no text unit of " << bytes.model << " with " << options;
    return modelNamed(bytes.model).units[static_cast<std::size_t>(bytes.kind - 1)];
}

class BytesUnit : public ::testing::TestWithParam<OptionUnit> {};

TEST_P(BytesUnit, DrawsWhatTheTextUnitDraws) {
    for (const std::string_view view : {std::string_view(), kThreeQuarterAngles}) {
        SCOPED_TRACE(view.empty() ? "front view" : "view " + std::string(view));
        const std::optional<Drawing> bytes = draw(GetParam().unit, view);
        const std::optional<Drawing> text = draw(textUnit(GetParam()), view);
        ASSERT_TRUE(bytes && text);
        EXPECT_GT(coveredPixels(text->silhouette), 0);
        EXPECT_EQ(bytes->triangles, text->triangles);
        EXPECT_TRUE(samePixels(bytes->silhouette, text->silhouette));
        EXPECT_TRUE(samePixels(bytes->lit, text->lit));
        ASSERT_EQ(bytes->textured, text->textured);
        if (text->textured) {
            EXPECT_TRUE(samePixels(*bytes->texture, *text->texture));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, BytesUnit, ::testing::ValuesIn(bytesUnits()),
                         [](const ::testing::TestParamInfo<OptionUnit>& param) {
                             return std::string(param.param.model) + "_kind" +
                                    std::to_string(param.param.kind) + "_" +
                                    std::to_string(param.index);
                         });

} // namespace
} // namespace tessarin::test
