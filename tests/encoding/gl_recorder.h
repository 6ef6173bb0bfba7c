// A stand-in for the GL library that the proof of the byte encoding links its units against:
// the buffer calls keep what the units upload, the draw calls what they draw and in which colour,
// and the other calls do nothing.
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

// One draw call and the colour set before it (glColor4f or glVertexAttrib4f); an indexed one
// with the bytes of the indices it draws, read from the index buffer of the bound vertex array
// or, without one, from the client array.
struct RecordedDraw {
    bool indexed = false;
    int first = 0;
    int count = 0;
    unsigned indexType = 0;
    std::vector<unsigned char> indices;
    std::vector<float> color;
};

// The draw calls since the last call, in order; the record starts afresh.
std::vector<RecordedDraw> takeRecordedDraws();

} // namespace tessarin::test
