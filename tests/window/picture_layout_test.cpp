// Where the picture goes in outputs of many sizes, and the first window's size.
#include "platform/window/picture_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks where the picture lands in an output of a given size and how large the first window
// opens. Each table row pairs a screen mode and output size with a whole layout, so target
// rectangle and prescale factors are compared together.
struct LayoutCase {
    ScreenMode mode;
    int width;
    int height;
    PictureLayout expected;
};

// Text of 720 x 400 is shown as 720 x 540. In 2560 x 1440 twice that fits, 1440 x 1080, leaving
// (2560 - 1440) / 2 = 560 at the left. The prescale rounds up: 1080 / 400 = 2.7 gives 3.
TEST(PictureLayout, WholeFactorsAt4To3CentredInTheOutput) {
    constexpr ScreenMode T = ScreenMode::Text;
    constexpr ScreenMode G = ScreenMode::Graphics;
    // clang-format off
    const std::vector<LayoutCase> cases = {
        // mode  output          target                   prescale x, y
        {T,  720,  540, {{  0,   0,  720,  540}, 1, 2}},
        {T,  800,  600, {{ 40,  30,  720,  540}, 1, 2}},
        {T, 1439, 1079, {{359, 269,  720,  540}, 1, 2}},
        {T, 1440, 1080, {{  0,   0, 1440, 1080}, 2, 3}},
        {T, 1920, 1080, {{240,   0, 1440, 1080}, 2, 3}},
        {T, 2560, 1440, {{560, 180, 1440, 1080}, 2, 3}},
        {T, 3840, 2160, {{480,   0, 2880, 2160}, 4, 6}},
        {T, 2160, 1620, {{  0,   0, 2160, 1620}, 3, 5}},
        {T,  640,  480, {{  0,   0,  640,  480}, 1, 2}},
        {T,  400,  600, {{  0, 150,  400,  300}, 1, 1}},
        {T,  600,  300, {{100,   0,  400,  300}, 1, 1}},
        {T,    0,    0, {{  0,   0,    0,    0}, 1, 1}},
        {G,  640,  480, {{  0,   0,  640,  480}, 1, 1}},
        {G,  720,  540, {{ 40,  30,  640,  480}, 1, 1}},
        {G, 1920, 1080, {{320,  60, 1280,  960}, 2, 2}},
        {G, 1280, 1024, {{  0,  32, 1280,  960}, 2, 2}},
        {G, 3840, 2160, {{640, 120, 2560, 1920}, 4, 4}},
        {G,  500,  500, {{  0,  62,  500,  375}, 1, 1}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(LayoutPicture(c.mode, c.width, c.height), c.expected)
            << (c.mode == T ? "text " : "graphics ") << c.width << " x " << c.height;
    }
}

TEST(PictureLayout, FirstWindowIsAWholeMultipleOfTheTextScreen) {
    EXPECT_EQ(InitialWindowSize(1024, 768), (WindowSize{720, 540}));
    // Twice the text screen needs 1080 lines, so 1050 falls back to once.
    EXPECT_EQ(InitialWindowSize(1920, 1050), (WindowSize{720, 540}));
    EXPECT_EQ(InitialWindowSize(1920, 1080), (WindowSize{1440, 1080}));
    EXPECT_EQ(InitialWindowSize(3840, 2100), (WindowSize{2160, 1620}));
    // Once the text screen is the least size, even when the given area is smaller.
    EXPECT_EQ(InitialWindowSize(600, 400), (WindowSize{720, 540}));
}

}  // namespace
