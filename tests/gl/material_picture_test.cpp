// The material scene's units drawn unlit by a real OpenGL (OSMesa): each object shows its
// material's diffuse colour, the strip its two sub-materials' colours on the halves their faces
// cover, the vertex-coloured square its vertex colours, in every kind and with the options,
// the byte encoding's units too.
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
};

// A point of the scene's plane and the colour expected there (the diffuse colours of the file,
// 0.1 -> 25.5, 0.8 -> 204, 0.9 -> 229.5).
struct Expected {
    const char* point;
    const char* what;
    Colour colour;
};

constexpr Expected kExpected[] = {
    {"-2.5,2.5", "Red Square: material Red", {229, 25, 25}},
    {"1.0,2.5", "Two Tone Strip, left half: sub-material Green", {25, 204, 25}},
    {"3.0,2.5", "Two Tone Strip, right half: sub-material Blue", {25, 25, 204}},
    {"-2.5,-2.5", "Checker Quad: material Checker", {229, 229, 25}},
    {"2.0,-2.5", "Painted Square: its vertex colours, over material Red", {255, 0, 255}},
    {"0.0,0.0", "Turned Panel: material Cyan", {25, 204, 204}},
    {"0.0,3.5", "between the objects: nothing", {0, 0, 0}},
};

constexpr const char* kDrawings[] = {"scene_k1",        "scene_k2",
                                     "scene_k3",        "scene_k3_split_float",
                                     "scene_k2_header", "scene_k2_bytes_header",
                                     "scene_k3_bytes"};

bool near(int a, int b) {
    return std::abs(a - b) <= 2;
}

TEST(MaterialPicture, EveryObjectAndSubMaterialShowsItsColourInEveryKind) {
    for (const char* drawing : kDrawings) {
        SCOPED_TRACE(drawing);
        std::vector<std::string> arguments{drawing};
        for (const Expected& expected : kExpected) {
            arguments.emplace_back(expected.point);
        }
        const ProcessResult run = runProgram(TESSARIN_MATERIAL_HOST, arguments, "");
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        std::istringstream lines(run.standardOutput);
        std::string word;
        long triangles = -1;
        lines >> word >> triangles;
        EXPECT_EQ(word, "triangles");
        EXPECT_EQ(triangles, 12); // 2 + 4 + 2 + 2 + 2 faces
        for (const Expected& expected : kExpected) {
            std::string point;
            Colour seen;
            lines >> point >> seen.r >> seen.g >> seen.b;
            EXPECT_EQ(point, expected.point);
            EXPECT_TRUE(near(seen.r, expected.colour.r) && near(seen.g, expected.colour.g) &&
                        near(seen.b, expected.colour.b))
                << expected.what << ": seen " << seen.r << ' ' << seen.g << ' ' << seen.b;
        }
    }
}

// Without a material an object is drawn in its wireframe colour, or white without one; a material
// wins over the wireframe colour.
TEST(MaterialPicture, AnObjectWithoutAMaterialShowsItsWireframeColourUnlit) {
    const Expected expected[] = {
        {"-2.0,2.0", "Wired: its wireframe colour", {25, 153, 229}},
        {"2.0,2.0", "Dressed: material Red", {229, 25, 25}},
        {"0.0,-2.0", "Plain: white", {255, 255, 255}},
    };
    for (const char* drawing : {"wire_k1", "wire_k2", "wire_k3"}) {
        SCOPED_TRACE(drawing);
        std::vector<std::string> arguments{drawing};
        for (const Expected& point : expected) {
            arguments.emplace_back(point.point);
        }
        const ProcessResult run = runProgram(TESSARIN_MATERIAL_HOST, arguments, "");
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        std::istringstream lines(run.standardOutput);
        std::string word;
        long triangles = -1;
        lines >> word >> triangles;
        EXPECT_EQ(triangles, 6);
        for (const Expected& point : expected) {
            std::string at;
            Colour seen;
            lines >> at >> seen.r >> seen.g >> seen.b;
            EXPECT_TRUE(near(seen.r, point.colour.r) && near(seen.g, point.colour.g) &&
                        near(seen.b, point.colour.b))
                << point.what << ": seen " << seen.r << ' ' << seen.g << ' ' << seen.b;
        }
    }
}

} // namespace
} // namespace tessarin::test
