// Arrays written as the exact bytes of their values in string literals, which compilers read far
// faster than number literals: the bytes, the pieces that hold them, and the support code a unit
// copies or uploads them with.
#pragma once

#include "mesh/mesh.h"
#include "writer/source_sink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// Bytes of the values in one piece, and source characters of one string literal at most (the
// quotes not counted). MSVC takes string literals of up to 16380 characters before adjacent ones
// are joined and of up to 65535 bytes after: a piece is a run of literals below both, so every
// major compiler takes it. The piece size is a multiple of 8, so no value straddles two pieces.
inline constexpr std::size_t kBytePieceSize = 16000;
inline constexpr std::size_t kByteLiteralLength = 12000;

// The bytes of one array's values in order, little-endian, each value the one the number text
// of the same array reads as: a float or a double of the same value, a zero of either sign as
// +0 (the text writes it "0."), and the index types' unsigned integers.
class ByteArray {
public:
    void addFloat(float value);
    // The double the 17 significant digits of the number text read as: the float's own value.
    void addDouble(float value);
    // As a float or a double, as the unit's arrays are.
    void addNumber(float value, bool asFloat) { asFloat ? addFloat(value) : addDouble(value); }
    void addComponents(const Vec3f& value, int components, bool asFloat);
    // The low size bytes (1, 2 or 4) of value.
    void addInteger(std::uint64_t value, std::size_t size);

    const std::vector<unsigned char>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    void addLittleEndian(std::uint64_t bits, std::size_t size);

    std::vector<unsigned char> bytes_;
};

// The source text of one string literal's contents for bytes: printable ASCII as it is except
// '"', '\\' and '?' (escaped, so that no "??" trigraph forms), every other byte as an octal
// escape, written with three digits where an octal digit follows so that it cannot take it in.
std::string escapedBytes(const unsigned char* bytes, std::size_t size);

// The array of pieces: "declaration[] = {", each piece a run of string literals on lines of
// their own, in parentheses when there are several (so that clang's -Wstring-concatenation takes
// none for a missing comma), "};". declaration is the type and the name ("static const char*
// const Varray_pieces"). An empty array is one empty piece.
void putBytePieces(SourceSink& sink, std::string_view declaration, const ByteArray& bytes);

// The support code at file scope, once per translation unit however many units or headers
// bring it: the checks that floats, doubles and bytes are what the pieces hold, and the copy
// into this machine's byte order (the elements reversed on a big-endian machine).
void putBytePieceSupport(SourceSink& sink);

// The calls of the support code, for generated code.
inline constexpr std::string_view kCopyPiecesCall = "tessarin_pieces_1::copy_pieces(";
inline constexpr std::string_view kNativePieceCall = "tessarin_pieces_1::native_piece(";

// The arrays of a wrapped fixed-function unit written as bytes: each array's pieces and the
// static storage its values are copied into, and the function's one copy on its first call.
class LegacyByteArrays {
public:
    // header is the text encoding's array header ("double Varray[] = {\n"), whose type and
    // name the storage takes; the pieces are named after it with "_pieces".
    void put(SourceSink& sink, std::string_view header, const ByteArray& bytes,
             std::size_t elementSize);
    // At the start of the drawing function: copies every array put, once, however many threads
    // call it first.
    void putFirstCallCopy(SourceSink& sink) const;

private:
    std::vector<std::string> names_;
    std::vector<std::size_t> elementSizes_;
};

} // namespace tessarin
