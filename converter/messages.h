// The lines the program prints about a conversion request, worded here once for the dialogue,
// the command line and the preview picture.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tessarin {

// How messages name an output that goes to standard output.
inline constexpr std::string_view kStandardOutputWords = "standard output";

// How much a message tells: the dialogue's classic words, or those words with the name of the
// file refused for its ending and the system's reason (strerror) for a failure, as the command
// line prints them.
enum class MessageDetail { Classic, WithReasons };

// Prints each message as whole lines, each followed by a flush, so a line is on the screen (or
// in the log) the moment it is printed. The stream is not owned. error: the errno of the
// failure; 0, or the Classic detail, adds no reason.
class Messages {
public:
    explicit Messages(std::FILE* stream, MessageDetail detail = MessageDetail::Classic)
        : stream_(stream), detail_(detail) {}

    void wrongKind() const;
    void wrongExtension(std::string_view input = {}) const;
    void cannotOpen(std::string_view input, int error = 0) const;
    void cannotRead(std::string_view input, int error = 0) const;
    // Two lines: the name is taken, and nothing will be changed under it.
    void alreadyExists(std::string_view output) const;
    // Two lines: the output could not be made, and nothing will be changed under its name.
    void cannotCreate(std::string_view output, int error = 0) const;
    void cannotWrite(std::string_view output, int error = 0) const;
    // Two lines: --force found something under the output's name that it does not replace (a
    // FIFO, a device, a socket), and nothing will be changed under it.
    void cannotReplace(std::string_view output) const;
    // Two lines: the input would replace an output that an earlier input of the same run
    // wrote, and nothing will be changed under it.
    void writtenEarlier(std::string_view input, std::string_view output,
                        std::string_view earlierInput) const;
    // The input was read but gave no face to draw.
    void holdsNoMesh(std::string_view input) const;
    // Any other line, such as a warning.
    void line(std::string_view text) const;

    std::FILE* stream() const { return stream_; }
    MessageDetail detail() const { return detail_; }

private:
    void joinedWithReason(std::string_view first, std::string_view second, int error) const;

    void joined(std::string_view first, std::string_view second, std::string_view third = {}) const;

    std::FILE* stream_;
    MessageDetail detail_;
};

} // namespace tessarin
