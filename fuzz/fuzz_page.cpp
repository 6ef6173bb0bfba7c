// libFuzzer entry point of the viewer page: each input is read under the option set its last
// bytes draw, as the plan selects and as a scene with its materials, and the page of each is
// checked: its mesh (indices, groups, positions within the box's sphere, unit normals, colours)
// and its text (opening and closing, line ends, a description of numbers, data in base64).
#include "fuzz/conversion_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands raw bytes; the conversion reads them as characters.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT
    const tessarin::OutputKind kind = tessarin::kAllOutputKinds[size % 3];
    const std::size_t chunkSize = tessarin::chunkSizeFor(bytes);
    const std::string fault =
        tessarin::findPageFault(bytes, tessarin::planFor(bytes, kind), chunkSize);
    if (!fault.empty()) {
        std::fprintf(stderr, "page, kind %d, chunk %zu: %s\n", static_cast<int>(kind), chunkSize,
                     fault.c_str());
        std::abort();
    }
    return 0;
}
