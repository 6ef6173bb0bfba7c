// An OpenGL context without display or window: Mesa's OSMesa renders into memory.
#pragma once

#include <cstdint>
#include <vector>

struct osmesa_context;

namespace tessarin::gl {

class OffscreenContext {
public:
    // Makes an RGBA context of width x height pixels with a 24-bit depth buffer current on
    // the calling thread; ok() tells whether that worked.
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return current_; }

private:
    osmesa_context* context_ = nullptr;
    std::vector<std::uint8_t> colour_;
    bool current_ = false;
};

} // namespace tessarin::gl
