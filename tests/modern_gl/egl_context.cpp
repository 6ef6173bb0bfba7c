// A windowless context through EGL's surfaceless platform.
#include "tests/modern_gl/egl_context.h"

#include "tests/modern_gl/gl_api.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <fstream>
#include <string>

namespace tessarin::modern {
namespace {

// Setup runs in a fixed order, display, config, API, context, then framebuffer, and stops at the
// first step that fails with the reason in failure_. The helpers report failure through EGL's own
// empty handles, which the constructor tests. As there is no EGL surface, drawing lands in
// renderbuffers; readPixels copies the colour one out and writePicture turns that copy into a
// file. The GL calls need this context to be current, so failure() has to be looked at before
// drawing or reading.
EGLDisplay surfacelessDisplay() {
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLContext makeContext(EGLDisplay display, Api api) {
    const EGLint renderable = api == Api::Gl33 ? EGL_OPENGL_BIT : EGL_OPENGL_ES3_BIT;
    // The default surface type is a window, which the surfaceless platform has none of.
    const EGLint configWanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                   renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as well.
    if (eglChooseConfig(display, configWanted, &config, 1, &configs) != EGL_TRUE || configs < 1) {
        return EGL_NO_CONTEXT;
    }
    // eglCreateContext makes a context for the API bound at that moment, so the binding must come
    // first.
    if (eglBindAPI(api == Api::Gl33 ? EGL_OPENGL_API : EGL_OPENGL_ES_API) != EGL_TRUE) {
        return EGL_NO_CONTEXT;
    }
    const EGLint gl33[] = {EGL_CONTEXT_MAJOR_VERSION,
                           3,
                           EGL_CONTEXT_MINOR_VERSION,
                           3,
                           EGL_CONTEXT_OPENGL_PROFILE_MASK,
                           EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                           EGL_NONE};
    // No profile is asked for here, since profiles belong to desktop OpenGL.
    const EGLint gles3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, api == Api::Gl33 ? gl33 : gles3);
}

} // namespace

// Does not throw on an EGL or framebuffer failure, so the destructor also runs on a half-built
// object and relies on the members' null defaults.
EglContext::EglContext(Api api, int size) : size_(size) {
    display_ = surfacelessDisplay();
    if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, nullptr, nullptr) != EGL_TRUE) {
        failure_ = "no EGL display on the surfaceless platform";
        return;
    }
    context_ = makeContext(display_, api);
    if (context_ == EGL_NO_CONTEXT ||
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
        // The number is that of the last EGL call. A config search without a match is no error, so
        // it shows as 12288, EGL_SUCCESS.
        failure_ =
            "cannot make the context current (EGL error " + std::to_string(eglGetError()) + ")";
        return;
    }
    glGenFramebuffers(1, &framebuffer_);
    // Stays bound from here on, as a context without a surface has no usable default framebuffer
    // to draw into or read from.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        failure_ = "the framebuffer is not complete";
        return;
    }
    // Needed because a context first made current without a surface starts with an empty viewport.
    glViewport(0, 0, size, size);
}

EglContext::~EglContext() {
    if (display_ == EGL_NO_DISPLAY) {
        return;
    }
    if (context_ != EGL_NO_CONTEXT) {
        // Released first, because EGL puts off destroying a context that is still current. The
        // framebuffer and renderbuffers go with it, as it shares its objects with no other
        // context.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display is not terminated: the driver stays loaded until the process ends, so that
    // LeakSanitizer can name the library of what Mesa keeps (tools/lsan-suppressions.txt).
}

std::vector<std::uint8_t> EglContext::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size_) *
                                     static_cast<std::size_t>(size_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits for the drawing issued before it, so no glFinish is needed.
    glReadPixels(0, 0, size_, size_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Expects size x size x 4 bytes in rgba and does not check this.
bool writePicture(const std::vector<std::uint8_t>& rgba, int size, int channels,
                  const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << (channels == 1 ? "P5\n" : "P6\n") << size << ' ' << size << "\n255\n";
    // Runs from the last row down, because OpenGL's first row is the bottom one and the file's
    // first is the top.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            // Writes the leading bytes of the four: red alone for 1 channel, red, green and blue
            // for 3, so alpha is dropped.
            out.write(reinterpret_cast<const char*>(rgba.data() + at), channels);
        }
    }
    // Closing flushes the buffer, so a write that fails only then still counts. A file that could
    // not be opened has failed already, and the writes above did nothing.
    out.close();
    return !out.fail();
}

} // namespace tessarin::modern
