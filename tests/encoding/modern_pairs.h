// The pairs of units the proof of the byte encoding compares for the gl33, gles3 and data
// targets: the same model and options, once as number text and once as bytes.
#pragma once

#include <cstddef>

namespace tessarin::test {

// A gl33 or gles3 pair, compared by what each uploads.
struct BufferUnitPair {
    const char* label;
    void (*textDraw)();
    void (*textRelease)();
    void (*bytesDraw)();
    void (*bytesRelease)();
};

// A data pair: the text unit's arrays and the bytes unit's copying functions.
struct DataUnitPair {
    const char* label;
    const void* textVertices;
    std::size_t textVerticesSize;
    const void* textIndices; // null without an index array
    std::size_t textIndicesSize;
    void (*copyVertices)(void* out);
    std::size_t verticesSize;
    void (*copyIndices)(void* out); // null without an index array
    std::size_t indicesSize;
};

} // namespace tessarin::test
