/*
 * Checks the key values AltKeyOf gives: known scan codes from a table, then a sweep over the byte
 * range.
 */
#include <gtest/gtest.h>

#include "console/alt_keys.h"

namespace {

TEST(AltKeyOf, GivesThePcScanCodeOfLettersAndDigits) {
    struct Case {
        unsigned char character;
        unsigned char scan_code;
    };
    // J and j share code 36, and 0 follows 9 at 129 instead of preceding 1.
    constexpr Case kCases[] = {
        {'q', 16}, {'w', 17}, {'p', 25}, {'a', 30},  {'j', 36},  {'l', 38},  {'z', 44},  {'n', 49},
        {'m', 50}, {'J', 36}, {'N', 49}, {'1', 120}, {'2', 121}, {'9', 128}, {'0', 129},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(AltKeyOf(c.character), ExtendedKey(c.scan_code)) << c.character;
}

TEST(AltKeyOf, EveryOtherCharacterGivesNoKey) {
    // An int counter can reach 256; an unsigned char would wrap to 0 and never end the loop.
    for (int character = 0; character < 256; ++character) {
        const bool letter_or_digit = (character >= 'a' && character <= 'z') ||
                                     (character >= 'A' && character <= 'Z') ||
                                     (character >= '0' && character <= '9');
        EXPECT_EQ(AltKeyOf(static_cast<unsigned char>(character)).empty(), !letter_or_digit)
            << character;
    }
}

}  // namespace
