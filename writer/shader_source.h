// The minimal shader pair of a GL unit (OpenGL 3.3 core or OpenGL ES 3.0), for the attributes
// its vertices hold, written as string constants.
#pragma once

#include "writer/buffer_pieces.h"
#include "writer/source_sink.h"

#include <string_view>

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

// One line of GLSL as a piece of a string literal.
void putShaderLine(SourceSink& sink, std::string_view line);

// NAME_vertex_shader and NAME_fragment_shader of the mesh: position at location 0, normal 1,
// texture coordinate 2, colour 3, those the mesh holds; lit by tessarin_light where it has
// normals, textured on tessarin_textured where it has texture coordinates.
void putVertexShader(SourceSink& sink, const GlApi& api, const UnitMesh& mesh);
void putFragmentShader(SourceSink& sink, const GlApi& api, const UnitMesh& mesh);

} // namespace tessarin
