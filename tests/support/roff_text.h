// A manual page's roff source as plain text, for tests that read the manual.
#pragma once

#include <cstddef>
#include <string>

namespace tessarin::test {

// roff's escaped dashes made plain dashes, and its font changes (\fB, \fI, \fR) left out.
inline std::string plainRoff(const std::string& roff) {
    std::string text;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] == '\\' && i + 1 < roff.size() && roff[i + 1] == '-') {
            text += '-';
            ++i;
        } else if (roff[i] == '\\' && i + 2 < roff.size() && roff[i + 1] == 'f') {
            i += 2;
        } else {
            text += roff[i];
        }
    }
    return text;
}

} // namespace tessarin::test
