// libFuzzer entry point of the animation: every input's nodes and tracks are read, prepared,
// posed and written, and the results checked against the rules any input must meet.
#include "fuzz/animation_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands raw bytes; the reader reads them as characters.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT
    const std::string fault = tessarin::findAnimationFault(bytes);
    if (!fault.empty()) {
        std::fprintf(stderr, "animation: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
