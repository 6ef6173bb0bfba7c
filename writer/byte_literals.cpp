// Arrays written as the exact bytes of their values in string literals.
#include "writer/byte_literals.h"

#include <algorithm>
#include <bit>

namespace tessarin {
namespace {

// An octal escape reads up to three digits, so a digit byte after a short escape would be
// swallowed: byte 1 followed by '7' must not become \17, which is the single byte 15.
bool isOctalDigit(unsigned char byte) {
    return byte >= '0' && byte <= '7';
}

// Whether a byte stands for itself inside a string literal.
bool plainInLiteral(unsigned char byte) {
    // '?' is kept out so that no two bare ones can form a trigraph, such as the one that stands
    // for a backslash. Bytes from 0x7F up are escaped too, which leaves the output pure ASCII.
    return byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\' && byte != '?';
}

// Drops leading zero digits unless fullWidth: 0 gives \0, 10 gives \12 and 200 gives \310, while
// 10 at full width gives \012.
void appendOctal(std::string& text, unsigned char byte, bool fullWidth) {
    text += '\\';
    if (fullWidth || byte >= 0100) {
        text += static_cast<char>('0' + (byte >> 6));
    }
    // A byte that passed the test above passes this one as well, so a zero in the middle is kept:
    // 65 gives \101.
    if (fullWidth || byte >= 010) {
        text += static_cast<char>('0' + ((byte >> 3) & 7));
    }
    text += static_cast<char>('0' + (byte & 7));
}

// The escape of byte; followedByOctalDigit: the next character of the literal is one.
void appendEscaped(std::string& text, unsigned char byte, bool followedByOctalDigit) {
    if (plainInLiteral(byte)) {
        text += static_cast<char>(byte);
    } else if (byte == '"' || byte == '\\' || byte == '?') {
        text += '\\';
        text += static_cast<char>(byte);
    } else {
        appendOctal(text, byte, followedByOctalDigit);
    }
}

// The longest escape of one byte.
constexpr std::size_t kLongestEscape = 4;

// Appends the string literals of one piece's bytes, a line each, the first without its tab and
// the last without its line end, and returns how many there are. A literal ends before it could
// pass its length: the next one continues the piece.
std::size_t appendPieceLiterals(std::string& text, const unsigned char* bytes, std::size_t size) {
    std::size_t literals = 1;
    std::size_t opening = text.size();
    text += '"';
    for (std::size_t i = 0; i < size; ++i) {
        // Tested before the escape is made, with room for the longest one, so a literal may end up
        // to three characters short of its limit but an escape is never split.
        if (text.size() - opening - 1 + kLongestEscape > kByteLiteralLength) {
            text += "\"\n\t\"";
            // The quote just appended is the new literal's start, from which its length is
            // counted.
            opening = text.size() - 1;
            ++literals;
        }
        // The look-ahead ends with the piece, as the next piece is another array element. Before a
        // break between literals it may ask for full width needlessly, which costs characters but
        // keeps the value.
        appendEscaped(text, bytes[i], i + 1 < size && isOctalDigit(bytes[i + 1]));
    }
    text += '"';
    return literals;
}

// The guard lets the text appear more than once in a translation unit, and the inline functions
// may be defined in several linked units only while their bodies are identical. A changed body
// therefore needs a new number in both the macro and the namespace.
constexpr std::string_view kSupport =
    R"(// The bytes of the arrays below stand in string literals: IEEE 754 floats and doubles and
// unsigned integers, the lowest byte first, in pieces of equal size but the last.
#ifndef TESSARIN_PIECES_1
#define TESSARIN_PIECES_1
#include <climits>
#include <cstddef>
#include <cstring>
#include <limits>
static_assert(CHAR_BIT == 8, "the pieces hold bytes of 8 bits");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "the pieces hold IEEE 754 single-precision floats");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "the pieces hold IEEE 754 double-precision floats");
#if defined(__FLOAT_WORD_ORDER__) && defined(__BYTE_ORDER__)
#if __FLOAT_WORD_ORDER__ != __BYTE_ORDER__
#error "the pieces need floats stored in the byte order of integers"
#endif
#endif
namespace tessarin_pieces_1 {
// Whether this machine stores the lowest byte of a number first, as the pieces do.
inline bool little_endian()
{
	const unsigned int one = 1;
	unsigned char first = 0;
	std::memcpy(&first, &one, 1);
	return first == 1;
}
// Reverses the bytes of each element of elementSize bytes: the pieces' order to a big-endian one.
inline void swap_elements(unsigned char* bytes, std::size_t size, std::size_t elementSize)
{
	for (std::size_t at = 0; at + elementSize <= size; at += elementSize) {
		for (std::size_t i = at, j = at + elementSize - 1; i < j; ++i, --j) {
			const unsigned char kept = bytes[i];
			bytes[i] = bytes[j];
			bytes[j] = kept;
		}
	}
}
// Copies size bytes of the pieces (pieceSize bytes each, the last one shorter) to out, each
// element of elementSize bytes in this machine's byte order.
inline void copy_pieces(void* out, const char* const* pieces, std::size_t pieceSize,
                        std::size_t size, std::size_t elementSize)
{
	unsigned char* const bytes = static_cast<unsigned char*>(out);
	for (std::size_t at = 0; at < size; at += pieceSize) {
		std::memcpy(bytes + at, pieces[at / pieceSize], size - at < pieceSize ? size - at : pieceSize);
	}
	if (!little_endian()) {
		swap_elements(bytes, size, elementSize);
	}
}
// One piece of size bytes in this machine's byte order: the piece itself, or on a big-endian
// machine its elements reversed into scratch (size bytes at least).
inline const void* native_piece(const char* piece, std::size_t size, std::size_t elementSize,
                                unsigned char* scratch)
{
	if (little_endian()) {
		return piece;
	}
	std::memcpy(scratch, piece, size);
	swap_elements(scratch, size, elementSize);
	return scratch;
}
} // namespace tessarin_pieces_1
#endif

)";

} // namespace

