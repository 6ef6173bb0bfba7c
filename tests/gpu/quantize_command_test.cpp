// --quantize through the real binary: the packed data unit keeps the vertex order and the indices
// of the unit without it, and its decode_vertex(), compiled into a small host, gives back every
// vertex within the bounds of the packing: positions within half a 16-bit step of the box's
// largest extent, normals within 1.5 degrees, texture coordinates within half a step of their
// range (each up to the rounding of the decoded float).
#include "tests/gpu/unit_arrays.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// A 16-bit value has 65,536 levels and so 65,535 steps between the lowest and the highest.
constexpr float kSteps = 65535.0F;
constexpr double kMostNormalDegrees = 1.5;
// The decoded float's own rounding, relative to its size.
constexpr float kFloatRounding = 2.4e-7F;

// The wrap name also names the output files and the scope the host calls into, so it must be a
// valid C++ identifier and differ between the models.
struct Model {
    std::string wrap;
    fs::path file;
    std::vector<std::string> options;
};

// Returns the text of the unit, or an empty string when the program made no file. The exit code is
// checked with EXPECT because ASSERT can't be used in a function that returns a value.
std::string convert(const Model& model, const std::vector<std::string>& more, const fs::path& out) {
    std::vector<std::string> arguments = model.options;
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(), {"--target", "data", "--wrap", model.wrap, "-o", out.string(),
                                       model.file.string()});
    const ProcessResult result = runProgram(TESSARIN_BINARY, arguments, "");
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return fs::exists(out) ? readFile(out) : std::string();
}

// The largest errors met over all objects. They are only reported; the bounds are asserted vertex
// by vertex.
struct Worst {
    double positionSteps = 0;
    double normalDegrees = 0;
    double texCoordSteps = 0;
};

// The decoded vertices of one object against its floats.
void expectWithinBounds(const UnitObject& plain, const float* decoded, Worst& worst) {
    const std::size_t step = plain.floatsPerVertex;
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    float texLow[2] = {INFINITY, INFINITY};
    float texHigh[2] = {-INFINITY, -INFINITY};
    // Without normals the texture coordinates follow the position directly.
    const std::size_t texAt = plain.hasNormals ? 6 : 3;
    for (std::size_t v = 0; v < plain.vertexCount; ++v) {
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], plain.floats[v * step + c]);
            high[c] = std::max(high[c], plain.floats[v * step + c]);
        }
        for (std::size_t c = 0; c < 2 && plain.hasTexCoords; ++c) {
            texLow[c] = std::min(texLow[c], plain.floats[v * step + texAt + c]);
            texHigh[c] = std::max(texHigh[c], plain.floats[v * step + texAt + c]);
        }
    }
    // One extent serves all three axes. A box of 10 by 4 by 2 gives 10, so the error allowed on
    // every axis is half of 10 / 65535, about 0.000076, plus the rounding.
    const float extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    for (std::size_t v = 0; v < plain.vertexCount; ++v) {
        const float* want = plain.floats.data() + v * step;
        const float* got = decoded + v * 8;
        for (std::size_t c = 0; c < 3; ++c) {
            const float error = std::abs(got[c] - want[c]);
            // With an extent of 0 only the rounding term is left, so a mesh collapsed to one point
            // has to come back almost exactly. A decoded NaN fails as well, since it compares
            // false.
            ASSERT_LE(error, 0.5F * extent / kSteps + kFloatRounding * std::abs(want[c]))
                << "vertex " << v << " position " << c;
            if (extent > 0) {
                worst.positionSteps =
                    std::max(worst.positionSteps, static_cast<double>(error * kSteps / extent));
            }
        }
        if (plain.hasNormals) {
            const float length = std::hypot(want[3], want[4], want[5]);
            // A zero normal has no direction to compare and is passed over, which also avoids
            // dividing by zero.
            if (length > 0) {
                // Only the expected normal's length is divided out; the decoded one is taken as
                // unit length.
                const auto cosine = static_cast<double>(
                    (got[3] * want[3] + got[4] * want[4] + got[5] * want[5]) / length);
                // Rounding can push the cosine slightly past 1, where acos would return NaN, hence
                // the clamp.
                const double degrees =
                    std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi;
                ASSERT_LE(degrees, kMostNormalDegrees) << "vertex " << v << " normal";
                worst.normalDegrees = std::max(worst.normalDegrees, degrees);
            }
        }
        for (std::size_t c = 0; c < 2 && plain.hasTexCoords; ++c) {
            // Each texture coordinate is measured against its own range, unlike the positions with
            // their shared extent.
            const float range = texHigh[c] - texLow[c];
            const float error = std::abs(got[6 + c] - want[texAt + c]);
            ASSERT_LE(error, 0.5F * range / kSteps + kFloatRounding * std::abs(want[texAt + c]))
                << "vertex " << v << " texture coordinate " << c;
            if (range > 0) {
                worst.texCoordSteps =
                    std::max(worst.texCoordSteps, static_cast<double>(error * kSteps / range));
            }
        }
    }
}

