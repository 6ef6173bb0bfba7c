// The lines the program prints about a conversion request.
#include "converter/messages.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace tessarin {
namespace {

// Puts fixed wording around the names it is handed and writes the result to the stream given at
// construction, ending each line with a flush. Plain lines go through joined(), while failures
// that carry an errno go through joinedWithReason(), which falls back to joined() when there is no
// reason to show. Refusals that leave an output as it was add a second line naming it. No method
// changes the object, so messages can be printed in any order.
constexpr std::string_view kWrongKind = "Error: Wrong Type (only 1,2 or 3 allowed)";
constexpr std::string_view kWrongExtension = "Error: The file MUST have the ASE extension";
constexpr std::string_view kWrongExtensionBefore = "Error: The file ";
constexpr std::string_view kWrongExtensionAfter = " MUST have the ASE extension";
constexpr std::string_view kCannotOpen = "Error: couldn't open ";
constexpr std::string_view kCannotRead = "Error: couldn't read ";
constexpr std::string_view kExistsBefore = "Error: file ";
constexpr std::string_view kExistsAfter = " already exists";
constexpr std::string_view kCannotCreate = "Error: couldn't create ";
constexpr std::string_view kNoChanges = "No Changes will be done to ";
constexpr std::string_view kCannotWrite = "Error: couldn't write ";
constexpr std::string_view kHoldsNoMesh = " holds no mesh";
constexpr std::string_view kError = "Error: ";
constexpr std::string_view kNotReplaceable =
    " is not a regular file or a link; --force replaces only those";
constexpr std::string_view kWouldReplace = " would replace ";
constexpr std::string_view kWrittenFrom = ", written from ";
constexpr std::string_view kEarlierInRun = " earlier in this run";

} // namespace

void Messages::wrongKind() const {
    line(kWrongKind);
}

void Messages::wrongExtension(std::string_view input) const {
    // Classic wording leaves the name out, so input may stay empty there. With reasons, a.txt
    // gives "Error: The file a.txt MUST have the ASE extension".
    if (detail_ == MessageDetail::WithReasons) {
        joined(kWrongExtensionBefore, input, kWrongExtensionAfter);
        return;
    }
    line(kWrongExtension);
}

void Messages::cannotOpen(std::string_view input, int error) const {
    joinedWithReason(kCannotOpen, input, error);
}

void Messages::cannotRead(std::string_view input, int error) const {
    joinedWithReason(kCannotRead, input, error);
}

void Messages::alreadyExists(std::string_view output) const {
    joined(kExistsBefore, output, kExistsAfter);
    joined(kNoChanges, output);
}

void Messages::cannotCreate(std::string_view output, int error) const {
    // The reason belongs to the first line only. The error arrives as a value, so output done in
    // between cannot change it, as it could change errno itself.
    joinedWithReason(kCannotCreate, output, error);
    joined(kNoChanges, output);
}

void Messages::cannotWrite(std::string_view output, int error) const {
    joinedWithReason(kCannotWrite, output, error);
}

void Messages::cannotReplace(std::string_view output) const {
    joined(kError, output, kNotReplaceable);
    joined(kNoChanges, output);
}

void Messages::writtenEarlier(std::string_view input, std::string_view output,
                              std::string_view earlierInput) const {
    // Six pieces are more than joined() takes, so they are put together first and still leave as
    // one line, such as "Error: b.ase would replace out.c, written from a.ase earlier in this
    // run".
    std::string text(kError);
    for (const std::string_view piece :
         {input, kWouldReplace, output, kWrittenFrom, earlierInput, kEarlierInRun}) {
        text += piece;
    }
    line(text);
    joined(kNoChanges, output);
}

// The line of joined(), followed by ": " and the system's words for error when the detail asks
// for reasons and error is not 0.
void Messages::joinedWithReason(std::string_view first, std::string_view second, int error) const {
    // An error of 0 must not reach strerror, which would add words for a failure that has no known
    // cause.
    if (detail_ != MessageDetail::WithReasons || error == 0) {
        joined(first, second);
        return;
    }
    // This views storage owned by the C library, which a later strerror call may overwrite, so the
    // words are written at once and not kept.
    const std::string_view words = std::strerror(error);
    std::fwrite(first.data(), 1, first.size(), stream_);
    std::fwrite(second.data(), 1, second.size(), stream_);
    std::fputs(": ", stream_);
    std::fwrite(words.data(), 1, words.size(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

void Messages::holdsNoMesh(std::string_view input) const {
    joined(kError, input, kHoldsNoMesh);
}

void Messages::line(std::string_view text) const {
    // The empty second piece and the defaulted third are skipped by joined(), which leaves the
    // text and its line end.
    joined(text, {});
}

// One line from its pieces, written before the flush so no other output can come between them.
void Messages::joined(std::string_view first, std::string_view second,
                      std::string_view third) const {
    // The pieces are written by size, since a string_view need not end in a null byte.
    for (const std::string_view piece : {first, second, third}) {
        // An empty piece may have no storage at all, which fwrite must not be handed.
        if (!piece.empty()) {
            std::fwrite(piece.data(), 1, piece.size(), stream_);
        }
    }
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

} // namespace tessarin
