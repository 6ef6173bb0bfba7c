// A small direct-mapped memo of recent number texts, keyed by the float's bits.
#include "writer/real_text_memo.h"

#include <algorithm>

namespace tessarin {

// Every slot starts as the text of the bits 0, the value +0.
RealTextMemo::RealTextMemo() : slots_(std::make_unique<Slot[]>(kSlotCount)) {
    Slot zero;
    zero.length = static_cast<std::uint32_t>(formatReal(0.0F, zero.text) - zero.text);
    std::fill(slots_.get(), slots_.get() + kSlotCount, zero);
}

} // namespace tessarin