// Converts each model with and without --quantize, compares the two units directly, then builds
// one host program that includes every packed header and writes all decoded vertices to its
// output. That output is cut up again by object and checked against the plain floats.
TEST(QuantizeCommand, PackedDataUnitsKeepTheIndicesAndDecodeWithinTheBounds) {
    const TempDir folder;
    const std::vector<Model> models = {
        {"torus_k3", fs::path(TESSARIN_EXAMPLES) / "torus_crlf.ase", {"-k", "3"}},
        {"torus_k2", fs::path(TESSARIN_EXAMPLES) / "torus_crlf.ase", {"-k", "2"}},
        {"sphere_k3", fs::path(TESSARIN_EXAMPLES) / "sphere.ase", {"-k", "3"}},
        {"scene_k3", fs::path(TESSARIN_EXAMPLES) / "scene.ase", {"-k", "3", "--all"}},
        {"biped_k3",
         fs::path(TESSARIN_ASSIMP_ASE_MODELS) / "MotionCaptureROM.ase",
         {"-k", "3", "--all"}},
    };
    struct Dumped {
        std::string name; // as the host names it
        UnitObject plain;
    };
    std::vector<Dumped> dumped;
    std::string host = "#include <cstdio>\n";
    std::string calls;
    for (const Model& model : models) {
        SCOPED_TRACE(model.wrap);
        const std::vector<UnitObject> plain =
            dataUnitObjects(convert(model, {}, folder / (model.wrap + "_plain.h")));
        const fs::path packedFile = folder / (model.wrap + ".h");
        const std::vector<UnitObject> packed =
            dataUnitObjects(convert(model, {"--quantize"}, packedFile));
        ASSERT_FALSE(plain.empty());
        ASSERT_EQ(packed.size(), plain.size());
        host += "#include \"" + packedFile.string() + "\"\n";
        for (std::size_t k = 0; k < plain.size(); ++k) {
            EXPECT_EQ(packed[k].vertexCount, plain[k].vertexCount);
            EXPECT_TRUE(packed[k].indices == plain[k].indices) << plain[k].scope;
            // 16 bytes with normals and texture coordinates, 4 more with colours.
            const std::size_t stride = std::size_t{8} + (plain[k].hasNormals ? 4U : 0U) +
                                       (plain[k].hasTexCoords ? 4U : 0U) +
                                       (plain[k].hasColors ? 4U : 0U);
            EXPECT_EQ(packed[k].stride, stride) << plain[k].scope;
            // An object without vertices still has one record, because a C++ array can't have zero
            // elements.
            EXPECT_EQ(packed[k].bytes.size(),
                      std::max<std::size_t>(1, plain[k].vertexCount) * stride)
                << plain[k].scope;
            // An object whose scope is the wrap name itself is called directly; the others are
            // nested inside the wrap scope.
            const std::string name =
                plain[k].scope == model.wrap ? model.wrap : model.wrap + "::" + plain[k].scope;
            // The call and the entry in dumped are added together. The host's output carries no
            // names, so this shared order is the only link between the bytes and their object.
            calls += "\tdump(" + name + "::vertex_count, " + name + "::decode_vertex);\n";
            dumped.push_back({name, plain[k]});
        }
    }
    host += "static void dump(std::size_t count, void (*decode)(std::size_t, float*))\n{\n"
            "\tfor (std::size_t i = 0; i < count; ++i) {\n\t\tfloat out[8];\n"
            "\t\tdecode(i, out);\n\t\tstd::fwrite(out, sizeof out, 1, stdout);\n\t}\n}\n"
            "int main()\n{\n" +
            calls + "}\n";
    writeFile(folder / "host.cpp", host);
    // With -Werror, a warning from a generated header fails the test too.
    const ProcessResult built = runProgram(
        TESSARIN_CXX, {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-o", "host", "host.cpp"}, "",
        folder.path());
    ASSERT_EQ(built.exitCode, 0) << built.standardError;
    const ProcessResult ran = runProgram((folder / "host").string(), {}, "", folder.path());
    ASSERT_EQ(ran.exitCode, 0);
    std::size_t at = 0;
    Worst worst;
    for (const Dumped& object : dumped) {
        SCOPED_TRACE(object.name);
        // The host writes 8 floats for each vertex, so 100 vertices take 3,200 bytes.
        const std::size_t bytes = object.plain.vertexCount * 8 * sizeof(float);
        // Checked before the copy, so a short output fails the test instead of being read past its
        // end.
        ASSERT_LE(at + bytes, ran.standardOutput.size());
        std::vector<float> decoded(object.plain.vertexCount * 8);
        // Copied rather than cast, as the output's bytes need not be aligned for floats. The host
        // ran on this machine, so the byte order matches.
        std::memcpy(decoded.data(), ran.standardOutput.data() + at, bytes);
        at += bytes;
        expectWithinBounds(object.plain, decoded.data(), worst);
    }
    // Bytes left over would mean that the host wrote more vertices than the plain units hold.
    EXPECT_EQ(at, ran.standardOutput.size());
    // Ensures that the scenes really contributed many objects, so the bounds weren't proved on a
    // handful.
    EXPECT_GT(dumped.size(), 30U);
    RecordProperty("worst_position_steps", std::to_string(worst.positionSteps));
    RecordProperty("worst_normal_degrees", std::to_string(worst.normalDegrees));
    RecordProperty("worst_texcoord_steps", std::to_string(worst.texCoordSteps));
    std::printf("worst: %.3f position steps, %.4f degrees, %.3f texture steps\n",
                worst.positionSteps, worst.normalDegrees, worst.texCoordSteps);
}

// Values the packing cannot box stop the conversion with the reason, and nothing is made.
TEST(QuantizeCommand, UnboxableValuesAreRefusedWithoutOutput) {
    const TempDir folder;
    std::string text = readFile(fs::path(TESSARIN_EXAMPLES) / "cube.ase");
    const std::size_t at = text.find("*MESH_VERTEX ");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find('\n', at);
    // 1e39 is beyond the largest float, about 3.4e38. The text is replaced from the keyword up to
    // the line break, which stays, so the rest of the file keeps its lines.
    text.replace(at, end - at, "*MESH_VERTEX    0\t1e39\t0\t0");
    writeFile(folder / "huge.ase", text);
    const ProcessResult result = runProgram(
        TESSARIN_BINARY, {"--target", "gl33", "-k", "3", "--quantize", "--wrap", "m", "huge.ase"},
        "", folder.path());
    // A mesh that can't be packed ends with 1, unlike the usage errors of the command line, which
    // end with 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("--quantize cannot pack the mesh: "), std::string::npos)
        << result.standardError;
    // No -o was given, so the output is looked for under the model's own name.
    EXPECT_FALSE(fs::exists(folder / "huge.cpp"));
}

} // namespace
} // namespace tessarin::test
