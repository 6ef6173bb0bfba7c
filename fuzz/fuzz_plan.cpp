// libFuzzer entry point of the command line: the input's first line, cut at blanks, must give
// makePlan a sound plan or one problem; read as a draw, it picks a command line out of makePlan's
// option table (every target, placement, header, --lf, encoding, materials, normals, several
// inputs and outputs), which is carried out in memory through the pipeline over the inputs' text
// that follows, and its products and messages checked.
#include "fuzz/conversion_harness.h"
#include "fuzz/plan_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands raw bytes; the conversion reads them as characters.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT
    std::string fault = tessarin::findPlanFault(bytes);
    if (fault.empty()) {
        fault = tessarin::findRunFault(bytes);
    }
    if (!fault.empty()) {
        std::fprintf(stderr, "plan: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
