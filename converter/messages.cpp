// The lines the program prints about a conversion request.
#include "converter/messages.h"

#include <initializer_list>

namespace tessarin {
namespace {

constexpr std::string_view kWrongKind = "Error: Wrong Type (only 1,2 or 3 allowed)";
constexpr std::string_view kWrongExtension = "Error: The file MUST have the ASE extension";
constexpr std::string_view kCannotOpen = "Error: couldn't open ";
constexpr std::string_view kCannotRead = "Error: couldn't read ";
constexpr std::string_view kExistsBefore = "Error: file ";
constexpr std::string_view kExistsAfter = " already exists";
constexpr std::string_view kCannotCreate = "Error: couldn't create ";
constexpr std::string_view kNoChanges = "No Changes will be done to ";
constexpr std::string_view kCannotWrite = "Error: couldn't write ";

} // namespace

void Messages::wrongKind() const {
    line(kWrongKind);
}

void Messages::wrongExtension() const {
    line(kWrongExtension);
}

void Messages::cannotOpen(std::string_view input) const {
    joined(kCannotOpen, input);
}

void Messages::cannotRead(std::string_view input) const {
    joined(kCannotRead, input);
}

void Messages::alreadyExists(std::string_view output) const {
    joined(kExistsBefore, output, kExistsAfter);
    joined(kNoChanges, output);
}

void Messages::cannotCreate(std::string_view output) const {
    joined(kCannotCreate, output);
    joined(kNoChanges, output);
}

void Messages::cannotWrite(std::string_view output) const {
    joined(kCannotWrite, output);
}

void Messages::line(std::string_view text) const {
    joined(text, {});
}

// One line from its pieces, written before the flush so no other output can come between them.
void Messages::joined(std::string_view first, std::string_view second,
                      std::string_view third) const {
    // An empty piece may have no data at all, which fwrite must not be given.
    for (const std::string_view piece : {first, second, third}) {
        if (!piece.empty()) {
            std::fwrite(piece.data(), 1, piece.size(), stream_);
        }
    }
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

} // namespace tessarin
