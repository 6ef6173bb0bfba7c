// A small direct-mapped memo of recent number texts, keyed by the float's bits.
#include "writer/real_text_memo.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace tessarin {

// calloc, not a value-initialised new: a table this large comes zeroed from fresh pages that
// are mapped only when a slot is first written.
template <NumberFormat Format>
NumberTextMemo<Format>::NumberTextMemo(unsigned slotBits) : slotBits_(slotBits) {
    const std::size_t slotBytes = (std::size_t{1} << slotBits) * sizeof(Slot);
    std::size_t room = slotBytes + alignof(Slot);
    memory_.reset(std::calloc(1, room));
    void* start = memory_.get();
    if (start == nullptr) {
        throw std::bad_alloc();
    }
    slots_ = static_cast<Slot*>(std::align(alignof(Slot), slotBytes, start, room));
}

template <NumberFormat Format>
void NumberTextMemo<Format>::FreeMemory::operator()(void* memory) const {
    std::free(memory);
}

template class NumberTextMemo<formatReal>;
template class NumberTextMemo<formatFloatLiteral>;

} // namespace tessarin
