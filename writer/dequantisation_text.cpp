// The decode text of packed vertices, for the data unit (C++) and the shader pair (GLSL).
#include "writer/dequantisation_text.h"

#include "writer/number_text.h"

#include <array>
#include <span>

namespace tessarin {
namespace {

// The GL constants are held as their names in text, to be written into generated code, so no GL
// header is needed here.
constexpr std::string_view kShort = "GL_UNSIGNED_SHORT";
constexpr std::string_view kByte = "GL_UNSIGNED_BYTE";

// The string is built from the buffer and what formatFloatLiteral returns, so the text needs no
// terminating zero.
std::string floatLiteral(float value) {
    char text[kRealTextCapacity];
    return {text, formatFloatLiteral(value, text)};
}

std::string literalList(std::span<const float> values) {
    std::string list;
    for (const float value : values) {
        // The separator goes before each value but the first. Testing the list for emptiness works
        // because a number's text is not empty.
        if (!list.empty()) {
            list += ", ";
        }
        list += floatLiteral(value);
    }
    return list;
}

// qualifiers must end in a space or be empty, as "float " follows it directly.
void putFloatArray(SourceSink& sink, std::string_view qualifiers, std::string_view name,
                   std::span<const float> values) {
    sink.putText(qualifiers);
    sink.putText("float ");
    sink.putText(name);
    sink.putText("[");
    sink.putText(std::to_string(values.size()));
    sink.putText("] = {");
    sink.putText(literalList(values));
    sink.putText("};\n");
}

std::string glslVector(std::span<const float> values) {
    // The number of values picks the type: 2 give vec2, 3 vec3 and 4 vec4. The span must therefore
    // have one of those lengths, since GLSL has no other vec.
    return "vec" + std::to_string(values.size()) + "(" + literalList(values) + ")";
}

// The normal's unpacking, operation for operation as decode_vertex does it.
constexpr std::string_view kDecodeNormal =
    "\tconst float fx = stored(normal_offset) / 65535.f * 2.f - 1.f;\n"
    "\tconst float fy = stored(normal_offset + 2) / 65535.f * 2.f - 1.f;\n"
    "\tconst float nz = 1.f - (fx < 0.f ? -fx : fx) - (fy < 0.f ? -fy : fy);\n"
    "\tconst float fold = nz < 0.f ? -nz : 0.f;\n"
    "\tconst float nx = fx >= 0.f ? fx - fold : fx + fold;\n"
    "\tconst float ny = fy >= 0.f ? fy - fold : fy + fold;\n"
    "\tconst float length = std::sqrt(nx * nx + ny * ny + nz * nz);\n"
    "\tout[3] = nx / length;\n"
    "\tout[4] = ny / length;\n"
    "\tout[5] = nz / length;\n";

// Takes the two stored values as 0 to 1 and undoes the octahedral fold. Stored (0.5, 0.5) gives f
// = (0, 0) and the normal (0, 0, 1). Stored (1, 1) gives f = (1, 1) and z = -1, so fold is 1, x
// and y drop to 0 and the result is (0, 0, -1). A change here must be made in kDecodeNormal too,
// or the C++ and the shader decode differently.
constexpr std::string_view kGlslUnpackNormal[] = {
    "vec3 tessarin_unpack_normal(vec2 stored) {",
    "    vec2 f = stored * 2.0 - 1.0;",
    "    vec3 n = vec3(f, 1.0 - abs(f.x) - abs(f.y));",
    "    float fold = max(-n.z, 0.0);",
    "    n.xy += vec2(n.x >= 0.0 ? -fold : fold, n.y >= 0.0 ? -fold : fold);",
    "    return normalize(n);",
    "}",
};

} // namespace

// The first number is the attribute location, which has to match the layout(location = ...) lines
// of the shader text below. A missing attribute leaves its location unused rather than moving the
// later ones down: with position and colour alone the locations are 0 and 3.
std::vector<PackedAttribute> packedAttributes(const QuantisedLayout& layout) {
    std::vector<PackedAttribute> attributes{{0, 3, kShort, QuantisedLayout::kPositionOffset}};
    if (layout.format.normals) {
        // Two components, since the octahedral map stores a unit vector in two numbers and the
        // third is worked out on decoding.
        attributes.push_back({1, 2, kShort, layout.normalOffset});
    }
    if (layout.format.texCoords) {
        attributes.push_back({2, 2, kShort, layout.texCoordOffset});
    }
    if (layout.format.colors) {
        attributes.push_back({3, 4, kByte, layout.colorOffset});
    }
    return attributes;
}

// Writes constants for the attributes the layout has. Normals get none, as their range is fixed at
// -1 to 1 and built into the unpacking. As an example, scale 4 and offset -1 decode the 16-bit
// value 0 to -1 and 65535 to 3.
void putDecodeConstants(SourceSink& sink, const QuantisedLayout& layout,
                        std::string_view qualifiers) {
    sink.putText("// A packed value v of n bits decodes to v / (2^n - 1) * scale + offset, "
                 "component by component.\n");
    putFloatArray(sink, qualifiers, "position_decode_scale", layout.positionDecodeScale);
    putFloatArray(sink, qualifiers, "position_decode_offset", layout.positionDecodeOffset);
    if (layout.format.texCoords) {
        putFloatArray(sink, qualifiers, "texcoord_decode_scale", layout.texCoordDecodeScale);
        putFloatArray(sink, qualifiers, "texcoord_decode_offset", layout.texCoordDecodeOffset);
    }
    // decode_vertex() returns no colour, so these constants are there for users who decode the
    // colour bytes themselves.
    if (layout.format.colors) {
        putFloatArray(sink, qualifiers, "color_decode_scale", layout.colorDecodeScale);
        putFloatArray(sink, qualifiers, "color_decode_offset", layout.colorDecodeOffset);
    }
}

// The generated body names stride, the offset constants and the arrays of putDecodeConstants, so
// all of these must be declared before it in the generated code. bytesName is the array of packed
// bytes it reads from.
void putDecodeVertexFunction(SourceSink& sink, const QuantisedLayout& layout,
                             std::string_view qualifiers, std::string_view bytesName) {
    sink.putText("// Vertex i as floats: out[0] to out[2] its position, out[3] to out[5] its "
                 "normal (unit length,\n// from the octahedral map), out[6] and out[7] its "
                 "texture coordinate; zeros for what the\n// mesh lacks.\n");
    sink.putText(qualifiers);
    sink.putText("void decode_vertex(std::size_t i, float out[8])\n{\n\tconst unsigned char* "
                 "const v = ");
    sink.putText(bytesName);
    // stored() puts a 16-bit value together from two bytes, low byte first, so it gives the same
    // result on a machine of either byte order and needs no alignment. The bytes 0x34 0x12 give
    // 0x1234, which is 4660. The steps of 2 * c in the loops are the two bytes of each component.
    sink.putText(" + i * stride;\n"
                 "\tconst auto stored = [v](std::size_t at) {\n"
                 "\t\treturn static_cast<float>(static_cast<unsigned>(v[at]) |\n"
                 "\t\t                          static_cast<unsigned>(v[at + 1]) << 8);\n"
                 "\t};\n"
                 "\tfor (std::size_t c = 0; c < 3; ++c) {\n"
                 "\t\tout[c] = stored(position_offset + 2 * c) / 65535.f * "
                 "position_decode_scale[c] +\n\t\t         position_decode_offset[c];\n\t}\n");
    if (layout.format.normals) {
        sink.putText(kDecodeNormal);
    } else {
        // The normal and texture parts of out are set to zero when absent, so a caller never reads
        // an element left unset.
        sink.putText("\tout[3] = 0.f;\n\tout[4] = 0.f;\n\tout[5] = 0.f;\n");
    }
    // The test must match the one in putDecodeConstants: without texture coordinates
    // texcoord_decode_scale does not exist, and a body naming it would not compile.
    if (layout.format.texCoords) {
        sink.putText("\tfor (std::size_t c = 0; c < 2; ++c) {\n"
                     "\t\tout[6 + c] = stored(texcoord_offset + 2 * c) / 65535.f * "
                     "texcoord_decode_scale[c] +\n\t\t             texcoord_decode_offset[c];\n"
                     "\t}\n");
    } else {
        sink.putText("\tout[6] = 0.f;\n\tout[7] = 0.f;\n");
    }
    sink.putText("}\n");
}

// For a shader that draws one layout: scale and offset are written into its text as constants. The
// declarations belong at file scope and the statements at the start of main, where they define
// position, normal, texcoord and color as far as the layout has them.
ShaderDequantisation shaderDequantisation(const QuantisedLayout& layout) {
    ShaderDequantisation shader;
    std::vector<std::string>& in = shader.declarations;
    std::vector<std::string>& main = shader.statements;
    in.emplace_back("layout(location = 0) in vec3 tessarin_packed_position;");
    in.push_back("const vec3 tessarin_position_scale = " + glslVector(layout.positionDecodeScale) +
                 ";");
    in.push_back(
        "const vec3 tessarin_position_offset = " + glslVector(layout.positionDecodeOffset) + ";");
    // There is no division by 65535 here, unlike in decode_vertex. The attributes must be fed as
    // normalised integers, which GL turns into 0 to 1 before the shader sees them.
    main.emplace_back("    vec3 position = tessarin_packed_position * tessarin_position_scale + "
                      "tessarin_position_offset;");
    if (layout.format.normals) {
        in.emplace_back("layout(location = 1) in vec2 tessarin_packed_normal;");
        // The function goes among the declarations because GLSL allows no function inside main and
        // needs it defined before the call.
        in.insert(in.end(), std::begin(kGlslUnpackNormal), std::end(kGlslUnpackNormal));
        main.emplace_back("    vec3 normal = tessarin_unpack_normal(tessarin_packed_normal);");
    }
    if (layout.format.texCoords) {
        in.emplace_back("layout(location = 2) in vec2 tessarin_packed_texcoord;");
        in.push_back(
            "const vec2 tessarin_texcoord_scale = " + glslVector(layout.texCoordDecodeScale) + ";");
        in.push_back("const vec2 tessarin_texcoord_offset = " +
                     glslVector(layout.texCoordDecodeOffset) + ";");
        main.emplace_back(
            "    vec2 texcoord = tessarin_packed_texcoord * tessarin_texcoord_scale + "
            "tessarin_texcoord_offset;");
    }
    if (layout.format.colors) {
        in.emplace_back("layout(location = 3) in vec4 tessarin_packed_color;");
        in.push_back("const vec4 tessarin_color_scale = " + glslVector(layout.colorDecodeScale) +
                     ";");
        in.push_back("const vec4 tessarin_color_offset = " + glslVector(layout.colorDecodeOffset) +
                     ";");
        main.emplace_back("    vec4 color = tessarin_packed_color * tessarin_color_scale + "
                          "tessarin_color_offset;");
    }
    return shader;
}

// For one program that draws objects with different ranges: scale and offset are uniforms, to be
// set for each object before its draw, and otherwise the text follows shaderDequantisation. The
// form tells what the scene has, and whether some object may lack it.
ShaderDequantisation sceneShaderDequantisation(const SceneDequantisationForm& form) {
    ShaderDequantisation shader;
    std::vector<std::string>& in = shader.declarations;
    std::vector<std::string>& main = shader.statements;
    const std::string positionScale(kPositionScaleUniform);
    const std::string positionOffset(kPositionOffsetUniform);
    in.emplace_back("layout(location = 0) in vec3 tessarin_packed_position;");
    in.push_back("uniform vec3 " + positionScale + ";");
    in.push_back("uniform vec3 " + positionOffset + ";");
    main.push_back("    vec3 position = tessarin_packed_position * " + positionScale + " + " +
                   positionOffset + ";");
    // GL fills the components an array does not supply with z = 0 and w = 1, so an object with
    // two-component normals multiplies by 1 and keeps them. An object without normals needs a
    // constant attribute with w = 0: the unpacking alone cannot give zero, since even stored (0,
    // 0) becomes (0, 0, -1).
    if (form.normals) {
        in.emplace_back(form.normalsMayLack
                            ? "layout(location = 1) in vec4 tessarin_packed_normal;"
                            : "layout(location = 1) in vec2 tessarin_packed_normal;");
        in.insert(in.end(), std::begin(kGlslUnpackNormal), std::end(kGlslUnpackNormal));
        main.emplace_back(
            form.normalsMayLack
                ? "    vec3 normal = tessarin_unpack_normal(tessarin_packed_normal.xy) "
                  "* tessarin_packed_normal.w;"
                : "    vec3 normal = tessarin_unpack_normal(tessarin_packed_normal);");
    }
    // The input is wider when an object may lack coordinates, but the decoding reads just x and y
    // of it. The .xy is required then, as a vec4 cannot be multiplied by a vec2.
    if (form.texCoords) {
        const std::string scale(kTexCoordScaleUniform);
        const std::string offset(kTexCoordOffsetUniform);
        in.emplace_back(form.texCoordsMayLack
                            ? "layout(location = 2) in vec4 tessarin_packed_texcoord;"
                            : "layout(location = 2) in vec2 tessarin_packed_texcoord;");
        in.push_back("uniform vec2 " + scale + ";");
        in.push_back("uniform vec2 " + offset + ";");
        main.push_back(std::string("    vec2 texcoord = tessarin_packed_texcoord") +
                       (form.texCoordsMayLack ? ".xy" : "") + " * " + scale + " + " + offset + ";");
    }
    // Colours have four components already, so the input is declared the same way whether or not
    // some object lacks them.
    if (form.colors) {
        const std::string scale(kColorScaleUniform);
        const std::string offset(kColorOffsetUniform);
        in.emplace_back("layout(location = 3) in vec4 tessarin_packed_color;");
        in.push_back("uniform vec4 " + scale + ";");
        in.push_back("uniform vec4 " + offset + ";");
        main.push_back("    vec4 color = tessarin_packed_color * " + scale + " + " + offset + ";");
    }
    return shader;
}

} // namespace tessarin
