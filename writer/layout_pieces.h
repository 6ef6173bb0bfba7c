// The pieces every layout shares: separators, closes, and the components of one element.
#pragma once

#include "converter/mesh.h"
#include "writer/source_sink.h"

#include <cstdint>
#include <string_view>

namespace tessarin {

inline constexpr std::string_view kElementIndent = "\t";
inline constexpr std::string_view kElementSeparator = ",\n";
inline constexpr std::string_view kArrayClose = "\t};\n";
inline constexpr std::string_view kCallClose = ");\n";
inline constexpr char kComponentSeparator = ',';

inline void putComponents(SourceSink& sink, const Vec3f& v) {
    sink.putReal(v.x);
    sink.putChar(kComponentSeparator);
    sink.putReal(v.y);
    sink.putChar(kComponentSeparator);
    sink.putReal(v.z);
}

// The u and v of a texture vertex; its w is never written.
inline void putTexComponents(SourceSink& sink, const Vec3f& uvw) {
    sink.putReal(uvw.x);
    sink.putChar(kComponentSeparator);
    sink.putReal(uvw.y);
}

// Starts element number index of an array: the separator after the previous one, the indent.
inline void beginElement(SourceSink& sink, std::int64_t index) {
    if (index > 0) {
        sink.putText(kElementSeparator);
    }
    sink.putText(kElementIndent);
}

} // namespace tessarin
