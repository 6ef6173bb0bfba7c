// Text from a file made fit for a message line.
#include "converter/message_text.h"

#include <limits>

namespace tessarin {
namespace {

// Copies a text from its front to its end, putting one substitute in place of whatever a terminal
// could act on. Bytes below 0x80 are judged alone; the rest go through a decoder that gives both
// length and code point, as a C1 control can be perfectly well-formed. The wording of material
// numbers is separate from this and shares no state with it.
constexpr char kShownInstead = '?';

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// The length of the well-formed UTF-8 sequence of a character beyond ASCII at the start of
// text, 0 when there is none there (an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8Length(std::string_view text, char32_t& character) {
    // Needs a non-empty text. A failed call may leave a partial value in character, so it counts
    // only when the length returned is not 0.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        smallest = 0x80;
        character = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        smallest = 0x800;
        character = lead & 0x0FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        smallest = 0x10000;
        character = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) {
            return 0;
        }
        character = (character << 6U) | (byte & 0x3FU);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    // Lead and continuation bytes alone do not settle it: E0 80 80 decodes to 0, below the 0x800
    // that three bytes must reach, and F4 90 80 80 decodes to 0x110000.
    if (character < smallest || character > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

} // namespace

std::string printableText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte < 0x80U) {
            shown += byte < 0x20U || byte == 0x7FU ? kShownInstead : text[0];
            text.remove_prefix(1);
            continue;
        }
        char32_t character = 0;
        const std::size_t length = utf8Length(text, character);
        // C2 85 is well-formed but decodes to U+0085, so both bytes become a single '?'. A
        // malformed sequence gives up only its first byte, and decoding resumes at the next, which
        // may begin a good character.
        if (length == 0 || character <= 0x9F) {
            shown += kShownInstead;
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        shown += text.substr(0, length);
        text.remove_prefix(length);
    }
    return shown;
}

std::string materialNumberText(std::int64_t reference) {
    if (reference == std::numeric_limits<std::int64_t>::max() ||
        reference == std::numeric_limits<std::int64_t>::min()) {
        return "number out of range";
    }
    std::string text(1, '#');
    text += std::to_string(reference);
    return text;
}

} // namespace tessarin
