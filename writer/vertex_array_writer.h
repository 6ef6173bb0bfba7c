// Writes the mesh as one array element per face corner, drawn with glDrawArrays.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

namespace tessarin {

// The classic fragment, to paste into a function body.
void writeVertexArrays(const Mesh& mesh, SourceSink& sink);

// The fragment, or with options.wrapped() a unit: the arrays as static constants at namespace
// scope and a function that binds them and draws. A unit cannot declare an array without
// elements, so a mesh of no faces gets no arrays, no bindings and no draw call.
// floatNumbers makes the arrays GLfloat, flipV writes each texture v as 1 - v; splitVertices
// changes nothing here, as every corner has its own elements.
void writeVertexArrays(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options);

} // namespace tessarin
