// The index type of the indexed layout, which widens with the vertices it must number: GLubyte
// up to 256 vertices, GLushort up to 65536, GLuint above.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace tessarin::test {

struct IndexWidth {
    std::int64_t mostVertices; // the largest vertex count the type numbers
    std::string_view type;     // the index array's element type
    std::string_view glEnum;   // its name in the glDrawElements call
};

inline constexpr IndexWidth kIndexWidths[] = {
    {256, "GLubyte", "GL_UNSIGNED_BYTE"},
    {65536, "GLushort", "GL_UNSIGNED_SHORT"},
    {std::numeric_limits<std::int64_t>::max(), "GLuint", "GL_UNSIGNED_INT"},
};

// Vertex counts that try every width at both its ends: the fewest a fragment numbers, then at
// each widening the most the narrower type numbers and one more, and the most a count can be.
inline constexpr std::int32_t kIndexWidthVertexCounts[] = {
    3, 256, 257, 65536, 65537, std::numeric_limits<std::int32_t>::max()};

// The pieces one after the other.
inline std::string spelled(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

// The width of the index array that numbers so many vertices.
constexpr const IndexWidth& indexWidthFor(std::int64_t vertices) {
    for (const IndexWidth& width : kIndexWidths) {
        if (vertices <= width.mostVertices) {
            return width;
        }
    }
    return kIndexWidths[std::size(kIndexWidths) - 1];
}

// The index array's first line and the draw call's last part, for the vertex count: in a fragment
// the array is a local that the draw call ends the fragment after, in a unit a static constant
// that the draw call ends the drawing function after.
inline std::string fragmentIndexArrayHeader(std::int64_t vertices) {
    return spelled({"\t", indexWidthFor(vertices).type, " Farray[] = {\r\n"});
}
inline std::string fragmentDrawCallEnd(std::int64_t vertices) {
    return spelled({",", indexWidthFor(vertices).glEnum, ", Farray);\r\n\r\n"});
}
inline std::string unitIndexArrayHeader(std::int64_t vertices) {
    return spelled({"static const ", indexWidthFor(vertices).type, " Farray[] = {\r\n"});
}
inline std::string unitDrawCallEnd(std::int64_t vertices) {
    return spelled({",", indexWidthFor(vertices).glEnum, ", Farray);\r\n}\r\n"});
}

} // namespace tessarin::test
