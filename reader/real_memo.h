// Remembers the floats of recently read short reals by their text, so that a value written many
// times over, such as a vertex normal repeated at every corner, is converted once.
#pragma once

#include "reader/number_parse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tessarin {

// A direct-mapped table from the text of words of one to eight bytes to their values. A key is
// the word's bytes followed by zeros: it tells the word apart from every other word except the
// same one with NULs at its end, and a NUL ends the notation, so those read the same. The keys
// of the new table stand for words of NULs only, which read as 0, the values it starts with.
class RealMemo {
public:
    RealMemo() : slots_(std::make_unique<Slot[]>(kSlots)) {}

    // What parsePaddedReal(word) gives, under the same condition on the bytes after the word.
    float parse(std::string_view word) {
        const std::size_t size = word.size();
        if (size - 1 >= sizeof(std::uint64_t)) {
            return parsePaddedReal(word); // empty, or too long for a key
        }
        std::uint64_t text = 0;
        std::memcpy(&text, word.data(), sizeof text);
        text &= ~std::uint64_t{0} >> (64 - 8 * size);
        Slot& slot = slots_[(text * kScatter) >> (64 - kSlotBits)];
        if (slot.text != text) {
            slot.text = text;
            slot.value = parsePaddedReal(word);
        }
        return slot.value;
    }

private:
    // 4096 slots: enough to keep a vertex normal until the next faces around its vertex use it
    // again in meshes read in strips, small enough to stay in the nearest caches.
    static constexpr unsigned kSlotBits = 12;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    static constexpr std::uint64_t kScatter = 0x9E37'79B9'7F4A'7C15ULL; // 2^64 / golden ratio

    // Plain, so that the table starts as one block of zeros (a key of NULs and the value 0),
    // cleared at once rather than slot by slot: each thread of a sliced list makes its own.
    struct Slot {
        std::uint64_t text;
        float value;
    };
    std::unique_ptr<Slot[]> slots_;
};

} // namespace tessarin
