/*
 * Checks upper-casing and one-byte texts on raw bytes, including zero bytes and codes above 127.
 */
#include "console/byte_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/errors.h"

namespace {

TEST(UpperCase, OnlyTheLettersAToZChange) {
    // The neighbours of both letter ranges, such as ` before a and [ after Z, must stay as they
    // are.
    const struct {
        std::string text;
        std::string upper;
    } cases[] = {
        {"j", "J"},
        {"n", "N"},
        {"J", "J"},
        {"", ""},
        {"\x84", "\x84"},  // ä in code page 437
        {"\x81\x94\xE1", "\x81\x94\xE1"},
        {"az`{@[AZ", "AZ`{@[AZ"},
        {std::string("\0H", 2), std::string("\0H", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpperCase(c.text), c.upper);
}

TEST(Chr, GivesTheOneByteText) {
    // Code 0 gives a text of length 1, not an empty one.
    EXPECT_EQ(Chr(0), std::string(1, '\0'));
    EXPECT_EQ(Chr(27), "\x1b");
    EXPECT_EQ(Chr(65), "A");
    EXPECT_EQ(Chr(255), "\xFF");
}

TEST(Chr, CodesOutside0To255AreProgrammingErrors) {
    EXPECT_THROW(Chr(-1), ProgramError);
    EXPECT_THROW(Chr(256), ProgramError);
}

}  // namespace
