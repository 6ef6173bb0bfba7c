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

} // namespace tessarin::modern
