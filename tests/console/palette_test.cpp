// The palette's 6-bit colours in 8 bits, as the window, the page and a terminal of 24-bit colour
// take them.
#include <gtest/gtest.h>

#include <cmath>

#include "console/screen.h"

namespace {

TEST(Palette, SixBitPartsInEightBits) {
    struct Case {
        int six_bit;
        int eight_bit;
    };
    // clang-format off
    const Case kCases[] = {
        { 0,   0}, { 1,   4}, { 2,   8}, {10,  40}, {21,  85}, {31, 125},  // 125.48
        {32, 130}, {42, 170}, {50, 202}, {62, 251}, {63, 255},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(Part8FromPart6(static_cast<std::uint8_t>(c.six_bit)), c.eight_bit) << c.six_bit;
    // Every part is v * 255 / 63 to the nearest; no part lies halfway between two.
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(Part8FromPart6(static_cast<std::uint8_t>(v)), std::lround(v * 255.0 / 63.0)) << v;
    }
}

TEST(Palette, ColoursInEightBitsPerPart) {
    struct Case {
        Rgb6 colour;
        Rgb8 packed;
    };
    // clang-format off
    const Case kCases[] = {
        {{ 0,  0,  0}, 0x000000}, {{63, 63, 63}, 0xFFFFFF}, {{63,  0,  0}, 0xFF0000},
        {{ 0, 63,  0}, 0x00FF00}, {{ 0,  0, 63}, 0x0000FF}, {{42, 21,  0}, 0xAA5500},
        {{ 1, 31, 62}, 0x047DFB},
    };
    // clang-format on
    for (const Case& c : kCases) {
        EXPECT_EQ(Rgb8FromRgb6(c.colour), c.packed)
            << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    }
}

}  // namespace
