// A small direct-mapped memo of recent number texts, keyed by the float's bits.
#pragma once

#include "writer/number_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tessarin {

// Meshes repeat their numbers (a vertex serves about six corners, a normal or texture value
// many), so the text of a value is kept in a slot chosen by its bits and copied on a repeat.
// Every slot holds the correct text of the bits it names, so a lookup needs no valid flag.
class RealTextMemo {
public:
    static constexpr std::size_t kSlotBits =
        14; // 1 MiB: the best of 2^10 to 2^16 on a 200k-face torus
    static constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;

    RealTextMemo();

    // Writes the number text of value (formatReal's) at out and returns the end; needs
    // kRealTextCapacity bytes and may write scratch past the end within them.
    char* put(float value, char* out) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        Slot& slot = slots_[slotOf(bits)];
        if (slot.bits != bits) {
            slot.bits = bits;
            slot.length = static_cast<std::uint32_t>(formatReal(value, slot.text) - slot.text);
        }
        std::memcpy(out, slot.text, sizeof slot.text);
        return out + slot.length;
    }

    // The slot that the bits of a value use: the top bits of a multiplicative hash, which
    // spreads the low fraction bits in which neighbouring mesh values differ.
    static std::size_t slotOf(std::uint32_t bits) {
        constexpr std::uint32_t kGoldenRatio = 0x9E3779B1;
        return (bits * kGoldenRatio) >> (32 - kSlotBits);
    }

private:
    // One cache line: the text with formatReal's room, the key, the length.
    struct alignas(64) Slot {
        char text[kRealTextCapacity] = {};
        std::uint32_t bits = 0;
        std::uint32_t length = 0;
    };

    std::unique_ptr<Slot[]> slots_;
};

} // namespace tessarin
