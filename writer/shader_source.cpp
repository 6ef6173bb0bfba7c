// The minimal shader pair of a GL unit, for the attributes its vertices hold.
#include "writer/shader_source.h"

#include "writer/dequantisation_text.h"

#include <string>

namespace tessarin {

// Writes a GLSL vertex and fragment shader as C++ string constants. The shaderInputsOf overloads
// reduce one mesh, or all meshes of a scene, to the flags of a ShaderInputs, and putVertexShader
// and putFragmentShader turn those flags into text. Both writers need the same inputs: the v_
// outputs of the first stage are the inputs of the second, declared under the same conditions.
// Packed vertices take a separate path in the vertex stage only, since decoding is finished before
// the fragment stage.
ShaderInputs shaderInputsOf(const UnitMesh& mesh) {
    const VertexFormat& format = mesh.vertices.format;
    // The values follow the field order of ShaderInputs. The packed pointer refers into mesh, so
    // mesh must outlive the result.
    return {format.normals,
            format.texCoords,
            mesh.colorInput(),
            false,
            false,
            false,
            mesh.packed ? &mesh.packed->layout : nullptr,
            false,
            mesh.packed && format.colors};
}

// Merges the meshes by OR, as one pair has to serve them all. The packed pointer stays null here
// even for packed meshes; packedByObject selects the decoding instead. An empty span gives all
// flags false.
ShaderInputs shaderInputsOf(std::span<const UnitMesh> meshes) {
    ShaderInputs inputs;
    bool someWithoutNormals = false;
    bool someWithoutTexCoords = false;
    for (const UnitMesh& mesh : meshes) {
        const VertexFormat& format = mesh.vertices.format;
        inputs.normals = inputs.normals || format.normals;
        inputs.texCoords = inputs.texCoords || format.texCoords;
        inputs.colors = inputs.colors || mesh.colorInput();
        someWithoutNormals = someWithoutNormals || !format.normals;
        someWithoutTexCoords = someWithoutTexCoords || !format.texCoords;
    }
    // Lacking counts only where another mesh has the attribute. With normals on one of two meshes
    // both flags are true; with normals on neither, both are false and the shader has no normal at
    // all.
    inputs.normalsMayLack = inputs.normals && someWithoutNormals;
    inputs.texCoordsMayLack = inputs.texCoords && someWithoutTexCoords;
    for (const UnitMesh& mesh : meshes) {
        inputs.packedByObject = inputs.packedByObject || mesh.packed.has_value();
        // Only the vertex colours of packed meshes count, so inputs.colors can be true while this
        // stays false.
        inputs.packedColors = inputs.packedColors || (mesh.packed && mesh.vertices.format.colors);
    }
    return inputs;
}

// The line goes out unescaped, so it must hold no double quote or backslash. The escaped line feed
// put before the closing quote is what separates GLSL lines once the compiler joins the adjacent
// literals; without it the #version directive would run into the next line.
void putShaderLine(SourceSink& sink, std::string_view line) {
    sink.putText("\t\"");
    sink.putText(line);
    sink.putText("\\n\"\n");
}

namespace {

// The inputs and outputs of a packed mesh's vertex shader: the packed inputs, what decodes them
// and the outputs; main() then opens with the statements that define the float inputs' names.
void putPackedInterface(SourceSink& sink, const ShaderInputs& inputs,
                        const ShaderDequantisation& dequantisation) {
    for (const std::string& line : dequantisation.declarations) {
        putShaderLine(sink, line);
    }
    // A material's colour without vertex colours is the constant value of attribute 3.
    if (inputs.colors && !inputs.packedColors) {
        putShaderLine(sink, "layout(location = 3) in vec4 color;");
    }
    if (inputs.normals) {
        putShaderLine(sink, "out vec3 v_normal;");
    }
    if (inputs.texCoords) {
        putShaderLine(sink, "out vec2 v_texcoord;");
        if (inputs.texCoordsMayLack) {
            putShaderLine(sink, "out float v_textured;");
        }
    }
    if (inputs.colors) {
        putShaderLine(sink, "out vec4 v_color;");
    }
}

// The normal as the fragment shader takes it: turned by the pose where the unit has one. The
// pose turns and scales uniformly; a zero normal (an object without) stays zero.
void putNormalLine(SourceSink& sink, const ShaderInputs& inputs) {
    if (inputs.normals) {
        putShaderLine(sink, inputs.model ? "    v_normal = mat3(tessarin_model) * normal;"
                                         : "    v_normal = normal;");
    }
}

// The parentheses make this two matrix-by-vector products; without them GLSL would multiply the
// two matrices first, for every vertex.
void putPositionLine(SourceSink& sink, const ShaderInputs& inputs) {
    putShaderLine(sink, inputs.model ? "    gl_Position = tessarin_matrix * (tessarin_model * "
                                       "vec4(position, 1.0));"
                                     : "    gl_Position = tessarin_matrix * vec4(position, 1.0);");
}

void putPackedMain(SourceSink& sink, const ShaderInputs& inputs,
                   const ShaderDequantisation& dequantisation) {
    putShaderLine(sink, "uniform mat4 tessarin_matrix;");
    if (inputs.model) {
        putShaderLine(sink, "uniform mat4 tessarin_model;");
    }
    putShaderLine(sink, "void main() {");
    // These must precede the lines below, which read position, normal and texcoord as if they were
    // plain inputs.
    for (const std::string& line : dequantisation.statements) {
        putShaderLine(sink, line);
    }
    putNormalLine(sink, inputs);
    if (inputs.texCoords) {
        putShaderLine(sink, "    v_texcoord = texcoord;");
        if (inputs.texCoordsMayLack) {
            // The decoded texcoord has only two components here, so the flag is read from w of the
            // packed input. That name has to agree with the one in the dequantisation
            // declarations.
            putShaderLine(sink, "    v_textured = tessarin_packed_texcoord.w;");
        }
    }
    if (inputs.colors) {
        putShaderLine(sink, "    v_color = color;");
    }
    putPositionLine(sink, inputs);
    putShaderLine(sink, "}");
    // The lone semicolon ends the declaration that putVertexShader opened, after the last string
    // piece.
    sink.putText("\t;\n");
}

// A single mesh's layout takes precedence; without one the decoding is built from the scene's
// flags. Call it only when one of the two kinds of packing is set, as putVertexShader does.
ShaderDequantisation dequantisationOf(const ShaderInputs& inputs) {
    if (inputs.packed != nullptr) {
        return shaderDequantisation(*inputs.packed);
    }
    return sceneShaderDequantisation({inputs.normals, inputs.texCoords, inputs.packedColors,
                                      inputs.normalsMayLack, inputs.texCoordsMayLack});
}

} // namespace

void putVertexShader(SourceSink& sink, const GlApi& api, std::string_view name,
                     const ShaderInputs& inputs) {
    sink.putText("const char* const " + std::string(name) + "_vertex_shader =\n");
    // GLSL allows nothing but comments and white space before #version, so this stays the first
    // line.
    putShaderLine(sink, api.glslVersion);
    // The packed path writes a whole shader with its own terminator, hence the return. A change to
    // the outputs below has to be made in putPackedInterface and putPackedMain too, or the
    // fragment shader no longer matches.
    if (inputs.packed != nullptr || inputs.packedByObject) {
        const ShaderDequantisation dequantisation = dequantisationOf(inputs);
        putPackedInterface(sink, inputs, dequantisation);
        putPackedMain(sink, inputs, dequantisation);
        return;
    }
    putShaderLine(sink, "layout(location = 0) in vec3 position;");
    // Locations are fixed, not counted: a mesh with colours but no normals or texture coordinates
    // still uses 0 and 3, so the code that sets up the attributes needs no knowledge of which
    // others exist.
    if (inputs.normals) {
        putShaderLine(sink, "layout(location = 1) in vec3 normal;");
        putShaderLine(sink, "out vec3 v_normal;");
    }
    if (inputs.texCoords) {
        // w is 1 from an array of two components, 0 from the constant of an object without.
        putShaderLine(sink, inputs.texCoordsMayLack ? "layout(location = 2) in vec4 texcoord;"
                                                    : "layout(location = 2) in vec2 texcoord;");
        putShaderLine(sink, "out vec2 v_texcoord;");
        if (inputs.texCoordsMayLack) {
            putShaderLine(sink, "out float v_textured;");
        }
    }
    if (inputs.colors) {
        putShaderLine(sink, "layout(location = 3) in vec4 color;");
        putShaderLine(sink, "out vec4 v_color;");
    }
    putShaderLine(sink, "uniform mat4 tessarin_matrix;");
    if (inputs.model) {
        putShaderLine(sink, "uniform mat4 tessarin_model;");
    }
    putShaderLine(sink, "void main() {");
    putNormalLine(sink, inputs);
    if (inputs.texCoords) {
        // The .xy is needed because GLSL does not convert a vec4 to a vec2 implicitly.
        putShaderLine(sink, inputs.texCoordsMayLack ? "    v_texcoord = texcoord.xy;"
                                                    : "    v_texcoord = texcoord;");
        if (inputs.texCoordsMayLack) {
            putShaderLine(sink, "    v_textured = texcoord.w;");
        }
    }
    if (inputs.colors) {
        putShaderLine(sink, "    v_color = color;");
    }
    putPositionLine(sink, inputs);
    putShaderLine(sink, "}");
    sink.putText("\t;\n");
}

namespace {

// Emits statements that change a local named color and read v_normal and tessarin_light, so the
// caller must have declared all three. The indent only keeps the generated text tidy inside an if
// block.
void putLighting(SourceSink& sink, std::string_view indent) {
    const std::string at(indent);
    // Normalising a zero vector is undefined, so an unset light falls back to one along +z.
    putShaderLine(sink, at + "vec3 light = length(tessarin_light) > 0.0 ? "
                             "normalize(tessarin_light) : vec3(0.0, 0.0, 1.0);");
    // Interpolation across a triangle shortens the normal, so it is normalised again for each
    // fragment. The max keeps faces turned away from the light at 0 instead of negative.
    putShaderLine(sink, at + "float diffuse = max(dot(normalize(v_normal), light), 0.0);");
    // Brightness runs from 0.2 to 1.0: a normal 60 degrees off the light has diffuse 0.5 and gives
    // 0.2 + 0.8 * 0.5 = 0.6. Only rgb is scaled, so alpha is kept.
    putShaderLine(sink, at + "color.rgb *= 0.2 + 0.8 * diffuse;");
}

} // namespace

void putFragmentShader(SourceSink& sink, const GlApi& api, std::string_view name,
                       const ShaderInputs& inputs) {
    sink.putText("const char* const " + std::string(name) + "_fragment_shader =\n");
    putShaderLine(sink, api.glslVersion);
    // OpenGL ES gives floats in fragment shaders no default precision, so the declaration must
    // come before the first float input. The desktop target leaves the string empty and gets no
    // line.
    if (!api.fragmentPrecision.empty()) {
        putShaderLine(sink, api.fragmentPrecision);
    }
    if (inputs.normals) {
        putShaderLine(sink, "in vec3 v_normal;");
        putShaderLine(sink, "uniform vec3 tessarin_light;");
    }
    if (inputs.texCoords) {
        putShaderLine(sink, "in vec2 v_texcoord;");
        if (inputs.texCoordsMayLack) {
            putShaderLine(sink, "in float v_textured;");
        }
        putShaderLine(sink, "uniform int tessarin_textured;");
        putShaderLine(sink, "uniform sampler2D tessarin_texture;");
    }
    if (inputs.colors) {
        putShaderLine(sink, "in vec4 v_color;");
    }
    putShaderLine(sink, "out vec4 fragment_color;");
    putShaderLine(sink, "void main() {");
    // Starting from white lets each later factor be left out: colour, texture and light all
    // multiply into it.
    putShaderLine(sink, "    vec4 color = vec4(1.0);");
    if (inputs.colors) {
        putShaderLine(sink, "    color *= v_color;");
    }
    if (inputs.texCoords) {
        // The uniform switches texturing for a whole draw, v_textured for an object within the
        // shared pair. The flag is 1 or 0 at all corners of an object, and testing against 0.5
        // tolerates rounding in its interpolation.
        putShaderLine(sink, inputs.texCoordsMayLack
                                ? "    if (tessarin_textured != 0 && v_textured > 0.5) {"
                                : "    if (tessarin_textured != 0) {");
        putShaderLine(sink, "        color *= texture(tessarin_texture, v_texcoord);");
        putShaderLine(sink, "    }");
    }
    if (inputs.normals && inputs.normalsMayLack) {
        // An object without normals sends a zero normal: drawn unlit, as its own pair would.
        putShaderLine(sink, "    if (length(v_normal) > 0.0) {");
        putLighting(sink, "        ");
        putShaderLine(sink, "    }");
    } else if (inputs.normals) {
        putLighting(sink, "    ");
    }
    putShaderLine(sink, "    fragment_color = color;");
    putShaderLine(sink, "}");
    sink.putText("\t;\n\n");
}

} // namespace tessarin
