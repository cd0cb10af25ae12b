// The picture's colours and rectangles.
#include "platform/window/window_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowPicture, StandardColoursInEightBits) {
    const std::vector<Rgb8> expected = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Rgb8FromRgb6(StandardPalette()[i]), expected[i]) << i;
    }
    EXPECT_EQ(Part8FromPart6(31), 125);  // 125.5 would round either way; 31 * 255 / 63 = 125.48
    EXPECT_EQ(Part8FromPart6(1), 4);
}

// What the window sends is the union of the changes since it last sent: it must hold them all.
TEST(WindowPicture, UnionHoldsBothRectangles) {
    struct Case {
        const char* name;
        PixelRect a;
        PixelRect b;
        PixelRect expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty and a cell",     {},                {18, 16, 9, 16},   {18, 16, 9, 16}},
        {"a cell and empty",     {18, 16, 9, 16},   {},                {18, 16, 9, 16}},
        {"a zero-width one",     {18, 16, 9, 16},   {0, 0, 0, 400},    {18, 16, 9, 16}},
        {"side by side",         {0, 0, 9, 16},     {9, 0, 9, 16},     {0, 0, 18, 16}},
        {"opposite corners",     {0, 0, 9, 16},     {711, 384, 9, 16}, {0, 0, 720, 400}},
        {"one inside the other", {0, 0, 720, 400},  {18, 16, 9, 16},   {0, 0, 720, 400}},
        {"overlapping",          {10, 10, 20, 20},  {20, 5, 20, 10},   {10, 5, 30, 25}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(Union(c.a, c.b), c.expected) << c.name;
}

}  // namespace
