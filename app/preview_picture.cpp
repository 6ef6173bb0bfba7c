// The preview picture of the command line: a PNG file created new, written whole or removed.
#include "app/preview_picture.h"

#include "app/command_line.h"
#include "preview/png_writer.h"

#include <cerrno>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessarin {
namespace {

constexpr std::string_view kExistsBefore = "Error: file ";
constexpr std::string_view kExistsAfter = " already exists";
constexpr std::string_view kCannotCreate = "Error: couldn't create ";
constexpr std::string_view kNoChanges = "No Changes will be done to ";
constexpr std::string_view kCannotWrite = "Error: couldn't write ";
// How messages name the picture when it goes to standard output.
constexpr std::string_view kStandardOutputWords = "standard output";

// Writes every byte, through short writes and interruptions. False when the system refuses one.
bool writeAll(int descriptor, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

PreviewPicture::PreviewPicture(std::string name, std::FILE* messages)
    : name_(std::move(name)), messages_(messages) {}

bool PreviewPicture::toStandardOutput() const {
    return name_ == kStandardOutputName;
}

bool PreviewPicture::create() {
    if (toStandardOutput()) {
        return true;
    }
    switch (file_.create(name_)) {
    case OutputFile::Creation::Created:
        return true;
    case OutputFile::Creation::AlreadyExists:
        printLine(std::string(kExistsBefore) + name_ + std::string(kExistsAfter));
        break;
    case OutputFile::Creation::Failed:
        printLine(std::string(kCannotCreate) + name_);
        break;
    }
    printLine(std::string(kNoChanges) + name_);
    return false;
}

bool PreviewPicture::write(const Image& image) {
    const std::vector<std::uint8_t> png = encodePng(image);
    if (toStandardOutput()) {
        // Whatever the program put into the stream before comes first.
        std::fflush(stdout);
        if (png.empty() || !writeAll(STDOUT_FILENO, png)) {
            printLine(std::string(kCannotWrite) + std::string(kStandardOutputWords));
            return false;
        }
        return true;
    }
    const bool written = !png.empty() && writeAll(file_.descriptor(), png);
    const bool closed = file_.close();
    if (written && closed) {
        return true;
    }
    // Gone before the message appears, so whoever reads the message finds no partial file.
    file_.removeCreated();
    printLine(std::string(kCannotWrite) + name_);
    return false;
}

void PreviewPicture::printLine(const std::string& text) const {
    std::fwrite(text.data(), 1, text.size(), messages_);
    std::fputc('\n', messages_);
    std::fflush(messages_);
}

} // namespace tessarin
