// The dialogue's two answers read from standard input: one word, then one integer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tessarin {

// Reads from a C stream tied to an output stream (flushed before each read, so an unflushed
// prompt is visible while the program waits). Once the input has ended or failed, it is no
// longer usable and later reads take nothing.
class ConsoleInput {
public:
    ConsoleInput(std::FILE* input, std::FILE* tiedOutput)
        : input_(input), tiedOutput_(tiedOutput) {}

    // Skips white space (blank, tab, LF, CR, VT, FF) and takes characters up to the next white
    // space, which is left unread. Empty when the input ends first. No length limit.
    std::string readWord();

    // Skips white space and reads an optional sign and digits: "0x" or "0X" starts hexadecimal,
    // any other leading 0 octal, anything else decimal. Stops before the first character that
    // cannot continue the number and leaves it unread. 0 when no digit was taken (a sign taken
    // is given back) or when the input is no longer usable. Values beyond the 32-bit range
    // saturate at its ends, so no wrap-around can turn a huge number into a small one.
    std::int32_t readInteger();

    bool usable() const { return usable_; }

private:
    int take();
    void giveBack(int character);
    bool skipWhiteSpace();
    std::int64_t readMagnitude(int first, bool& anyDigit);

    std::FILE* input_;
    std::FILE* tiedOutput_;
    std::vector<int> givenBack_;
    bool usable_ = true;
};

} // namespace tessarin
