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
