// Checks formatReal against formatRealReference on every one of the 2^32 float bit patterns.
//
// Too slow for the test suite (about a minute on 16 threads), so it is run by hand after a change
// to the number text: it prints the first mismatches and ends with status 1 when there are any.
#include "writer/number_text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace tessarin {
namespace {

constexpr std::uint64_t kPatternCount = std::uint64_t{1} << 32;
constexpr std::uint64_t kSliceSize = std::uint64_t{1} << 20;
constexpr int kMismatchesShown = 10;

class Sweep {
public:
    void run(unsigned threadCount) {
        std::vector<std::jthread> threads;
        for (unsigned i = 0; i < threadCount; ++i) {
            threads.emplace_back([this] { work(); });
        }
    }
    std::uint64_t mismatches() const { return mismatches_.load(); }

private:
    void work() {
        for (;;) {
            const std::uint64_t first = nextSlice_.fetch_add(kSliceSize);
            if (first >= kPatternCount) {
                return;
            }
            for (std::uint64_t bits = first; bits < first + kSliceSize; ++bits) {
                check(static_cast<std::uint32_t>(bits));
            }
        }
    }

    void check(std::uint32_t bits) {
        const auto value = std::bit_cast<float>(bits);
        char fast[kRealTextCapacity];
        char reference[kRealTextCapacity];
        const char* const fastEnd = formatReal(value, fast);
        const char* const referenceEnd = formatRealReference(value, reference);
        if (fastEnd - fast == referenceEnd - reference &&
            std::memcmp(fast, reference, static_cast<std::size_t>(fastEnd - fast)) == 0) {
            return;
        }
        if (mismatches_.fetch_add(1) < kMismatchesShown) {
            const std::lock_guard lock(printing_);
            std::printf("0x%08x: %.*s, reference %.*s\n", bits, static_cast<int>(fastEnd - fast),
                        fast, static_cast<int>(referenceEnd - reference), reference);
        }
    }

    std::atomic<std::uint64_t> nextSlice_{0};
    std::atomic<std::uint64_t> mismatches_{0};
    std::mutex printing_;
};

} // namespace
} // namespace tessarin

int main() {
    tessarin::Sweep sweep;
    sweep.run(std::max(1U, std::thread::hardware_concurrency()));
    std::printf("%llu of %llu bit patterns differ\n",
                static_cast<unsigned long long>(sweep.mismatches()),
                static_cast<unsigned long long>(tessarin::kPatternCount));
    return sweep.mismatches() == 0 ? 0 : 1;
}
