// PNG encoding over stored deflate blocks, with the CRC-32 and Adler-32 the format requires.
#include "preview/png_writer.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace tessarin {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kMaxStoredBlock = 65535;    // a stored block's length field is 16 bits
constexpr std::size_t kMaxChunkData = 0x7fffffff; // PNG chunk lengths stop at 2^31 - 1
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint32_t kAdlerModulus = 65521;

// The CRC-32 of PNG and zlib (polynomial 0xEDB88320, reflected), one table built once.
class Crc32 {
public:
    void update(const std::uint8_t* data, std::size_t size) {
        static const std::array<std::uint32_t, 256> table = makeTable();
        for (std::size_t i = 0; i < size; ++i) {
            value_ = table[(value_ ^ data[i]) & 0xffu] ^ (value_ >> 8);
        }
    }
    std::uint32_t value() const { return value_ ^ 0xffffffffu; }

private:
    static std::array<std::uint32_t, 256> makeTable() {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }
    std::uint32_t value_ = 0xffffffffu;
};

// Adler-32 over the uncompressed bytes, as the zlib trailer needs it.
class Adler32 {
public:
    void update(const std::uint8_t* data, std::size_t size) {
        // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the modulo.
        constexpr std::size_t kRun = 5552;
        while (size > 0) {
            const std::size_t run = size < kRun ? size : kRun;
            // cppcheck-suppress knownConditionTrueFalse ; run is at least 1 inside this loop
            for (std::size_t i = 0; i < run; ++i) {
                a_ += data[i];
                b_ += a_;
            }
            a_ %= kAdlerModulus;
            b_ %= kAdlerModulus;
            data += run;
            size -= run;
        }
    }
    std::uint32_t value() const { return (b_ << 16) | a_; }

private:
    std::uint32_t a_ = 1;
    std::uint32_t b_ = 0;
};

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Appends one chunk: the length of data, the type, data, and the CRC of type and data.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 const std::vector<std::uint8_t>& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Crc32 crc;
    crc.update(out.data() + typeStart, out.size() - typeStart);
    appendBigEndian(out, crc.value());
}

std::vector<std::uint8_t> headerData(const Image& image) {
    std::vector<std::uint8_t> data;
    appendBigEndian(data, static_cast<std::uint32_t>(image.width));
    appendBigEndian(data, static_cast<std::uint32_t>(image.height));
    data.push_back(kBitDepth);
    data.push_back(kColourTypeRgba);
    data.push_back(0); // compression: deflate
    data.push_back(0); // filter method: adaptive, every row with type 0
    data.push_back(0); // no interlace
    return data;
}

// The rows as PNG filters them: each row led by its filter type byte 0.
std::vector<std::uint8_t> filteredRows(const Image& image, std::size_t rowBytes) {
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto row = image.rgba.begin() +
                         static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        raw.push_back(0);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return raw;
}

// A zlib stream of stored deflate blocks around raw, with its Adler-32 trailer.
std::vector<std::uint8_t> storedZlibStream(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out;
    const std::size_t blocks =
        raw.empty() ? 1 : (raw.size() + kMaxStoredBlock - 1) / kMaxStoredBlock;
    out.reserve(2 + raw.size() + blocks * 5 + 4);
    out.push_back(0x78); // deflate, 32 KiB window
    out.push_back(0x01); // no preset dictionary, fastest level; 0x7801 is a multiple of 31
    std::size_t offset = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t length =
            raw.size() - offset < kMaxStoredBlock ? raw.size() - offset : kMaxStoredBlock;
        const bool last = block + 1 == blocks;
        out.push_back(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        const auto len16 = static_cast<std::uint16_t>(length);
        const auto nlen16 = static_cast<std::uint16_t>(~len16);
        out.push_back(static_cast<std::uint8_t>(len16 & 0xffu));
        out.push_back(static_cast<std::uint8_t>(len16 >> 8));
        out.push_back(static_cast<std::uint8_t>(nlen16 & 0xffu));
        out.push_back(static_cast<std::uint8_t>(nlen16 >> 8));
        const auto from = raw.begin() + static_cast<std::ptrdiff_t>(offset);
        out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(length));
        offset += length;
    }
    Adler32 adler;
    adler.update(raw.data(), raw.size());
    appendBigEndian(out, adler.value());
    return out;
}

bool encodable(const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    const auto width = static_cast<std::size_t>(image.width);
    const auto height = static_cast<std::size_t>(image.height);
    // The IDAT data is a little more than height * (1 + 4 * width); it must fit one chunk.
    const std::size_t rowBytes = width * 4 + 1;
    if (width > kMaxChunkData / 4 || height > kMaxChunkData / rowBytes / 2) {
        return false;
    }
    return image.rgba.size() == width * height * 4;
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (!encodable(image)) {
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    const std::vector<std::uint8_t> idat = storedZlibStream(filteredRows(image, rowBytes));
    if (idat.size() > kMaxChunkData) {
        return {};
    }
    std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
    png.reserve(png.size() + idat.size() + 64);
    appendChunk(png, "IHDR", headerData(image));
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
}

bool writePng(const Image& image, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> png = encodePng(image);
    if (png.empty()) {
        return false;
    }
#ifdef _WIN32
    std::FILE* file = ::_wfopen(path.c_str(), L"wb"); // a Windows path is UTF-16
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed) {
        return true;
    }
    // Only the regular file this call made or truncated is removed, never a device or a link.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
        std::filesystem::remove(path, ignored);
    }
    return false;
}

} // namespace tessarin
