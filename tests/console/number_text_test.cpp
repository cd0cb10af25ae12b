/*
 * Checks the text NumberText makes of a float: a blank or a minus sign, then at most seven
 * significant digits, with no zero before a leading point. Values that need more than seven digits
 * before the point, or more than seven places after it, are expected in E notation. A table fixes
 * the edges of these rules, a second test compares whole numbers with std::to_string, and a third
 * expects ProgramError for values that have no digits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/errors.h"
#include "console/number_text.h"

namespace {

// The first character of text is the sign's place: a blank for zero and above, also for -0.0f, and
// a minus below zero.
struct NumberCase {
    float value;
    const char* text;
};

// clang-format off
const NumberCase kNumberCases[] = {
    {0.0f,                   " 0"},
    {-0.0f,                  " 0"},
    {1.0f,                   " 1"},
    {10.0f,                  " 10"},
    {-3.0f,                  "-3"},
    {0.5f,                   " .5"},
    {-0.5f,                  "-.5"},
    {2.25f,                  " 2.25"},
    {12.5f,                  " 12.5"},
    {1e6f,                   " 1000000"},
    {9999999.0f,             " 9999999"},
    {1e7f,                   " 1E+07"},
    {12345678.0f,            " 1.234568E+07"},   // the eighth digit 8 rounds up
    {-12345678.0f,           "-1.234568E+07"},
    {16777217.0f,            " 1.677722E+07"},   // stored as 16777216
    {99999992.0f,            " 9.999999E+07"},
    {1e38f,                  " 1E+38"},          // 9.9999996...E+37 carries into a new digit
    {3.4e38f,                " 3.4E+38"},
    {0.1f,                   " .1"},             // stored as 0.100000001...
    {0.3f,                   " .3"},
    {1.0f / 3.0f,            " .3333333"},
    {2.0f / 3.0f,            " .6666667"},
    {123456.7f,              " 123456.7"},
    {1234.5625f,             " 1234.563"},       // an exact 5 in the eighth place rounds up
    {-1234.5625f,            "-1234.563"},
    {0.1234567f,             " .1234567"},
    {1e-7f,                  " .0000001"},       // seven places after the point, zeros counted
    {1.5e-7f,                " 1.5E-07"},        // eight places
    {0.01234567f,            " 1.234567E-02"},
    {1e-8f,                  " 1E-08"},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
};
// clang-format on

TEST(NumberText, Table) {
    for (const NumberCase& c : kNumberCases) {
        EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberText, EveryWholeNumberOfUpToSevenDigitsIsWrittenOut) {
    for (const int n : {0, 7, 42, 100, 999, 65535, 1000001, 5555555, 9999999}) {
        // The cast loses nothing, since a float holds whole numbers exactly up to 16777216. The
        // expected text is the sign's blank and the plain digits, so 9999999 must not yet turn to
        // E notation.
        EXPECT_EQ(NumberText(static_cast<float>(n)), std::string(" ").append(std::to_string(n)));
    }
}

TEST(NumberText, InfinityAndNaNAreProgrammingErrors) {
    EXPECT_THROW(NumberText(std::numeric_limits<float>::infinity()), ProgramError);
    EXPECT_THROW(NumberText(std::nanf("")), ProgramError);
}

}  // namespace
