// The data unit's decode text compiled with the packed bytes of real meshes and run: its
// decode_vertex gives decodeVertex's floats bit for bit, under a careful user's warnings.
#include "tests/gpu/gpu_meshes.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "writer/dequantisation_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

// Searches by exact name. An unknown name records a failure but does not stop the test, and the
// first mesh stands in so that callers still get a valid reference. That needs a list that is not
// empty. Callers keep the address of the result, so the meshes must outlive the units built from
// them.
const GpuMesh& meshNamed(const std::string& name) {
    for (const GpuMesh& mesh : realMeshes()) {
        if (mesh.name == name) {
            return mesh;
        }
    }
    ADD_FAILURE() << "no mesh " << name;
    return realMeshes().front();
}

// The namespace lets several units share one program although they define the same names, such as
// vertex_count and decode_vertex. The mesh is borrowed, not owned.
struct DecodedUnit {
    std::string space;     // the namespace the test program puts it in
    std::string bytesName; // the array decode_vertex reads
    const GpuMesh* mesh;
};

// The pieces as a data unit holds them, with the layout constants the wiring writes.
std::string unitOf(const DecodedUnit& unit, const QuantisedVertices& packed) {
    std::string text;
    SourceSink sink(text);
    sink.useLineFeeds();
    sink.putText("namespace " + unit.space + " {\n");
    // Bytes are written in decimal with a comma after each, so 7 and 255 give {7,255,}; C++
    // accepts the trailing comma.
    sink.putText("inline constexpr unsigned char " + unit.bytesName + "[] = {");
    for (const std::uint8_t byte : packed.bytes) {
        sink.putText(std::to_string(byte) + ",");
    }
    sink.putText("};\n");
    const QuantisedLayout& layout = packed.layout;
    // The constants come before the decode function because its text can use by name only what is
    // already declared.
    sink.putText("inline constexpr std::size_t vertex_count = " +
                 std::to_string(packed.vertexCount()) + ";\n");
    sink.putText(
        "inline constexpr std::size_t stride = " + std::to_string(layout.stride) +
        ";\ninline constexpr std::size_t position_offset = 0;\n" +
        "inline constexpr std::size_t normal_offset = " + std::to_string(layout.normalOffset) +
        ";\n" + "inline constexpr std::size_t texcoord_offset = " +
        std::to_string(layout.texCoordOffset) + ";\n");
    putDecodeConstants(sink, layout, "inline constexpr ");
    putDecodeVertexFunction(sink, layout, "inline ", unit.bytesName);
    sink.putText("} // namespace " + unit.space + "\n");
    EXPECT_TRUE(sink.finish());
    return text;
}

// Prints every decoded float's bits, in hex, one vertex a line.
constexpr std::string_view kPrinter = R"(
template <std::size_t Count, typename Decode> void print(Decode decode) {
    for (std::size_t i = 0; i < Count; ++i) {
        float out[8];
        decode(i, out);
        for (const float value : out) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            std::printf("%08x ", static_cast<unsigned>(bits));
        }
        std::printf("\n");
    }
}
)";

