// What every host of the gl33 and gles3 units draws with, in EGL and in WebGL 2 alike: the
// programs of the pictures and the orthographic frame around a unit's box.
#pragma once

#include "tests/modern_gl/gl_api.h"

#include <algorithm>
#include <array>

namespace tessarin::modern {

// The picture program: mode 0 white, 1 the normal as a colour, 2 the texture coordinate.
inline constexpr const char* kTestVertex = "layout(location = 0) in vec3 position;\n"
                                           "layout(location = 1) in vec3 normal;\n"
                                           "layout(location = 2) in vec2 texcoord;\n"
                                           "uniform mat4 matrix;\n"
                                           "out vec3 v_normal;\n"
                                           "out vec2 v_texcoord;\n"
                                           "void main() {\n"
                                           "    v_normal = normal;\n"
                                           "    v_texcoord = texcoord;\n"
                                           "    gl_Position = matrix * vec4(position, 1.0);\n"
                                           "}\n";
inline constexpr const char* kTestFragment =
    "in vec3 v_normal;\n"
    "in vec2 v_texcoord;\n"
    "uniform int mode;\n"
    "out vec4 fragment_color;\n"
    "void main() {\n"
    "    if (mode == 1) {\n"
    "        fragment_color = vec4(clamp(v_normal * 0.5 + 0.5, 0.0, 1.0), 1.0);\n"
    "    } else if (mode == 2) {\n"
    "        fragment_color = vec4(clamp(v_texcoord, 0.0, 1.0), 0.0, 1.0);\n"
    "    } else {\n"
    "        fragment_color = vec4(1.0);\n"
    "    }\n"
    "}\n";

enum Mode { kSilhouette = 0, kNormals = 1, kTexCoords = 2 };

inline GLuint testProgram() {
    const char* const vertex[] = {kVersion, kTestVertex};
    const char* const fragment[] = {kVersion, kPrecision, kTestFragment};
    return linkProgram(vertex, 2, fragment, 3);
}

// The scene program of examples/scene.ase, which spans x -4..4, y -1..2, z -1..1: scaled into
// clip space. Objects without colours read the disabled attribute's (0, 0, 0, 1) and come out
// grey; colours add to that grey.
inline constexpr const char* kSceneVertex =
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 3) in vec4 color;\n"
    "out vec4 v_color;\n"
    "void main() {\n"
    "    v_color = color;\n"
    "    gl_Position = vec4(position.x / 5.0, (position.y - 0.5) / 2.0, position.z / 5.0, 1.0);\n"
    "}\n";
inline constexpr const char* kSceneFragment =
    "in vec4 v_color;\n"
    "out vec4 fragment_color;\n"
    "void main() {\n"
    "    fragment_color = vec4(0.25 + 0.75 * v_color.rgb, 1.0);\n"
    "}\n";

inline GLuint sceneProgram() {
    const char* const vertex[] = {kVersion, kSceneVertex};
    const char* const fragment[] = {kVersion, kPrecision, kSceneFragment};
    return linkProgram(vertex, 2, fragment, 3);
}

// glOrtho's bounds around a box, seen from the front: the larger of its width and height fills
// the picture but for a margin, and its depth lies well within near and far.
inline std::array<double, 6> frameOf(const float* boundsMin, const float* boundsMax) {
    const double cx = (double{boundsMin[0]} + boundsMax[0]) / 2;
    const double cy = (double{boundsMin[1]} + boundsMax[1]) / 2;
    double half =
        std::max(double{boundsMax[0]} - boundsMin[0], double{boundsMax[1]} - boundsMin[1]) * 0.55;
    if (!(half > 0)) {
        half = 1;
    }
    const double depthMargin = (double{boundsMax[2]} - boundsMin[2]) * 0.1 + half;
    return {cx - half,
            cx + half,
            cy - half,
            cy + half,
            -double{boundsMax[2]} - depthMargin,
            -double{boundsMin[2]} + depthMargin};
}

// glOrtho's matrix, column by column.
inline std::array<float, 16> orthoMatrix(const std::array<double, 6>& b) {
    std::array<float, 16> m{};
    m[0] = static_cast<float>(2 / (b[1] - b[0]));
    m[5] = static_cast<float>(2 / (b[3] - b[2]));
    m[10] = static_cast<float>(-2 / (b[5] - b[4]));
    m[12] = static_cast<float>(-(b[1] + b[0]) / (b[1] - b[0]));
    m[13] = static_cast<float>(-(b[3] + b[2]) / (b[3] - b[2]));
    m[14] = static_cast<float>(-(b[5] + b[4]) / (b[5] - b[4]));
    m[15] = 1;
    return m;
}

} // namespace tessarin::modern
