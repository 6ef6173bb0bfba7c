// The pieces the GL units are made of, for one object's buffers or a merged unit's: the include,
// the shader pair's declaration, the buffers' data and their making, the constants of what an
// object lacks, the frame of a drawing function and the release.
#pragma once

#include "mesh/draw_groups.h"
#include "writer/buffer_pieces.h"
#include "writer/object_table.h"
#include "writer/shader_source.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <span>
#include <string>
#include <string_view>

namespace tessarin {

// The GL header: the one TESSARIN_GL_HEADER names, else the API's own.
void putGlInclude(SourceSink& sink, const GlApi& api);

// The unit's opening comment, the GL header, <cstddef>, and with byte arrays their support.
void putGlStart(SourceSink& unit, const GlApi& api, const std::string& title,
                const WriterOptions& options);

// A scene's declarations after its functions': the shader pair every object is drawn with, the
// object table with the material records, and in a header the scene's box.
void putSceneGlTable(SourceSink& sink, const std::string& n, const ShaderInputs& inputs,
                     std::span<const ObjectRow> rows, const UnitMaterials& materials,
                     bool materialsWritten, bool header, bool placed);

// NAME_vertex_shader and NAME_fragment_shader declared, with the uniforms the pair takes, for the
// subject named ("these attributes", "every object").
void putShaderDeclarations(SourceSink& sink, const std::string& n, const ShaderInputs& inputs,
                           std::string_view subject);

// mesh.name's vertex and index arrays (or their byte pieces), vertex array and buffer names; and
// mesh.name_make(), which makes and fills them with every attribute of the mesh's format enabled,
// leaving the vertex array bound and the array buffer binding as it was.
void putGlData(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options);
void putGlMake(SourceSink& sink, const UnitMesh& mesh, const WriterOptions& options);

// The values of the attributes a scene's object lacks while the unit's shader pair reads them:
// no normal (drawn unlit), no texture coordinate (w 0: untextured), white.
void putMissingAttributes(SourceSink& sink, const UnitMesh& mesh, const ShaderInputs& inputs);

// With packedByObject inputs, the decode constants of an object's packed vertices set as the
// bound program's uniforms: the layout's position and (where the object has them) texture
// coordinate ranges; the colour range where the object's colours are packed, else the identity,
// so that the constant colour of attribute 3 passes unchanged.
void putDecodeUniforms(SourceSink& sink, const QuantisedLayout& layout, const VertexFormat& own,
                       const ShaderInputs& inputs);

// The group's colour as the constant value of attribute 3.
void putGroupColor(SourceSink& sink, const DrawGroup& group);

// void function() up to its draw calls: the vertex array binding kept, the vertex array and
// buffers of buffers made on the first call in a context, else bound; then its end, the binding
// put back.
void putDrawStart(SourceSink& sink, const std::string& function, const std::string& buffers);
void putDrawEnd(SourceSink& sink);

// void function() deleting the vertex array and buffers of buffers.
void putRelease(SourceSink& sink, const std::string& function, const std::string& buffers);

} // namespace tessarin
