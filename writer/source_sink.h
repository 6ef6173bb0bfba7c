// The output of the generated code: an own buffer over the output file, lines ended CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarin {

// Collects generated text and writes it in large blocks to a descriptor (not owned), or appends
// it to a string. Every "\n" is stored as CR LF. A primitive never adds a separator, an indent
// or a line end of its own.
class SourceSink {
public:
    explicit SourceSink(int fd);
    explicit SourceSink(std::string& memory);

    void putText(std::string_view text);
    void putChar(char c);
    void putInt(std::int32_t value);
    void putReal(float value);

    // Writes what is still buffered. False once any write has failed.
    bool finish();

private:
    int fd_ = -1;
    std::string* memory_ = nullptr;
};

} // namespace tessarin
