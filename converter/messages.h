// The lines the program prints about a conversion request, worded here once for the dialogue,
// the command line and the preview picture.
#pragma once

#include <cstdio>
#include <string_view>

namespace tessarin {

// How messages name an output that goes to standard output.
inline constexpr std::string_view kStandardOutputWords = "standard output";

// Prints each message as whole lines, each followed by a flush, so a line is on the screen (or
// in the log) the moment it is printed. The stream is not owned.
class Messages {
public:
    explicit Messages(std::FILE* stream) : stream_(stream) {}

    void wrongKind() const;
    void wrongExtension() const;
    void cannotOpen(std::string_view input) const;
    void cannotRead(std::string_view input) const;
    // Two lines: the name is taken, and nothing will be changed under it.
    void alreadyExists(std::string_view output) const;
    // Two lines: the output could not be made, and nothing will be changed under its name.
    void cannotCreate(std::string_view output) const;
    void cannotWrite(std::string_view output) const;
    // The input was read but gave no face to draw.
    void holdsNoMesh(std::string_view input) const;
    // Any other line, such as a warning.
    void line(std::string_view text) const;

    std::FILE* stream() const { return stream_; }

private:
    void joined(std::string_view first, std::string_view second, std::string_view third = {}) const;

    std::FILE* stream_;
};

} // namespace tessarin
