// The GL header of the host's API: OpenGL 3.3 core, or OpenGL ES 3.0 when
// TESSARIN_TEST_GLES is defined.
#pragma once

#ifdef TESSARIN_TEST_GLES
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

#include "tests/modern_gl/egl_context.h"

#include <array>
#include <string>

namespace tessarin::modern {

// The host's API and the first lines its own shaders need for it.
#ifdef TESSARIN_TEST_GLES
inline constexpr Api kApi = Api::Gles3;
inline constexpr const char* kVersion = "#version 300 es\n";
inline constexpr const char* kPrecision = "precision mediump float;\n";
#else
inline constexpr Api kApi = Api::Gl33;
inline constexpr const char* kVersion = "#version 330 core\n";
inline constexpr const char* kPrecision = "";
#endif

// What ends a host's run: the reason, for standard error.
struct Failure {
    std::string text;
};

// Throws when GL reports an error after the step of what (a unit's or a scene's name).
inline void checkGl(const char* what, const char* step) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        throw Failure{std::string(what) + ": GL error " + std::to_string(error) + " after " + step};
    }
}

inline GLuint compileShader(GLenum type, const char* const* parts, int count) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, count, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        throw Failure{std::string("shader does not compile: ") + log.data()};
    }
    return shader;
}

// A program of the two shaders, each given in parts.
inline GLuint linkProgram(const char* const* vertex, int vertexParts, const char* const* fragment,
                          int fragmentParts) {
    const GLuint program = glCreateProgram();
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, vertexParts);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, fragmentParts);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        throw Failure{"program does not link"};
    }
    return program;
}

} // namespace tessarin::modern