// Shifting, unlike copying memory, gives the same order on any host: 0x3F800000 in 4 bytes becomes
// 00 00 80 3F. The size may be 8 at most, the width of bits.
void ByteArray::addLittleEndian(std::uint64_t bits, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes_.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
}

void ByteArray::addFloat(float value) {
    // Negative zero compares equal to zero and is written as positive zero, so its sign bit never
    // reaches the output; a NaN compares unequal and passes through.
    const float written = value == 0.0F ? 0.0F : value;
    addLittleEndian(std::bit_cast<std::uint32_t>(written), sizeof(float));
}

void ByteArray::addDouble(float value) {
    const double written = value == 0.0F ? 0.0 : static_cast<double>(value);
    addLittleEndian(std::bit_cast<std::uint64_t>(written), sizeof(double));
}

// x and y are written whatever the count, so an element has two numbers at least.
void ByteArray::addComponents(const Vec3f& value, int components, bool asFloat) {
    addNumber(value.x, asFloat);
    addNumber(value.y, asFloat);
    if (components > 2) {
        addNumber(value.z, asFloat);
    }
}

// Only the low size bytes are kept, so the caller picks a size that holds the largest value: 70000
// in 2 bytes would read back as 4464.
void ByteArray::addInteger(std::uint64_t value, std::size_t size) {
    addLittleEndian(value, size);
}

// Gives one unbroken run without quotes. The last byte is escaped as if no octal digit followed,
// so the caller must not continue the same literal with one.
std::string escapedBytes(const unsigned char* bytes, std::size_t size) {
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        appendEscaped(text, bytes[i], i + 1 < size && isOctalDigit(bytes[i + 1]));
    }
    return text;
}

