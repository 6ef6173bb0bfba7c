// Turns the words of an ASE file into numbers; a word that is not a number reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessarin {

// The longest leading part of the form: optional white space (the C isspace set), an optional
// "+" or "-", decimal digits. The rest of the word is ignored; no digits gives 0; a value beyond
// the 32-bit range saturates to INT32_MIN or INT32_MAX. Never fails, never allocates.
std::int32_t parseInteger(std::string_view word);

// The same reading in 64 bits, saturating to INT64_MIN or INT64_MAX: for a number that is shown
// to the user as the file gives it, such as a reference beyond the 32-bit range.
std::int64_t parseWideInteger(std::string_view word);

// The longest leading part in decimal notation: optional white space, an optional sign, digits
// with an optional point (at least one digit on either side of it), then optionally an exponent:
// one of e, E, d, D, an optional sign and at least one digit. It is read as the nearest double
// and then rounded to the nearest float, so a value beyond the float range is an infinity and
// one below it a zero of the same sign. "inf", "nan" and hexadecimal forms are not decimal
// notation and give 0 (or the "0" in front of an "x"). Never fails; allocates only for a word of
// more than a few hundred bytes that uses d or D.
float parseReal(std::string_view word);

// The same reading, up to the nearest double: the step before the rounding to float.
double parseRealAsDouble(std::string_view word);

// Bytes after the end of a word that the padded conversions below may read; they must be
// readable, and their values do not matter.
inline constexpr std::size_t kNumberReadAhead = 16;

// The same conversions for a word followed by kNumberReadAhead readable bytes (as the token
// reader's words are), which lets the common short forms be read eight digits at a time.
std::int32_t parsePaddedInteger(std::string_view word);
float parsePaddedReal(std::string_view word);
double parsePaddedRealAsDouble(std::string_view word);

// The smoothing groups of a face from the word after *MESH_SMOOTHING: the word cut at its
// commas, each piece read as parseInteger reads it, and group g (1 to 32) setting bit g - 1 of
// the mask; a piece of any other value names no group. "1,2" gives 0b11, "0" and "" give 0, and
// the first piece is the number parseInteger gives for the whole word. Never fails.
std::uint32_t parseSmoothingGroups(std::string_view word);
std::uint32_t parsePaddedSmoothingGroups(std::string_view word);

// The same readings without any fast path: digit by digit for integers, std::from_chars for
// every real. Slower; kept as the reference that the fast paths are tested against.
std::int32_t parseIntegerPlain(std::string_view word);
double parseRealAsDoublePlain(std::string_view word);

} // namespace tessarin
