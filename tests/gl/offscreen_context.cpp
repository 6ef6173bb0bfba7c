// OSMesa context creation and release.
#include "tests/gl/offscreen_context.h"

#include <GL/osmesa.h>

#include <cstddef>

namespace tessarin::gl {

// Creates an OSMesa context that draws into colour_, which is sized first and outlives the context
// because the destructor's body runs before members are freed. If creation or binding fails,
// current_ stays false.
OffscreenContext::OffscreenContext(int width, int height)
    : colour_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    constexpr GLint kDepthBits = 24;
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, 0, 0, nullptr);
    if (context_ == nullptr) {
        return;
    }
    current_ =
        OSMesaMakeCurrent(context_, colour_.data(), GL_UNSIGNED_BYTE, width, height) == GL_TRUE;
}

OffscreenContext::~OffscreenContext() {
    if (context_ != nullptr) {
        OSMesaDestroyContext(context_);
    }
}

} // namespace tessarin::gl