void putBytePieces(SourceSink& sink, std::string_view declaration, const ByteArray& array) {
    sink.putText(declaration);
    sink.putText("[] = {\n");
    const std::vector<unsigned char>& bytes = array.bytes();
    // An array declared with [] needs an initializer to get its size from, hence one empty
    // literal.
    if (bytes.empty()) {
        sink.putText("\t\"\"\n};\n");
        return;
    }
    std::string literals; // one piece's, its capacity kept from piece to piece
    for (std::size_t piece = 0; piece < bytes.size(); piece += kBytePieceSize) {
        // Every piece but the last is full, as copy_pieces finds a piece by dividing the offset by
        // the piece size. With pieces of 1000 bytes, 2500 bytes would make 1000, 1000 and 500.
        const std::size_t size = std::min(bytes.size() - piece, kBytePieceSize);
        literals.clear();
        // clang's -Wstring-concatenation takes a joined element of an array of strings for a
        // missing comma (the first element of exactly two literals when only single literals
        // follow it); it looks at bare literals only, so a joined piece stands in parentheses.
        const bool joined = appendPieceLiterals(literals, bytes.data() + piece, size) > 1;
        sink.putText(joined ? "\t(" : "\t");
        sink.putText(literals);
        sink.putText(joined ? ")" : "");
        sink.putText(piece + size == bytes.size() ? "\n" : ",\n");
    }
    sink.putText("};\n");
}

// Belongs at global scope, because the text includes standard headers, and ahead of the code that
// calls its functions.
void putBytePieceSupport(SourceSink& sink) {
    sink.putText(kSupport);
}

// Writes the pieces and then an array without values for them to be copied into. For "double
// Varray[] = {\n", 72 bytes and elements of 8, these are Varray_pieces and "static double
// Varray[9];".
void LegacyByteArrays::put(SourceSink& sink, std::string_view header, const ByteArray& bytes,
                           std::size_t elementSize) {
    // "double Varray[] = {\n": the type, then the name.
    const std::string_view typeAndName = header.substr(0, header.find('['));
    const std::string_view name = typeAndName.substr(typeAndName.rfind(' ') + 1);
    sink.putText("static const char* const ");
    sink.putText(name);
    putBytePieces(sink, "_pieces", bytes);
    sink.putText("static ");
    sink.putText(typeAndName);
    sink.putChar('[');
    sink.putInt64(static_cast<std::int64_t>(bytes.size() / elementSize));
    sink.putText("];\n");
    // The two lists grow together, so one index serves both in putFirstCallCopy.
    names_.emplace_back(name);
    elementSizes_.push_back(elementSize);
}

// Call it after every put, while writing the start of the function that reads the arrays. A local
// static is initialized once, even with concurrent first calls, and the lambda needs no capture
// because the arrays are static.
void LegacyByteArrays::putFirstCallCopy(SourceSink& sink) const {
    if (names_.empty()) {
        return;
    }
    sink.putText("\t// The arrays' values, copied from their pieces on the first call.\n"
                 "\tstatic const bool copied = [] {\n");
    for (std::size_t i = 0; i < names_.size(); ++i) {
        sink.putText("\t\t");
        sink.putText(kCopyPiecesCall);
        sink.putText(names_[i]);
        sink.putText(", ");
        sink.putText(names_[i]);
        sink.putText("_pieces, ");
        sink.putInt64(static_cast<std::int64_t>(kBytePieceSize));
        // sizeof gives the whole size in bytes because the name is that of an array, not a
        // pointer.
        sink.putText(", sizeof ");
        sink.putText(names_[i]);
        sink.putText(", ");
        // The element size matters on big-endian machines, where each element's bytes are reversed
        // after the copy.
        sink.putInt64(static_cast<std::int64_t>(elementSizes_[i]));
        sink.putText(");\n");
    }
    sink.putText("\t\treturn true;\n\t}();\n\t(void)copied;\n");
}

} // namespace tessarin
