// A stand-in for the GL library that the proof of the byte encoding links its units against:
// the fixed-function calls do nothing, and the buffer calls keep what the units upload.
#pragma once

#include <vector>

namespace tessarin::test {

// One buffer as a unit filled it: the target it was bound to and the bytes it holds.
struct RecordedBuffer {
    unsigned target = 0;
    std::vector<unsigned char> bytes;
};

// The buffers given storage since the last call, in the order of their glBufferData, with the
// bytes every later glBufferSubData wrote; the record starts afresh.
std::vector<RecordedBuffer> takeRecordedBuffers();

} // namespace tessarin::test
