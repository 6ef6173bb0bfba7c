// Numbers read back out of generated arrays.
#include "tests/gpu/unit_arrays.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace tessarin::test {
namespace {

// The numbers of the braces that follow key, up to the closing brace.
template <typename T> std::vector<T> numbersAfter(std::string_view code, std::string_view key) {
    // An absent key and a list with something unreadable in it both give an empty vector, so
    // callers cannot tell them apart.
    std::vector<T> values;
    const std::size_t at = code.find(key);
    if (at == std::string_view::npos) {
        return values;
    }
    // The search starts at the key itself, so it serves both kinds of key: for "Varray[] = {" it
    // finds the key's own brace, for "group_first[" the one past the size.
    const char* p = code.data() + code.find('{', at) + 1;
    const char* const end = code.data() + code.find('}', at);
    while (p < end) {
        // The f is skipped with the separators: of "0.5f, 2" from_chars reads 0.5 and stops at the
        // f, the loop steps over "f, " and then reads 2.
        if (std::strchr("\t\n\r ,f", *p) != nullptr) {
            ++p;
            continue;
        }
        T value{};
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc{}) {
            values.clear();
            return values;
        }
        values.push_back(value);
        p = next;
    }
    return values;
}

// from_chars skips no spaces, so a key must end right where the digits begin, as "stride = " does.
// A missing key or missing digits give 0.
std::size_t sizeAfter(std::string_view code, std::string_view key) {
    const std::size_t at = code.find(key);
    std::size_t value = 0;
    if (at != std::string_view::npos) {
        const char* p = code.data() + at + key.size();
        std::from_chars(p, code.data() + code.size(), value);
    }
    return value;
}

// Pairs the two lists by position: firsts 0, 36 and corners 36, 12 give the ranges {0, 36} and
// {36, 12}. With no pair at all, one range covers every index.
std::vector<IndexRange> groupsOf(std::string_view code, std::size_t indexCount) {
    const std::vector<std::size_t> first = numbersAfter<std::size_t>(code, "group_first[");
    const std::vector<std::size_t> corners = numbersAfter<std::size_t>(code, "group_corners[");
    std::vector<IndexRange> groups;
    for (std::size_t g = 0; g < first.size() && g < corners.size(); ++g) {
        groups.push_back({first[g], corners[g]});
    }
    if (groups.empty()) {
        groups.push_back({0, indexCount});
    }
    return groups;
}

} // namespace

// Each object's part runs from one "vertex_count = " to the next. For the last one next is npos,
// and substr cuts the overlong length at the end of the code.
std::vector<UnitObject> dataUnitObjects(const std::string& code) {
    std::vector<UnitObject> objects;
    constexpr std::string_view kStart = "vertex_count = ";
    for (std::size_t at = code.find(kStart); at != std::string::npos;) {
        const std::size_t next = code.find(kStart, at + 1);
        const std::string_view part = std::string_view(code).substr(at, next - at);
        UnitObject object;
        // The namespace opens before the count, so it is looked for backwards; 10 is the length of
        // "namespace ", and the name ends at the next space.
        const std::size_t scope = code.rfind("namespace ", at) + 10;
        object.scope = code.substr(scope, code.find(' ', scope) - scope);
        object.vertexCount = sizeAfter(part, kStart);
        object.floatsPerVertex = sizeAfter(part, "floats_per_vertex = ");
        object.stride = sizeAfter(part, "stride = ");
        object.hasNormals = part.find("has_normals = true") != std::string_view::npos;
        object.hasTexCoords = part.find("has_texcoords = true") != std::string_view::npos;
        object.hasColors = part.find("has_colors = true") != std::string_view::npos;
        // A unit without floats_per_vertex, or with 0, is taken as packed and its vertices are
        // read as bytes.
        if (object.floatsPerVertex > 0) {
            object.floats = numbersAfter<float>(part, "float vertices[] = {");
        } else {
            object.bytes = numbersAfter<std::uint32_t>(part, "unsigned char vertices[] = {");
        }
        object.indices = numbersAfter<std::uint32_t>(part, "index_type indices[] = {");
        object.groups = groupsOf(part, object.indices.size());
        objects.push_back(std::move(object));
        at = next;
    }
    return objects;
}

// The scope, the stride and the has flags keep their defaults here, so floatsPerVertex is what
// shows a vertex's make-up: 3, 5, 6 or 8.
UnitObject fragmentObject(const std::string& code) {
    UnitObject object;
    const std::vector<float> positions = numbersAfter<float>(code, "Varray[] = {");
    const std::vector<float> normals = numbersAfter<float>(code, "VNarray[] = {");
    const std::vector<float> texCoords = numbersAfter<float>(code, "TCarray[] = {");
    object.indices = numbersAfter<std::uint32_t>(code, "Farray[] = {");
    object.vertexCount = positions.size() / 3;
    const std::size_t normalFloats = normals.empty() ? 0 : 3;
    const std::size_t texFloats = texCoords.empty() ? 0 : 2;
    object.floatsPerVertex = 3 + normalFloats + texFloats;
    // at() throws on a normal or texture array shorter than the positions call for, instead of
    // reading past its end.
    const auto append = [&](const std::vector<float>& from, std::size_t at, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            object.floats.push_back(from.at(at + i));
        }
    };
    for (std::size_t v = 0; v < object.vertexCount; ++v) {
        append(positions, 3 * v, 3);
        append(normals, normalFloats * v, normalFloats);
        append(texCoords, texFloats * v, texFloats);
    }
    object.groups.push_back({0, object.indices.size()});
    return object;
}

} // namespace tessarin::test
