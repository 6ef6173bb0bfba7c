// A windowless OpenGL 3.3 core or OpenGL ES 3.0 context: EGL on Mesa's surfaceless platform,
// drawing into a framebuffer object of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::modern {

enum class Api { Gl33, Gles3 };

class EglContext {
public:
    // Makes the context and a size x size RGBA8 framebuffer with a depth buffer, both current;
    // failure() tells what went wrong, empty when it worked.
    EglContext(Api api, int size);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    const std::string& failure() const { return failure_; }
    int size() const { return size_; }
    // The framebuffer's pixels, RGBA, the bottom row first as OpenGL reads them.
    std::vector<std::uint8_t> readPixels() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned renderbuffers_[2] = {0, 0};
    int size_ = 0;
    std::string failure_;
};

// Writes pixels read by readPixels() as a binary PGM (channels 1: the red channel as grey) or PPM
// (channels 3), the top row first; false when the file cannot be written whole.
bool writePicture(const std::vector<std::uint8_t>& rgba, int size, int channels,
                  const std::filesystem::path& file);

} // namespace tessarin::modern
