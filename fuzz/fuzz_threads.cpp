// libFuzzer entry point of the threads: each input is converted in the kind its size picks, under
// the option set its last bytes draw, once on one thread and once with the threads, slice and
// range sizes it draws (slices of a few bytes, so that small inputs are read in many), and the
// two texts must be the same.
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
    const std::string fault = tessarin::findParallelFault(
        bytes, tessarin::planFor(bytes, kind), tessarin::parallelChoiceFor(bytes), chunkSize);
    if (!fault.empty()) {
        std::fprintf(stderr, "threads, kind %d, chunk %zu: %s\n", static_cast<int>(kind), chunkSize,
                     fault.c_str());
        std::abort();
    }
    return 0;
}
