/*
 * Finds the first differing byte of two unequal strings and quotes up to 40 bytes of each from
 * there.
 */
#include "tests/support/same_text.h"

namespace tessarin::test {

::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // When one text is a prefix of the other, at ends at the shorter size, where substr gives an
    // empty string.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << ": '" << actual.substr(at, 40) << "' against '" << expected.substr(at, 40)
           << "'";
}

} // namespace tessarin::test
