// Writes an ASE file in which every face corner is a split vertex of its own, its corner keys
// either crafted to collide in a fixed hash or random (see corner_keys.h), for timing --split
// against hostile and ordinary keys on files of the same shape and size.
//
// Usage: generate_corner_keys colliding|random FACES OUTPUT
#include "bench/corner_keys.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin::bench {
namespace {

// Keeps every corner number, and the key built from it, well inside 32 bits.
constexpr std::int64_t kMostFaces = 100'000'000;

std::optional<CornerKeys> parseKind(std::string_view word) {
    if (word == "colliding") {
        return CornerKeys::Colliding;
    }
    if (word == "random") {
        return CornerKeys::Random;
    }
    return std::nullopt;
}

std::optional<std::int64_t> parseFaces(std::string_view word) {
    std::int64_t faces = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), faces);
    if (error != std::errc{} || end != word.data() + word.size() || faces < 1 ||
        faces > kMostFaces) {
        return std::nullopt;
    }
    return faces;
}

// Writes the whole text or reports why not; a file written in part is removed.
int writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "generate_corner_keys: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "generate_corner_keys: writing %s failed: %s\n", path.c_str(),
                     std::strerror(errno));
        std::remove(path.c_str());
        return 1;
    }
    return 0;
}

} // namespace
} // namespace tessarin::bench

int main(int argc, char** argv) {
    using namespace tessarin::bench;
    const std::optional<CornerKeys> kind = argc == 4 ? parseKind(argv[1]) : std::nullopt;
    const std::optional<std::int64_t> faces = argc == 4 ? parseFaces(argv[2]) : std::nullopt;
    if (!kind || !faces) {
        std::fprintf(stderr, "usage: generate_corner_keys colliding|random FACES OUTPUT\n"
                             "       (FACES from 1 to 100000000)\n");
        return 2;
    }
    return writeFile(argv[3], cornerKeyFile(*kind, *faces));
}
