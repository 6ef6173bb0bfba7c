// The generated text that turns packed vertices back into floats: the data unit's decode
// constants and decode_vertex(), the attribute types of the GL units, and the vertex shader
// lines that dequantise the packed inputs.
#pragma once

#include "writer/source_sink.h"
#include "writer/vertex_quantisation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// One packed attribute as glVertexAttribPointer takes it, normalised (GL_TRUE) every one: at
// the shader pair's location (0 position, 1 normal, 2 texture coordinate, 3 colour), its
// component count and GL type, at offset bytes into each vertex.
struct PackedAttribute {
    int location = 0;
    int components = 0;
    std::string_view glType;
    std::size_t offset = 0;
};

// The layout's attributes, position first.
std::vector<PackedAttribute> packedAttributes(const QuantisedLayout& layout);

// The scale and offset of each ranged attribute the layout holds, as float arrays after
// qualifiers (such as "inline constexpr "): position_decode_scale[3] and
// position_decode_offset[3], then texcoord_decode_* [2] and color_decode_* [4] where there are
// texture coordinates and colours; each literal reads back to exactly the layout's float.
void putDecodeConstants(SourceSink& sink, const QuantisedLayout& layout,
                        std::string_view qualifiers);

// The include decode_vertex needs (std::sqrt).
inline constexpr std::string_view kDecodeVertexInclude = "#include <cmath>\n";

// `void decode_vertex(std::size_t i, float out[8])` after qualifiers (such as "inline "),
// with a comment: vertex i's position, normal and texture coordinate as floats, zeros for what
// the layout lacks, computed as decodeVertex computes them. It reads the packed bytes from
// bytesName, an array of unsigned char (or std::uint8_t), with the unit's stride,
// position_offset, normal_offset and texcoord_offset (std::size_t) and the decode constants.
void putDecodeVertexFunction(SourceSink& sink, const QuantisedLayout& layout,
                             std::string_view qualifiers, std::string_view bytesName = "vertices");

// The vertex shader's part of the dequantisation, in lines without line ends. declarations go
// where the shader's float inputs were declared: the packed inputs at the same locations, the
// constants, and the normal's unpacking function. statements open main(): they define position,
// normal, texcoord and color, the names of the float inputs, so the rest of the shader stays as
// it is.
struct ShaderDequantisation {
    std::vector<std::string> declarations;
    std::vector<std::string> statements;
};
ShaderDequantisation shaderDequantisation(const QuantisedLayout& layout);

// The uniforms a scene's shader pair decodes with, which each object's function sets to its
// layout's constants: the positions' scale and offset (vec3), the texture coordinates' (vec2),
// the colours' (vec4).
inline constexpr std::string_view kPositionScaleUniform = "tessarin_position_scale";
inline constexpr std::string_view kPositionOffsetUniform = "tessarin_position_offset";
inline constexpr std::string_view kTexCoordScaleUniform = "tessarin_texcoord_scale";
inline constexpr std::string_view kTexCoordOffsetUniform = "tessarin_texcoord_offset";
inline constexpr std::string_view kColorScaleUniform = "tessarin_color_scale";
inline constexpr std::string_view kColorOffsetUniform = "tessarin_color_offset";

// What the packed inputs of a scene's shader pair are: the attributes some object has, whether
// some object lacks the normal or texture coordinate, and whether some object's colours are
// packed (the others' colour is the constant value of attribute 3).
struct SceneDequantisationForm {
    bool normals = false;
    bool texCoords = false;
    bool colors = false;
    bool normalsMayLack = false;
    bool texCoordsMayLack = false;
};

// The same for a scene's one shader pair, its constants the uniforms above. Where some object
// lacks the normal or the texture coordinate, that input has four components: w is 1 from a
// packed array and 0 from the constant of an object without (glVertexAttrib4f(n, 0, 0, 0, 0)),
// and the normal is multiplied by it, so such an object sends a zero normal as with floats; the
// texture coordinate's w goes to v_textured as the float inputs' does.
ShaderDequantisation sceneShaderDequantisation(const SceneDequantisationForm& form);

} // namespace tessarin
