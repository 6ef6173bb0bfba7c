// libFuzzer entry point of the scene paths: each input is read as a scene, every object converted
// with --all under the option set its last bytes draw, the objects listed, and each object chosen
// alone checked against the classic conversion of its own text cut out of the file.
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
        tessarin::findSceneFault(bytes, tessarin::planFor(bytes, kind), chunkSize);
    if (!fault.empty()) {
        std::fprintf(stderr, "scene, kind %d, chunk %zu: %s\n", static_cast<int>(kind), chunkSize,
                     fault.c_str());
        std::abort();
    }
    return 0;
}
