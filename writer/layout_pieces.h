// The pieces every layout shares: separators, closes, and the components of one element.
#pragma once

#include "mesh/mesh.h"
#include "mesh/mesh_lookup.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <cstdint>
#include <string_view>

namespace tessarin {

inline constexpr std::string_view kElementIndent = "\t";
inline constexpr std::string_view kElementSeparator = ",\n";
inline constexpr std::string_view kArrayClose = "\t};\n";
inline constexpr std::string_view kCallClose = ");\n";
inline constexpr char kComponentSeparator = ',';

// One number of an element or a call: its number text, or with floatNumbers its float literal.
inline void putNumber(SourceSink& sink, float value, const WriterOptions& options) {
    if (options.floatNumbers) {
        sink.putFloat(value);
    } else {
        sink.putReal(value);
    }
}

inline void putComponents(SourceSink& sink, const Vec3f& v, const WriterOptions& options) {
    putNumber(sink, v.x, options);
    sink.putChar(kComponentSeparator);
    putNumber(sink, v.y, options);
    sink.putChar(kComponentSeparator);
    putNumber(sink, v.z, options);
}

// The u and v of a texture vertex; its w is never written. With flipV the v is 1 - v, worked
// out in float like every value of the mesh, then written.
inline Vec3f texCoordOf(const Vec3f& uvw, const WriterOptions& options) {
    return {uvw.x, options.flipV ? 1.0F - uvw.y : uvw.y, 0.0F};
}

inline void putTexComponents(SourceSink& sink, const Vec3f& uvw, const WriterOptions& options) {
    const Vec3f uv = texCoordOf(uvw, options);
    putNumber(sink, uv.x, options);
    sink.putChar(kComponentSeparator);
    putNumber(sink, uv.y, options);
}

// Whether the code of the mesh carries its vertex colours.
inline bool writesColors(const Mesh& mesh, const LayoutOptions& options) {
    return options.vertexColors && mesh.hasColors();
}

// The vertex colour of a corner: the colour vertex its colour face names, zero where a list
// holds no entry.
inline Vec3f cornerColor(const Mesh& mesh, std::int64_t face, int corner) {
    return entryOrZero(mesh.colorVertices, cornerOf(entryOrZero(mesh.colorFaces, face), corner));
}

// Starts element number index of an array: the separator after the previous one, the indent.
inline void beginElement(SourceSink& sink, std::int64_t index) {
    if (index > 0) {
        sink.putText(kElementSeparator);
    }
    sink.putText(kElementIndent);
}

} // namespace tessarin
