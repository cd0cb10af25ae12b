// The grammar of a typed number and its rounding to single precision.
#include "console/number_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

namespace {

// One typed line and the float it must give. The friend PrintTo is found by GoogleTest through the
// argument's type, so a failing case is shown as its quoted text; the quotes keep blank entries
// visible.
struct AcceptedCase {
    std::string line;
    float value;
    friend void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }
};

// Holds no state of its own; it only gives TEST_P the type of its parameter, and a new case needs
// just a row in the table.
class AcceptedNumbers : public testing::TestWithParam<AcceptedCase> {};

// The status is asserted first, so a refused line ends the test before its value is looked at.
TEST_P(AcceptedNumbers, GiveTheNearestFloat) {
    const ParsedNumber parsed = ParseNumberEntry(GetParam().line);
    ASSERT_EQ(parsed.status, ParseStatus::Accepted) << '"' << GetParam().line << '"';
    // Exact equality, with no tolerance: a result one float away from the nearest one fails.
    EXPECT_EQ(parsed.value, GetParam().value) << '"' << GetParam().line << '"';
    // Negative zero compares equal to 0.0f, so the check above cannot see it and the sign bit has
    // to be read. The rows "-0" and "-1e-50" depend on this line.
    EXPECT_FALSE(std::signbit(parsed.value) && parsed.value == 0) << "no negative zero";
}

// Above 2^24 = 16777216 floats lie 2 apart. 16777217 is halfway between 16777216 and 16777218, and
// 16777219 halfway between 16777218 and 16777220; the neighbour with the even significand wins, so
// one goes down and the other up. The long row of 39 digits is one less than the midpoint between
// FLT_MAX and 2^128, so it still rounds down to FLT_MAX. At the small end FLT_TRUE_MIN is about
// 1.4013e-45 and half of it about 7.006e-46: 7.1e-46 rounds up to it, 7e-46 down to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedNumbers,
    testing::Values(AcceptedCase{"", 0.0f},                      //
                    AcceptedCase{"     ", 0.0f},                 //
                    AcceptedCase{"0", 0.0f},                     //
                    AcceptedCase{"-0", 0.0f},                    //
                    AcceptedCase{"12", 12.0f},                   //
                    AcceptedCase{" 12 ", 12.0f},                 //
                    AcceptedCase{"   7", 7.0f},                  //
                    AcceptedCase{"1.5", 1.5f},                   //
                    AcceptedCase{"-3", -3.0f},                   //
                    AcceptedCase{"+4", 4.0f},                    //
                    AcceptedCase{".5", 0.5f},                    //
                    AcceptedCase{"5.", 5.0f},                    //
                    AcceptedCase{"-.25", -0.25f},                //
                    AcceptedCase{"1e3", 1000.0f},                //
                    AcceptedCase{"1E3", 1000.0f},                //
                    AcceptedCase{"2.5e+2", 250.0f},              //
                    AcceptedCase{"25e-1", 2.5f},                 //
                    AcceptedCase{"0.1", 0.1f},                   //
                    AcceptedCase{"007", 7.0f},                   //
                    AcceptedCase{"0e999999999999999999", 0.0f},  //
                    AcceptedCase{"16777217", 16777216.0f},       // a tie rounds to even
                    AcceptedCase{"16777219", 16777220.0f},       //
                    AcceptedCase{"3.4028235e38", FLT_MAX},       // the largest magnitude
                    AcceptedCase{"-3.4028235e38", -FLT_MAX},     //
                    AcceptedCase{"340282356779733661637539395458142568447", FLT_MAX},
                    AcceptedCase{"1.401298464e-45", FLT_TRUE_MIN},  // the smallest magnitude
                    AcceptedCase{"1e-45", FLT_TRUE_MIN},            //
                    AcceptedCase{"7.1e-46", FLT_TRUE_MIN},          //
                    AcceptedCase{"7e-46", 0.0f},                    // below half of it: 0
                    AcceptedCase{"1e-50", 0.0f},                    //
                    AcceptedCase{"-1e-50", 0.0f},                   //
                    AcceptedCase{"1e-99999999999999999999", 0.0f},  //
                    AcceptedCase{"1.17549435e-38", FLT_MIN}));

// A line that gives no number, with the reason expected: Refused for text outside the grammar,
// Overflow for a well-formed number too large for a float.
struct RefusedCase {
    std::string line;
    ParseStatus status;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }
};

class RefusedNumbers : public testing::TestWithParam<RefusedCase> {};

// Only the status is compared; what the value holds after a refusal is left open.
TEST_P(RefusedNumbers, AreReported) {
    EXPECT_EQ(ParseNumberEntry(GetParam().line).status, GetParam().status)
        << '"' << GetParam().line << '"';
}

// 10^39 written without an exponent, so the digits alone must lead to the overflow: FLT_MAX is
// about 3.4 * 10^38.
const std::string kOneAnd39Zeros = "1" + std::string(39, '0');

// Blanks may stand around a number but not inside it, and a tab is not taken for a blank. Overflow
// is judged on the whole value, not on the exponent alone: 0.0000001e46 is 10^39 and too large,
// while 0e999999999999999999 in the table above is 0. The last row shows that grammar goes before
// range: 1e39x would overflow, but the stray letter makes it Refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedNumbers,
    testing::Values(RefusedCase{"12abc", ParseStatus::Refused},          //
                    RefusedCase{"1,2", ParseStatus::Refused},            //
                    RefusedCase{"1 2", ParseStatus::Refused},            //
                    RefusedCase{"- 3", ParseStatus::Refused},            //
                    RefusedCase{"abc", ParseStatus::Refused},            //
                    RefusedCase{"-", ParseStatus::Refused},              //
                    RefusedCase{"+", ParseStatus::Refused},              //
                    RefusedCase{".", ParseStatus::Refused},              //
                    RefusedCase{"1e", ParseStatus::Refused},             //
                    RefusedCase{"1e+", ParseStatus::Refused},            //
                    RefusedCase{"e3", ParseStatus::Refused},             //
                    RefusedCase{"1.2.3", ParseStatus::Refused},          //
                    RefusedCase{"--1", ParseStatus::Refused},            //
                    RefusedCase{"1e3.5", ParseStatus::Refused},          //
                    RefusedCase{"inf", ParseStatus::Refused},            //
                    RefusedCase{"nan", ParseStatus::Refused},            //
                    RefusedCase{"0x10", ParseStatus::Refused},           //
                    RefusedCase{"1d3", ParseStatus::Refused},            //
                    RefusedCase{"\t1", ParseStatus::Refused},            //
                    RefusedCase{kOneAnd39Zeros, ParseStatus::Overflow},  //
                    RefusedCase{"-" + kOneAnd39Zeros, ParseStatus::Overflow},
                    RefusedCase{"1e39", ParseStatus::Overflow},  //
                    RefusedCase{"3.4028236e38", ParseStatus::Overflow},
                    // Exactly halfway to the next power of two rounds to even: too large.
                    RefusedCase{"340282356779733661637539395458142568448", ParseStatus::Overflow},
                    RefusedCase{"0.0000001e46", ParseStatus::Overflow},
                    RefusedCase{"1e99999999999999999999", ParseStatus::Overflow},
                    RefusedCase{"1e39x", ParseStatus::Refused}));

}  // namespace
