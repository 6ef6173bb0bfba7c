// libFuzzer entry point: the input's first line is made into a plan by the command line's own
// makePlan, which must give a sound plan or one problem; then the input is converted through the
// pipeline in all three kinds of code, each with the plan its last two bytes draw (through
// makePlan: every target, header, --lf, encoding, placement), and the generated text is checked
// against the rules any text must follow; with the threads, slice and range sizes the input picks,
// the parallel reading and writing must give the text of one thread and the viewer page must be
// sound (in one kind an input, the one its size picks); read as a scene, every object alone must
// give the classic code of its text alone.
#include "fuzz/conversion_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands raw bytes; the conversion reads them as characters.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT
    const std::size_t chunkSize = tessarin::chunkSizeFor(bytes);
    if (const std::string planFault = tessarin::findPlanFault(bytes); !planFault.empty()) {
        std::fprintf(stderr, "plan: %s\n", planFault.c_str());
        std::abort();
    }
    for (const tessarin::OutputKind kind : tessarin::kAllOutputKinds) {
        const tessarin::Plan request = tessarin::planFor(bytes, kind);
        const std::string output = tessarin::convertBytes(bytes, request, chunkSize);
        const std::string fault = tessarin::findTextFault(output, request, size);
        if (!fault.empty()) {
            std::fprintf(stderr, "kind %d, chunk %zu: %s\n", static_cast<int>(kind), chunkSize,
                         fault.c_str());
            std::abort();
        }
        // Threads cost time a run: one kind an input goes through them, the one its size picks.
        const tessarin::ParallelChoice parallel = tessarin::parallelChoiceFor(bytes);
        const bool throughThreads = kind == tessarin::kAllOutputKinds[size % 3];
        const std::string parallelFault =
            throughThreads ? tessarin::findParallelFault(bytes, request, parallel, chunkSize) : "";
        if (!parallelFault.empty()) {
            std::fprintf(stderr, "kind %d, chunk %zu, parallel: %s\n", static_cast<int>(kind),
                         chunkSize, parallelFault.c_str());
            std::abort();
        }
        // The page of the selection and of the scene, in the one kind the threads take.
        const std::string pageFault =
            throughThreads ? tessarin::findPageFault(bytes, request, chunkSize) : "";
        if (!pageFault.empty()) {
            std::fprintf(stderr, "kind %d, chunk %zu, page: %s\n", static_cast<int>(kind),
                         chunkSize, pageFault.c_str());
            std::abort();
        }
        const std::string sceneFault = tessarin::findSceneFault(bytes, request, chunkSize);
        if (!sceneFault.empty()) {
            std::fprintf(stderr, "kind %d, chunk %zu, scene: %s\n", static_cast<int>(kind),
                         chunkSize, sceneFault.c_str());
            std::abort();
        }
    }
    return 0;
}
