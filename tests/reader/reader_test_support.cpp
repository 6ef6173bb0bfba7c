// Helpers for the reader tests: reading texts and files, describing meshes, UTF-16 encoding.
#include "tests/reader/reader_test_support.h"

#include "reader/token_reader.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <unistd.h>

namespace tessarin::test {

namespace {

// Without a precision, std::to_chars picks the shortest digits that read back to the same float,
// so two different finite values never print alike. It writes no terminating NUL, which is why the
// string is built from the range ending at result.ptr.
std::string number(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of "literal" + string.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

std::string vec(const Vec3f& v) {
    return joined({"(", number(v.x), " ", number(v.y), " ", number(v.z), ")"});
}

std::string ints(std::initializer_list<std::int32_t> values) {
    std::string text;
    for (const std::int32_t value : values) {
        // The empty text marks the first value, so it gets the parenthesis and later ones a space:
        // 4, 5, 6 gives "(4 5 6)".
        text += text.empty() ? "(" : " ";
        text += std::to_string(value);
    }
    return text + ")";
}

// Keeps an absent array, "-", distinct from one that is present but empty, "[]". Nothing is put
// between entries, so describeEntry has to return text that delimits itself, as the parentheses
// and braces of the callers do.
template <typename T, typename Describe>
std::string list(const std::optional<std::vector<T>>& array, Describe describeEntry) {
    if (!array) {
        return "-";
    }
    std::string text = "[";
    for (const T& entry : *array) {
        text += describeEntry(entry);
    }
    text += "]";
    return text;
}

// Takes a unit of at most 16 bits; higher bits would be lost in the cast to char. 0x20AC goes out
// as 20 AC in big-endian order and as AC 20 in little-endian order.
void putUnit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

void putCodePoint(std::string& out, std::uint32_t codePoint, bool bigEndian) {
    if (codePoint >= 0x10000) {
        // Beyond 0xFFFF a character takes two units, ten bits of the offset in each. For 0x1F600
        // the offset is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. The
        // high surrogate comes first in both byte orders; only the bytes within a unit swap.
        const std::uint32_t offset = codePoint - 0x10000;
        putUnit(out, 0xD800 + (offset >> 10), bigEndian);
        putUnit(out, 0xDC00 + (offset & 0x3FF), bigEndian);
    } else {
        putUnit(out, codePoint, bigEndian);
    }
}

std::string withMark(bool bigEndian) {
    return bigEndian ? "\xFE\xFF" : "\xFF\xFE";
}

} // namespace

std::string allText(TextSource& source) {
    std::string text;
    // An empty block means the end of the input, so it is the only stop condition.
    for (std::string_view block = source.nextBlock(); !block.empty(); block = source.nextBlock()) {
        text += block;
    }
    return text;
}

std::string textOf(std::string_view bytes, std::size_t chunkSize) {
    TextSource source(bytes, chunkSize);
    return allText(source);
}

std::vector<std::string> tokensOf(std::string_view bytes, std::size_t chunkSize) {
    TextSource source(bytes, chunkSize);
    TokenReader reader(source);
    std::vector<std::string> tokens;
    while (const auto token = reader.nextToken()) {
        // Each token is copied into a string of its own, as the reader and the source are gone
        // once this function returns.
        tokens.emplace_back(*token);
    }
    return tokens;
}

Mesh readText(std::string_view bytes, std::size_t chunkSize, ReadReport* report) {
    TextSource source(bytes, chunkSize);
    Mesh mesh;
    // Stands in when the caller wants no report, since readMesh is always handed one.
    ReadReport local{};
    readMesh(source, mesh, report != nullptr ? *report : local);
    return mesh;
}

Mesh readPath(const std::filesystem::path& path, ReadReport* report) {
    Mesh mesh;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        // Records a failure without ending the test: the caller goes on with a default-constructed
        // mesh.
        ADD_FAILURE() << "cannot open " << path;
        return mesh;
    }
    // The descriptor stays owned by this function, which closes it only after readMesh has
    // finished with the source.
    TextSource source(fd);
    ReadReport local{};
    readMesh(source, mesh, report != nullptr ? *report : local);
    ::close(fd);
    return mesh;
}

std::string describe(const Mesh& mesh) {
    const std::string faces = list(mesh.faces, [](const MeshFace& f) {
        return joined({"(", std::to_string(f.a), " ", std::to_string(f.b), " ", std::to_string(f.c),
                       " s", std::to_string(f.smoothing), ")"});
    });
    const std::string corners = list(mesh.cornerNormals, [](const CornerNormals& c) {
        return joined({"{", vec(c.a), vec(c.b), vec(c.c), "}"});
    });
    // A face's groups by number, "(1,3)", and "()" for none.
    const std::string groups = list(mesh.smoothingGroups, [](SmoothingGroups mask) {
        std::string text = "(";
        for (int group = 1; group <= 32; ++group) {
            if ((mask >> (group - 1) & 1U) != 0) {
                // A size above 1 means a number already follows the opening parenthesis, so a
                // comma is due.
                text += text.size() > 1 ? "," : "";
                text += std::to_string(group);
            }
        }
        return text + ")";
    });
    const std::string texFaces = list(mesh.texFaces, [](const TexFace& f) {
        return ints({f.a, f.b, f.c});
    });
    // The order and labels are fixed, so equal meshes give equal strings and a failed comparison
    // shows which part differs. An absent vertex array reads " v-".
    return joined({"V",   std::to_string(mesh.numVertices),
                   " F",  std::to_string(mesh.numFaces),
                   " TV", std::to_string(mesh.numTexVertices),
                   " TF", std::to_string(mesh.numTexFaces),
                   " v",  list(mesh.vertices, vec),
                   " f",  faces,
                   " sg", groups,
                   " fn", list(mesh.faceNormals, vec),
                   " cn", corners,
                   " tv", list(mesh.texVertices, vec),
                   " tf", texFaces});
}

// Expects well-formed UTF-8: the lead byte alone decides the length, and the bytes after it are
// neither checked nor tested against the end of the text.
std::string toUtf16(std::string_view utf8, bool bigEndian) {
    std::string out = withMark(bigEndian);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t codePoint = length == 1   ? lead
                                  : length == 2 ? lead & 0x1FU
                                  : length == 3 ? lead & 0x0FU
                                                : lead & 0x07U;
        for (std::size_t k = 1; k < length; ++k) {
            // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82, then
            // 0x20AC.
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
        }
        putCodePoint(out, codePoint, bigEndian);
        i += length;
    }
    return out;
}

