// Writes the mesh as an index array plus per-vertex arrays, drawn with glDrawElements.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

namespace tessarin {

// The classic fragment, to paste into a function body.
void writeIndexedArrays(const Mesh& mesh, SourceSink& sink);

// The fragment, or with options.wrapped() a unit: the arrays as static constants at namespace
// scope and a function that binds them and draws. The unit leaves out what its function cannot
// use: the flat-shading normals, which the fragment offers to bind by hand, and arrays without
// elements (which cannot be declared), with their bindings; without faces there is no draw call.
// With splitVertices the per-vertex arrays hold one element per distinct corner (SplitVertices)
// instead of one per file vertex, and the index type follows their number; so do they for a mesh
// whose normals were built (Mesh::normalsBuilt), whose corners at one vertex differ where faces
// meet at an edge. floatNumbers makes
// the arrays GLfloat, flipV writes each texture v as 1 - v.
void writeIndexedArrays(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options);
// The same, returning the number of vertices the per-vertex arrays hold.
std::int64_t writeIndexedArraysCounted(const Mesh& mesh, SourceSink& sink,
                                       const LayoutOptions& options);

} // namespace tessarin
