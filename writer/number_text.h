// The integer text and the number text of coordinates in the generated source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarin {

// Room that one formatted number may take: a float's text is at most 41 characters (a sign,
// 39 digits and the point), a 64-bit integer's at most 20.
inline constexpr std::size_t kRealTextCapacity = 48;
inline constexpr std::size_t kIntTextCapacity = 24;

// Writes the number text of value at out and returns the end; needs kRealTextCapacity bytes and
// may write scratch bytes past the end within them. The exact value rounded to 17 significant
// digits (a tie goes to the even digit), trailing zeros removed; positional form with the point
// always written from 0.1 up, exponent form "d.ddde-XXX" below it; a zero of either sign is "0.";
// infinities are "(1e38f*10)" and "-(1e38f*10)", C++ that evaluates to them; a NaN (which no
// input produces) is "1.#QNAN", signed like an infinity. Never
// allocates, never throws. The digits come from integer arithmetic on the float's bits, exact for
// magnitudes from 2^-82 up; smaller ones go through formatRealReference.
char* formatReal(float value, char* out);

// The same text as formatReal, every number rounded by std::to_chars: the plain path that the
// fast one is checked against.
char* formatRealReference(float value, char* out);

// Writes the decimal text of value at out (a minus sign for negatives, no leading zeros) and
// returns the end; needs kIntTextCapacity bytes.
char* formatInt(std::int64_t value, char* out);

} // namespace tessarin
