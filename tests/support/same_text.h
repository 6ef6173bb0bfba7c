// Comparing long generated texts without printing them: a failure names their sizes and where
// they first differ.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tessarin::test {

::testing::AssertionResult sameText(const std::string& actual, const std::string& expected);

} // namespace tessarin::test
