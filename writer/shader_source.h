// The minimal shader pair of a GL unit (OpenGL 3.3 core or OpenGL ES 3.0), for the attributes
// its vertices hold, written as string constants.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/source_sink.h"

#include <span>
#include <string_view>
#include <vector>

namespace tessarin {

// What differs between the two GL targets.
struct GlApi {
    std::string_view title;
    std::string_view defaultHeader;
    std::string_view glslVersion;
    std::string_view fragmentPrecision;
};

inline constexpr GlApi kGl33 = {"OpenGL 3.3 core",
                                "#ifndef GL_GLEXT_PROTOTYPES\n"
                                "#define GL_GLEXT_PROTOTYPES 1\n"
                                "#endif\n"
                                "#include <GL/glcorearb.h>\n",
                                "#version 330 core", ""};
inline constexpr GlApi kGles3 = {"OpenGL ES 3.0", "#include <GLES3/gl3.h>\n", "#version 300 es",
                                 "precision mediump float;"};

// The attributes a shader pair reads: those of one mesh, or of every object of a scene unit,
// whose one pair draws them all. Where only some objects have normals or texture coordinates,
// the others leave the attribute disabled at a constant the pair reads as none: a zero normal is
// drawn unlit, a texture coordinate whose w is 0 untextured.
struct ShaderInputs {
    bool normals = false;
    bool texCoords = false;
    bool colors = false;
    bool normalsMayLack = false;
    bool texCoordsMayLack = false;
    // The positions and normals are placed by uniform mat4 tessarin_model before
    // tessarin_matrix (an animated unit's objects, each posed by NAME_draw_at).
    bool model = false;
    // One mesh's packed vertices (--quantize), which the vertex shader decodes with constants;
    // null: floats.
    const QuantisedLayout* packed = nullptr;
    // A scene's packed vertices, which the vertex shader decodes with the uniforms each object's
    // function sets (sceneShaderDequantisation); packedColors: some object's colours are packed.
    bool packedByObject = false;
    bool packedColors = false;
};
ShaderInputs shaderInputsOf(const UnitMesh& mesh);
ShaderInputs shaderInputsOf(std::span<const UnitMesh> meshes);

// One line of GLSL as a piece of a string literal.
void putShaderLine(SourceSink& sink, std::string_view line);

// NAME_vertex_shader and NAME_fragment_shader for the inputs: position at location 0, normal 1,
// texture coordinate 2, colour 3, those the inputs hold; lit by tessarin_light where there are
// normals, textured on tessarin_textured where there are texture coordinates.
void putVertexShader(SourceSink& sink, const GlApi& api, std::string_view name,
                     const ShaderInputs& inputs);
void putFragmentShader(SourceSink& sink, const GlApi& api, std::string_view name,
                       const ShaderInputs& inputs);

} // namespace tessarin
