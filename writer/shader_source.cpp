// The minimal shader pair of a GL unit, for the attributes its vertices hold.
#include "writer/shader_source.h"

#include "writer/dequantisation_text.h"

#include <string>

namespace tessarin {

void putShaderLine(SourceSink& sink, std::string_view line) {
    sink.putText("\t\"");
    sink.putText(line);
    sink.putText("\\n\"\n");
}

namespace {

// The inputs and outputs of a packed mesh's vertex shader: the packed inputs, what decodes them
// and the outputs; main() then opens with the statements that define the float inputs' names.
void putPackedInterface(SourceSink& sink, const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    const ShaderDequantisation dequantisation = shaderDequantisation(mesh.packed->layout);
    for (const std::string& line : dequantisation.declarations) {
        putShaderLine(sink, line);
    }
    // A material's colour without vertex colours is the constant value of attribute 3.
    if (mesh.colorInput() && !format.colors) {
        putShaderLine(sink, "layout(location = 3) in vec4 color;");
    }
    if (format.normals) {
        putShaderLine(sink, "out vec3 v_normal;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "out vec2 v_texcoord;");
    }
    if (mesh.colorInput()) {
        putShaderLine(sink, "out vec4 v_color;");
    }
}

void putFloatInterface(SourceSink& sink, const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    putShaderLine(sink, "layout(location = 0) in vec3 position;");
    if (format.normals) {
        putShaderLine(sink, "layout(location = 1) in vec3 normal;");
        putShaderLine(sink, "out vec3 v_normal;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "layout(location = 2) in vec2 texcoord;");
        putShaderLine(sink, "out vec2 v_texcoord;");
    }
    if (mesh.colorInput()) {
        putShaderLine(sink, "layout(location = 3) in vec4 color;");
        putShaderLine(sink, "out vec4 v_color;");
    }
}

} // namespace

void putVertexShader(SourceSink& sink, const GlApi& api, const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    sink.putText("const char* const " + mesh.name + "_vertex_shader =\n");
    putShaderLine(sink, api.glslVersion);
    if (mesh.packed) {
        putPackedInterface(sink, mesh);
    } else {
        putFloatInterface(sink, mesh);
    }
    putShaderLine(sink, "uniform mat4 tessarin_matrix;");
    putShaderLine(sink, "void main() {");
    if (mesh.packed) {
        const ShaderDequantisation dequantisation = shaderDequantisation(mesh.packed->layout);
        for (const std::string& line : dequantisation.statements) {
            putShaderLine(sink, line);
        }
    }
    if (format.normals) {
        putShaderLine(sink, "    v_normal = normal;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "    v_texcoord = texcoord;");
    }
    if (mesh.colorInput()) {
        putShaderLine(sink, "    v_color = color;");
    }
    putShaderLine(sink, "    gl_Position = tessarin_matrix * vec4(position, 1.0);");
    putShaderLine(sink, "}");
    sink.putText("\t;\n");
}

void putFragmentShader(SourceSink& sink, const GlApi& api, const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    sink.putText("const char* const " + mesh.name + "_fragment_shader =\n");
    putShaderLine(sink, api.glslVersion);
    if (!api.fragmentPrecision.empty()) {
        putShaderLine(sink, api.fragmentPrecision);
    }
    if (format.normals) {
        putShaderLine(sink, "in vec3 v_normal;");
        putShaderLine(sink, "uniform vec3 tessarin_light;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "in vec2 v_texcoord;");
        putShaderLine(sink, "uniform int tessarin_textured;");
        putShaderLine(sink, "uniform sampler2D tessarin_texture;");
    }
    if (mesh.colorInput()) {
        putShaderLine(sink, "in vec4 v_color;");
    }
    putShaderLine(sink, "out vec4 fragment_color;");
    putShaderLine(sink, "void main() {");
    putShaderLine(sink, "    vec4 color = vec4(1.0);");
    if (mesh.colorInput()) {
        putShaderLine(sink, "    color *= v_color;");
    }
    if (format.texCoords) {
        putShaderLine(sink, "    if (tessarin_textured != 0) {");
        putShaderLine(sink, "        color *= texture(tessarin_texture, v_texcoord);");
        putShaderLine(sink, "    }");
    }
    if (format.normals) {
        putShaderLine(sink, "    vec3 light = length(tessarin_light) > 0.0 ? "
                            "normalize(tessarin_light) : vec3(0.0, 0.0, 1.0);");
        putShaderLine(sink, "    float diffuse = max(dot(normalize(v_normal), light), 0.0);");
        putShaderLine(sink, "    color.rgb *= 0.2 + 0.8 * diffuse;");
    }
    putShaderLine(sink, "    fragment_color = color;");
    putShaderLine(sink, "}");
    sink.putText("\t;\n\n");
}

} // namespace tessarin
