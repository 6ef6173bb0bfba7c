// Reads the string literals of generated code back into bytes.
#include "tests/encoding/literal_reader.h"

namespace tessarin::test {

std::optional<std::string> decodeLiteral(std::string_view contents) {
    // A "??" would be read as the start of a trigraph in C++11.
    if (contents.find("??") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char c = contents[i];
        if (c < 0x20 || c > 0x7E || c == '"') {
            return std::nullopt;
        }
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i == contents.size()) {
            return std::nullopt;
        }
        const char escaped = contents[i];
        if (escaped == '"' || escaped == '\\' || escaped == '?') {
            bytes += escaped;
            continue;
        }
        if (escaped < '0' || escaped > '7') {
            return std::nullopt;
        }
        // An octal escape takes up to three digits: all that follow, as a compiler reads it.
        int value = 0;
        std::size_t digits = 0;
        while (digits < 3 && i < contents.size() && contents[i] >= '0' && contents[i] <= '7') {
            value = value * 8 + (contents[i] - '0');
            ++i;
            ++digits;
        }
        --i;
        if (value > 0xFF) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

} // namespace tessarin::test