TEST(DecodeVertexText, CompiledUnitDecodesEveryVertexToTheBitsOfDecodeVertex) {
    const std::vector<DecodedUnit> units = {
        {"full", "vertices", &meshNamed("sphere.ase")},
        {"colored", "packed", &meshNamed("scene.ase #3")},
        {"bare", "vertices", &meshNamed("positions_only.ase")},
        {"untextured", "vertices", &meshNamed("cube.ase")},
    };
    // These headers must precede the printer, which uses std::uint32_t, std::memcpy and
    // std::printf.
    std::string program = "#include <cstddef>\n#include <cstdint>\n#include <cstdio>\n"
                          "#include <cstring>\n" +
                          std::string(kDecodeVertexInclude) + std::string(kPrinter);
    std::string expected;
    for (const DecodedUnit& unit : units) {
        const InterleavedVertices& v = unit.mesh->vertices;
        // The program's bytes and the expected floats both come from this one packed result, so
        // quantisation loss cannot cause a mismatch; the test compares the two decoders alone.
        const QuantisedVertices packed = quantiseVertices(v.floats, v.format);
        ASSERT_TRUE(packed.ok()) << unit.space;
        program += unitOf(unit, packed);
        for (std::size_t i = 0; i < packed.vertexCount(); ++i) {
            // Eight hex digits, a space and the terminator take 10 of the 16 characters; 1.0F
            // gives "3f800000 ". The format must stay the same as in kPrinter, which writes eight
            // floats a vertex and then a line feed. Comparing bits also tells -0.0F from 0.0F.
            char word[16];
            for (const float value : decodeVertex(packed.layout, packed.bytes, i)) {
                std::snprintf(word, sizeof word, "%08x ", std::bit_cast<std::uint32_t>(value));
                expected += word;
            }
            expected += "\n";
        }
    }
    // Guards the choice of meshes: the units must go on covering a format with colours and one
    // without normals.
    EXPECT_TRUE(meshNamed("scene.ase #3").vertices.format.colors);
    EXPECT_FALSE(meshNamed("positions_only.ase").vertices.format.normals);
    // The calls follow the order in which the expected text was gathered. The vertex count is a
    // template argument, which works because the unit declares it constexpr.
    program += "int main() {\n";
    for (const DecodedUnit& unit : units) {
        program +=
            "    print<" + unit.space + "::vertex_count>(" + unit.space + "::decode_vertex);\n";
    }
    program += "}\n";

    const TempDir dir;
    writeFile(dir / "decode.cpp", program);
    // -Werror makes any of these warnings in the generated text fail the test. The inline
    // variables of the unit need C++17, and the printer copies bits with memcpy because
    // std::bit_cast comes only with C++20.
    const ProcessResult compiled =
        runProgram(TESSARIN_CXX,
                   {"-std=c++17", "-O2", "-Wall", "-Wextra", "-Werror", "-pedantic", "-Wconversion",
                    "-Wsign-conversion", "-Wold-style-cast", "-Wdouble-promotion", "-Wshadow",
                    (dir / "decode.cpp").string(), "-o", (dir / "decode").string()},
                   "");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.standardError.substr(0, 4000);
    const ProcessResult run = runProgram((dir / "decode").string(), {}, "");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, expected);
}

// Each constant as the shortest float literal of the layout's value.
TEST(DecodeVertexText, ConstantsAreTheLayoutsFloatsAsLiterals) {
    // Only texture coordinates accompany the positions here. The values cover a whole number (2.0F
    // becomes 2.f), a fraction with no exact binary form (0.1F becomes 0.1f), an exponent (1e-5F
    // becomes 1.e-05f), zero and negatives.
    QuantisedLayout layout = quantisedLayoutOf({false, true, false});
    layout.positionDecodeScale = {2.0F, 0.5F, 1e-5F};
    layout.positionDecodeOffset = {-1.0F, 0.0F, 3.25F};
    layout.texCoordDecodeScale = {1.0F, 0.1F};
    layout.texCoordDecodeOffset = {0.0F, -0.5F};
    std::string text;
    SourceSink sink(text);
    sink.useLineFeeds();
    putDecodeConstants(sink, layout, "static const ");
    ASSERT_TRUE(sink.finish());
    EXPECT_NE(text.find("static const float position_decode_scale[3] = {2.f, 0.5f, 1.e-05f};\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("static const float position_decode_offset[3] = {-1.f, 0.f, 3.25f};\n"),
              std::string::npos);
    EXPECT_NE(text.find("static const float texcoord_decode_scale[2] = {1.f, 0.1f};\n"),
              std::string::npos);
    EXPECT_NE(text.find("static const float texcoord_decode_offset[2] = {0.f, -0.5f};\n"),
              std::string::npos);
    // A layout without colours must get no colour constants at all.
    EXPECT_EQ(text.find("color_decode"), std::string::npos);
}

// With everything present, three shorts of position take 6 bytes, yet the next attribute starts at
// 8, which leaves 2 bytes of padding. Two pairs of shorts then fill 8 to 16, and four colour bytes
// follow at 16.
TEST(PackedAttributes, NormalisedShortsAndBytesAtTheLayoutsOffsets) {
    const QuantisedLayout layout = quantisedLayoutOf({true, true, true});
    const std::vector<PackedAttribute> attributes = packedAttributes(layout);
    // Stops here on a wrong count, since the loop would otherwise read past the four-entry tables.
    ASSERT_EQ(attributes.size(), 4U);
    const int locations[] = {0, 1, 2, 3};
    const int components[] = {3, 2, 2, 4};
    const std::size_t offsets[] = {0, 8, 12, 16};
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        EXPECT_EQ(attributes[i].location, locations[i]);
        EXPECT_EQ(attributes[i].components, components[i]);
        EXPECT_EQ(attributes[i].offset, offsets[i]);
        EXPECT_EQ(attributes[i].glType, i == 3 ? "GL_UNSIGNED_BYTE" : "GL_UNSIGNED_SHORT");
    }
    // Without normals the texture coordinates move up to second in the list but keep location 2,
    // so a location does not depend on which other attributes are present.
    EXPECT_EQ(packedAttributes(quantisedLayoutOf({false, true, false}))[1].location, 2);
}

} // namespace
} // namespace tessarin::test
