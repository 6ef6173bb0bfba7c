// libFuzzer entry point of the classic conversion: each input is converted in the three kinds
// under the one option set its last two bytes draw through makePlan, every text checked against
// the rules any text must follow, and the kinds checked to draw the same corners.
#include "fuzz/conversion_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands raw bytes; the conversion reads them as characters.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT
    if (const std::string fault = tessarin::findKindsFault(bytes); !fault.empty()) {
        std::fprintf(stderr, "classic: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
