// Encodes an Image as a PNG file of our own making: 8-bit RGBA in stored deflate blocks.
#pragma once

#include "preview/image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tessarin {

// The bytes of a PNG file holding image: signature, IHDR (8 bits a channel, RGBA, no
// interlace), one IDAT with a zlib stream of stored (uncompressed) deflate blocks and its
// Adler-32, IEND; every chunk with its CRC-32. Every row is written with filter type 0.
// Returns an empty vector when the image cannot be a PNG: a side of 0 or less, a pixel buffer
// whose size is not width * height * 4, or a picture too large for one PNG chunk. Reads only
// the image; throws nothing but what allocation throws.
std::vector<std::uint8_t> encodePng(const Image& image);

// Writes encodePng(image) into the file at path, replacing a file of that name. Returns true
// only when the image could be encoded and every byte reached the file and the file was closed
// without error; on failure no file is left at path.
bool writePng(const Image& image, const std::filesystem::path& path);

} // namespace tessarin
