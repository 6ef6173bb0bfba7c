// The binary starts and ends with status 0 without a terminal.
#include "tests/support/process.h"

#include <gtest/gtest.h>

namespace tessarin::test {

TEST(Smoke, EndsWithStatusZeroOnEmptyInput) {
    const ProcessResult result = runProgram(TESSARIN_BINARY, {}, "");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
}

} // namespace tessarin::test