std::string latin1ToUtf16(std::string_view bytes, bool bigEndian) {
    std::string out = withMark(bigEndian);
    for (const char byte : bytes) {
        // Latin-1 values equal their code points, so one byte makes one unit. The cast to unsigned
        // char prevents sign extension where char is signed: byte FF must become unit 0x00FF, not
        // 0xFFFF.
        putUnit(out, static_cast<unsigned char>(byte), bigEndian);
    }
    return out;
}

std::vector<std::string> plainWords(std::string_view text) {
    std::vector<std::string> words;
    bool inWord = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            inWord = false;
            continue;
        }
        // Runs before the NUL test below, so a NUL can start a word though it adds nothing to it:
        // a run of NULs alone yields one empty word, and "a", NUL, "b" yields "ab".
        if (!inWord) {
            words.emplace_back();
            inWord = true;
        }
        if (c != '\0') {
            words.back() += c;
        }
    }
    return words;
}

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARIN_EXAMPLES)) {
        if (entry.path().extension() == ".ase") {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no specified order; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path examplePath(std::string_view name) {
    return std::filesystem::path(TESSARIN_EXAMPLES) / name;
}

std::string exampleText(std::string_view name) {
    return readFile(examplePath(name));
}

std::size_t arrayBytes(const Mesh& mesh) {
    auto bytes = [](const auto& array) {
        // Counts the elements in use, not the capacity, and 0 for an absent array. The operand of
        // sizeof is not evaluated, so front() is fine on an empty array.
        return array ? array->size() * sizeof(array->front()) : 0;
    };
    return bytes(mesh.vertices) + bytes(mesh.faces) + bytes(mesh.faceNormals) +
           bytes(mesh.cornerNormals) + bytes(mesh.texVertices) + bytes(mesh.texFaces);
}

} // namespace tessarin::test
