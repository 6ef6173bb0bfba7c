// A complete OpenGL 3.3 core program without a window, drawing model.ase into model.ppm. With
// GLFW, SDL or Qt, make a 3.3 core context with it and call drawFrame in its loop. Beside
// model.ase, made and run with
//   tessarin --target gl33 -k 3 --wrap drawModel --header model.h -o model.cpp model.ase
//   g++ -std=c++17 gl33_viewer.cpp model.cpp -lEGL -lOpenGL -o gl33_viewer && ./gl33_viewer
#include "model.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// The unit's shader pair, compiled and linked.
GLuint makeProgram() {
    const GLuint program = glCreateProgram();
    const char* const sources[] = {drawModel_vertex_shader, drawModel_fragment_shader};
    const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i) {
        const GLuint shader = glCreateShader(types[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// The model seen along -z, centred, its largest side 90 % of the view.
void drawFrame(GLuint program) {
    float side = 0;
    float centre[3];
    for (int i = 0; i < 3; ++i) {
        side = std::max(side, drawModel_bounds_max[i] - drawModel_bounds_min[i]);
        centre[i] = (drawModel_bounds_min[i] + drawModel_bounds_max[i]) / 2;
    }
    const float s = 1.8f / side;
    const float matrix[16] = {
        s, 0, 0, 0, 0, s, 0, 0, 0, 0, -s, 0, -s * centre[0], -s * centre[1], s * centre[2], 1};
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "tessarin_matrix"), 1, GL_FALSE, matrix);
    glUniform3f(glGetUniformLocation(program, "tessarin_light"), 0.3f, 0.5f, 1);
    drawModel();
}

int main() {
    const int size = 256;
    // A context without a window: Mesa's surfaceless platform.
    const EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    eglInitialize(display, nullptr, nullptr);
    const EGLint configWanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                   EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configWanted, &config, 1, &configs);
    eglBindAPI(EGL_OPENGL_API);
    const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fputs("no OpenGL 3.3 core context\n", stderr);
        return 1;
    }
    // No window, so a framebuffer of our own: colour and depth.
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    const GLenum formats[] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    for (int i = 0; i < 2; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, formats[i], size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER,
                                  renderbuffers[i]);
    }
    glViewport(0, 0, size, size);

    const GLuint program = makeProgram();
    drawFrame(program);

    std::vector<unsigned char> pixels(size * size * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::FILE* out = std::fopen("model.ppm", "wb");
    std::fprintf(out, "P6\n%d %d\n255\n", size, size);
    for (int y = size - 1; y >= 0; --y) {
        std::fwrite(&pixels[y * size * 3], 1, size * 3, out);
    }
    std::fclose(out);
    drawModel_release();
    glDeleteProgram(program);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(display);
    return 0;
}
