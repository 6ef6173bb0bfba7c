// A small direct-mapped memo of recent number texts, keyed by the float's bits.
#pragma once

#include "writer/number_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace tessarin {

// How a memo makes the text of a value it has not kept: formatReal or formatFloatLiteral.
using NumberFormat = char* (*)(float value, char* out);

// Meshes repeat their numbers (a vertex serves about six corners, a normal or texture value
// many), so the text of a value is kept in a slot chosen by its bits and copied on a repeat.
// The slots start zeroed (length 0: no text yet), from memory the system hands out zeroed and
// maps only where a slot is used.
template <NumberFormat Format> class NumberTextMemo {
public:
    // 1 MiB: the best of 2^10 to 2^16 on a 200k-face torus.
    static constexpr unsigned kFullSlotBits = 14;
    // 64 KiB, for a short text: it repeats few numbers, and the full table would cost a small
    // conversion more than its whole text.
    static constexpr unsigned kSmallSlotBits = 10;

    explicit NumberTextMemo(unsigned slotBits = kFullSlotBits);

    // Writes the text Format gives value at out and returns the end; needs kRealTextCapacity
    // bytes and may write scratch past the end within them.
    char* put(float value, char* out) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        Slot& slot = slots_[slotOf(bits, slotBits_)];
        if (slot.bits != bits || slot.length == 0) {
            slot.bits = bits;
            slot.length = static_cast<std::uint32_t>(Format(value, slot.text) - slot.text);
        }
        std::memcpy(out, slot.text, sizeof slot.text);
        return out + slot.length;
    }

    // The slot that the bits of a value use: the top bits of a multiplicative hash, which
    // spreads the low fraction bits in which neighbouring mesh values differ.
    static std::size_t slotOf(std::uint32_t bits, unsigned slotBits) {
        constexpr std::uint32_t kGoldenRatio = 0x9E3779B1;
        return (bits * kGoldenRatio) >> (32 - slotBits);
    }

private:
    // One cache line: the text with the formatter's room, the key, the length (never 0 once
    // the text is made: every number has some text).
    struct alignas(64) Slot {
        char text[kRealTextCapacity];
        std::uint32_t bits;
        std::uint32_t length;
    };
    struct FreeMemory {
        void operator()(void* memory) const;
    };

    // The zeroed block the slots lie in, a little larger than them so that they can start on a
    // cache line.
    std::unique_ptr<void, FreeMemory> memory_;
    Slot* slots_ = nullptr;
    unsigned slotBits_;
    static_assert(std::is_trivial_v<Slot>, "zeroed memory is a table of empty slots");
};

// The number text of the default layouts, and the float literals of the float layouts.
using RealTextMemo = NumberTextMemo<formatReal>;
using FloatLiteralMemo = NumberTextMemo<formatFloatLiteral>;

extern template class NumberTextMemo<formatReal>;
extern template class NumberTextMemo<formatFloatLiteral>;

} // namespace tessarin
