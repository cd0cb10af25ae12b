// The graphics screen's own operations on the console: entering and leaving the screen, the
// palette, lines, boxes, read-back, capture and put-back, and the calls that are programming
// errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "graphics_fixture.h"

namespace {

TEST_F(GraphicsScreenTest, StartsBlankWithTheStandardPaletteAndTheGrid) {
    EXPECT_EQ(con.screen().mode(), ScreenMode::Graphics);
    EXPECT_EQ(con.screen().rows(), 30);
    EXPECT_TRUE(LitPixels().empty());
    EXPECT_EQ(con.screen().palette(), StandardPalette());
    EXPECT_EQ(con.screen().cursor().row, 1);
    EXPECT_EQ(con.screen().cursor().column, 1);
    ExpectLastPoint(con, 320, 240);
    EXPECT_EQ(con.ReadPixel(0, 0), 0);
}

TEST_F(GraphicsScreenTest, LineWithoutStartPointStartsAtTheMiddleInTheForeground) {
    // With one point and no colour, DrawLine takes its start from the last point and its attribute
    // from the foreground. Both ends are drawn, so 320 to 324 gives five pixels.
    con.DrawLine(Point{324, 240});  // foreground 15 after entering the screen
    EXPECT_EQ(PixelsOf(15), Rectangle(320, 240, 324, 240));
    ExpectLastPoint(con, 324, 240);
}

TEST_F(GraphicsScreenTest, EnteringAgainResetsEverything) {
    con.DrawLine({0, 0}, {639, 479}, 4);
    con.SetPaletteEntry(15, 0);
    con.SwitchToText();
    con.SwitchToGraphics();
    EXPECT_TRUE(LitPixels().empty());
    EXPECT_EQ(con.screen().palette(), StandardPalette());
    ExpectLastPoint(con, 320, 240);
    // Only a start at (320, 240) in foreground 15 gives exactly these two pixels; a last point
    // kept from the earlier line, (639, 479), would light a long diagonal instead.
    con.DrawLine(Point{320, 241});
    EXPECT_EQ(PixelsOf(15), Rectangle(320, 240, 320, 241));
}

TEST_F(GraphicsScreenTest, LineFromTheExample) {
    con.DrawLine({0, 0}, {10, 3}, 2);
    // Expected row for each x from 0 to 10. These are not the nearest rows to 0.3 * x: x = 1 lies
    // at 0.3 but is in row 1, and x = 8 lies at 2.4 but is in row 3. The runs are 1, 4, 3 and 3
    // pixels long, so a line routine that rounds each point on its own fails here.
    const int y_of_x[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    PixelSet expected;
    for (int x = 0; x <= 10; ++x)
        expected.insert({x, y_of_x[x]});
    EXPECT_EQ(PixelsOf(2), expected);
    EXPECT_EQ(LitPixels(), expected);
    ExpectLastPoint(con, 10, 3);
}

TEST_F(GraphicsScreenTest, LineWithOnlyAnEndPointContinuesFromTheLastEnd) {
    con.DrawLine({30, 479}, {32, 435}, 2);
    ExpectLastPoint(con, 32, 435);
    con.DrawLine(Point{35, 445});
    // The shape is taken from LinePixels, so this checks where the line starts and its attribute,
    // not which pixels a line has; the table in LineFromTheExample pins those.
    EXPECT_EQ(PixelsOf(15), AsSet(LinePixels({32, 435}, {35, 445})));
    ExpectLastPoint(con, 35, 445);
}

TEST_F(GraphicsScreenTest, PointsAreRoundedHalfToEven) {
    // Ties go to the even neighbour: 0.5 becomes 0, while 1.5 and 2.5 both become 2. Rounding
    // halves up would give (1, 1) to (3, 2). The last point holds the rounded values.
    con.DrawLine({0.5f, 0.5f}, {2.5f, 1.5f}, 3);  // (0, 0) to (2, 2)
    EXPECT_EQ(PixelsOf(3), (PixelSet{{0, 0}, {1, 1}, {2, 2}}));
    ExpectLastPoint(con, 2, 2);
    con.FillBox({29.5f, 100.5f}, {40.5f, 110.5f}, 5);  // (30, 100) to (40, 110)
    EXPECT_EQ(PixelsOf(5), Rectangle(30, 100, 40, 110));
}

TEST_F(GraphicsScreenTest, ClippedGrassBlades) {
    // The blade leans two columns over 64 rows, and only its first pixel is in column 639; from y
    // = 478 upwards it is past the edge. Clipping must drop those pixels and not press them
    // against column 639, which would light a stripe there.
    con.DrawLine({639, 479}, {641, 415}, 2);
    EXPECT_EQ(LitPixels(), (PixelSet{{639, 479}}));
    ExpectLastPoint(con, 641, 415);  // the end point as given, not as cut
    // This blade starts at column 640 and lights nothing, yet it still moves the last point, so a
    // one-point line after it would start from off the screen.
    con.DrawLine({640, 479}, {642, 435}, 2);
    EXPECT_EQ(LitPixels(), (PixelSet{{639, 479}}));
    ExpectLastPoint(con, 642, 435);
}

struct BoxCase {
    const char* name;
    Point corner1;
    Point corner2;
    PixelSet pixels;
};

TEST_F(GraphicsScreenTest, FillBoxIsCutToTheScreen) {
    const BoxCase cases[] = {
        {"dot of the big score", {30, 100}, {40, 110}, Rectangle(30, 100, 40, 110)},
        {"corners swapped", {40, 110}, {30, 100}, Rectangle(30, 100, 40, 110)},
        {"past the right edge", {630, 100}, {660, 110}, Rectangle(630, 100, 639, 110)},
        {"past the top left corner", {-5, -5}, {2, 3}, Rectangle(0, 0, 2, 3)},
        {"ground strip", {0, 477}, {639, 479}, Rectangle(0, 477, 639, 479)},
        {"single pixel", {7, 9}, {7, 9}, Rectangle(7, 9, 7, 9)},
        {"wholly off the screen", {640, 0}, {700, 10}, {}},
        {"wholly below the screen", {0, 480}, {10, 500}, {}},
    };
    for (const BoxCase& c : cases) {
        con.FillBox({0, 0}, {639, 479}, 0);
        con.FillBox(c.corner1, c.corner2, 7);
        EXPECT_EQ(LitPixels(), c.pixels) << c.name;
        EXPECT_EQ(PixelsOf(7), c.pixels) << c.name;
        // The last point is the second corner as passed, neither sorted nor cut: (30, 100) for the
        // swapped corners and (660, 110) past the right edge.
        ExpectLastPoint(con, c.corner2.x, c.corner2.y);
    }
}

TEST_F(GraphicsScreenTest, FillBoxOfTheScoreDotCoversElevenByEleven) {
    con.FillBox({30, 100}, {40, 110}, 7);
    EXPECT_EQ(PixelsOf(7).size(), 121u);
    EXPECT_EQ(con.ReadPixel(29, 100), 0);
    EXPECT_EQ(con.ReadPixel(41, 110), 0);
    EXPECT_EQ(con.ReadPixel(30, 111), 0);
}

TEST_F(GraphicsScreenTest, ReadPixel) {
    con.DrawLine({639, 479}, {639, 479}, 9);
    con.DrawLine({3, 4}, {3, 4}, 12);
    // Coordinates are rounded before the bounds check, and -1 means off the screen: 639.4 reads
    // column 639, but 639.5 rounds to 640 and gives -1. Likewise (3.4, 3.5) reads (3, 4) and finds
    // 12, while (3.5, 4) reads (4, 4) and finds 0.
    const struct {
        float x, y;
        int attribute;
    } cases[] = {
        {0, 0, 0},       {3, 4, 12},       {639, 479, 9}, {639.4f, 479.4f, 9}, {639.5f, 0, -1},
        {640, 0, -1},    {640, 479, -1},   {0, 480, -1},  {-1, 0, -1},         {0, -1, -1},
        {2.5f, 4.5f, 0}, {3.4f, 3.5f, 12}, {3.5f, 4, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(con.ReadPixel(c.x, c.y), c.attribute) << c.x << ", " << c.y;
    }
    ExpectLastPoint(con, 3, 4);  // reading does not move the last point
}

TEST_F(GraphicsScreenTest, PaletteEntryTakesRedGreenBlueFromTheLowBytes) {
    // The lowest byte is red, the next green and the third blue: 0x00302010 gives red 0x10, green
    // 0x20 and blue 0x30. Each part goes up to 63; 64 is refused in ProgrammingErrors.
    con.SetPaletteEntry(3, 0x00302010);
    EXPECT_EQ(con.screen().palette()[3], (Rgb6{0x10, 0x20, 0x30}));
    con.SetPaletteEntry(0, 0x003F3F3F);
    EXPECT_EQ(con.screen().palette()[0], (Rgb6{63, 63, 63}));
    Palette expected = StandardPalette();
    expected[3] = Rgb6{0x10, 0x20, 0x30};
    expected[0] = Rgb6{63, 63, 63};
    EXPECT_EQ(con.screen().palette(), expected);
}

TEST_F(GraphicsScreenTest, BlackPaletteEntryKeepsTheAttributeOfItsPixels) {
    con.SetPaletteEntry(15, 0);
    con.FillBox({10, 10}, {12, 12}, 15);
    EXPECT_EQ(con.screen().palette()[15], (Rgb6{0, 0, 0}));
    // ReadPixel returns the stored attribute and not a colour, so pixels that the palette shows as
    // black still read as 15.
    EXPECT_EQ(con.ReadPixel(11, 11), 15);
}

TEST_F(GraphicsScreenTest, CaptureOfTheBlankPatchAndItsPutBack) {
    // 91 * 98 * 4 is 35672 bytes, 116 more than the image needs. The fill of 0xAA shows which
    // bytes the capture wrote, as a blank image has only zeros after its header.
    std::vector<std::uint8_t> patch(91 * 98 * 4, 0xAA);
    con.CaptureImage({0, 0}, {350, 201}, patch);
    ExpectLastPoint(con, 350, 201);
    // Both corners count, so the image is 351 x 202. A row of one plane takes 351 / 8 rounded up,
    // 44 bytes; four planes and 202 rows make 35552, and the header adds 4.
    const std::size_t size = 4 + 202 * 4 * 44;
    EXPECT_EQ(patch[0] | (patch[1] << 8), 351);
    EXPECT_EQ(patch[2] | (patch[3] << 8), 202);
    for (std::size_t i = 4; i < size; ++i)
        ASSERT_EQ(patch[i], 0) << i;
    for (std::size_t i = size; i < patch.size(); ++i)
        ASSERT_EQ(patch[i], 0xAA) << i;

    con.FillBox({0, 0}, {639, 479}, 9);
    // PutImage takes the size from the header and accepts the spare bytes at the end. From 130 the
    // image reaches column 130 + 351 - 1 = 480 and row 130 + 202 - 1 = 331.
    con.PutImage({130, 130}, patch, PutMode::Copy);
    EXPECT_EQ(PixelsOf(0), Rectangle(130, 130, 480, 331));
    EXPECT_EQ(con.ReadPixel(129, 130), 9);
    EXPECT_EQ(con.ReadPixel(481, 130), 9);
    EXPECT_EQ(con.ReadPixel(130, 129), 9);
    EXPECT_EQ(con.ReadPixel(130, 332), 9);
    ExpectLastPoint(con, 130, 130);
}

TEST_F(GraphicsScreenTest, CaptureIsExactlyAsLargeAsItsRectangleNeeds) {
    std::vector<std::uint8_t> exact(4 + 202 * 4 * 44);
    con.CaptureImage({350, 201}, {0, 0}, exact);  // either corner first
    EXPECT_EQ(exact[0] | (exact[1] << 8), 351);
    ExpectLastPoint(con, 0, 0);
    std::vector<std::uint8_t> short_by_one(exact.size() - 1);
    EXPECT_THROW(con.CaptureImage({0, 0}, {350, 201}, short_by_one), ProgramError);
}

// Row 0 holds attributes 1-9 and 15, row 1 a single 15 on the left.
void DrawSmallImage(Console& con, float left, float top) {
    // These attributes set the four bits in different patterns, so swapped planes or a reversed
    // bit order show up in the captured bytes. Ten pixels also spill into a second byte per plane.
    const int row0[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15};
    for (int dx = 0; dx < 10; ++dx) {
        con.DrawLine({left + dx, top}, {left + dx, top}, row0[dx]);
    }
    con.DrawLine({left, top + 1}, {left, top + 1}, 15);
}

TEST_F(GraphicsScreenTest, CaptureFormatByteForByte) {
    DrawSmallImage(con, 100, 50);
    std::vector<std::uint8_t> image(20, 0xEE);
    con.CaptureImage({109, 51}, {100, 50}, image);
    // Plane n holds bit n of each attribute, with the leftmost pixel in the highest bit. In row 0,
    // plane 0 has a 1 for each odd attribute: 1 to 8 give 10101010 = 0xAA, and 9 and 15 give 11
    // followed by six padding bits, 0xC0.
    const std::vector<std::uint8_t> expected = {
        10,   0,    2,    0,     // width, height, little-endian
        0xAA, 0xC0, 0x66, 0x40,  // row 0, planes 0 and 1; the bits past the width are 0
        0x1E, 0x40, 0x01, 0xC0,  // row 0, planes 2 and 3
        0x80, 0x00, 0x80, 0x00,  // row 1, planes 0 and 1
        0x80, 0x00, 0x80, 0x00,  // row 1, planes 2 and 3
    };
    EXPECT_EQ(image, expected);
    ExpectLastPoint(con, 100, 50);
}

TEST_F(GraphicsScreenTest, CapturedImagePutsBackUnchanged) {
    DrawSmallImage(con, 100, 50);
    std::vector<std::uint8_t> image(20);
    con.CaptureImage({100, 50}, {109, 51}, image);
    con.PutImage({629, 478}, image, PutMode::Copy);  // fits exactly into the corner
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 10; ++dx) {
            EXPECT_EQ(con.ReadPixel(629 + dx, 478 + dy), con.ReadPixel(100 + dx, 50 + dy));
        }
    }
}

TEST_F(GraphicsScreenTest, PutModes) {
    // A 2 x 1 image of 5 and 12 over a screen of 3 and 10, between two pixels of 6.
    con.DrawLine({0, 0}, {0, 0}, 5);
    con.DrawLine({1, 0}, {1, 0}, 12);
    std::vector<std::uint8_t> image(4 + 4);
    con.CaptureImage({0, 0}, {1, 0}, image);
    const struct {
        PutMode mode;
        int left, right;
    } cases[] = {
        {PutMode::Or, 5 | 3, 12 | 10},
        {PutMode::And, 5 & 3, 12 & 10},
        {PutMode::InvertedCopy, 15 - 5, 15 - 12},
        {PutMode::Copy, 5, 12},
        {PutMode::Xor, 5 ^ 3, 12 ^ 10},
    };
    for (const auto& c : cases) {
        // All four pixels are redrawn for each mode, because PutImage can combine with what is on
        // the screen and would otherwise start from the previous result.
        con.DrawLine({100, 20}, {103, 20}, 6);
        con.DrawLine({101, 20}, {101, 20}, 3);
        con.DrawLine({102, 20}, {102, 20}, 10);
        con.PutImage({101, 20}, image, c.mode);
        const int mode = static_cast<int>(c.mode);
        EXPECT_EQ(con.ReadPixel(101, 20), c.left) << "mode " << mode;
        EXPECT_EQ(con.ReadPixel(102, 20), c.right) << "mode " << mode;
        EXPECT_EQ(con.ReadPixel(100, 20), 6) << "mode " << mode;
        // The image's single byte per plane has six padding bits after its two pixels. They must
        // not reach the screen: Copy or And would turn this pixel to 0.
        EXPECT_EQ(con.ReadPixel(103, 20), 6) << "mode " << mode;
        EXPECT_EQ(con.ReadPixel(101, 21), 0) << "mode " << mode;
        ExpectLastPoint(con, 101, 20);
    }
}

TEST_F(GraphicsScreenTest, SwitchToTextLeavesABlankTextScreen) {
    con.SetPaletteEntry(15, 0);
    con.FillBox({0, 0}, {639, 479}, 4);
    con.SwitchToText();
    EXPECT_EQ(con.screen().mode(), ScreenMode::Text);
    EXPECT_EQ(con.screen().rows(), 25);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(con.screen().cell(row, column), (Cell{' ', TextAttribute(7, 0)}));
        }
    }
    EXPECT_EQ(con.screen().cursor().row, 1);
    EXPECT_EQ(con.screen().cursor().column, 1);
    EXPECT_EQ(con.screen().palette()[15], (Rgb6{63, 63, 63}));
    EXPECT_EQ(con.screen().palette(), StandardPalette());
}

// Each call is a programming error on a graphics screen.
TEST_F(GraphicsScreenTest, ProgrammingErrors) {
    std::vector<std::uint8_t> image(4 + 4 * 4 * 2);  // an 11 x 4 image, exactly
    con.CaptureImage({0, 0}, {10, 3}, image);
    std::vector<std::uint8_t> header_only = {11, 0, 4, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"entering the graphics screen again", [&] { con.SwitchToGraphics(); }},
        {"line colour 16",
         [&] {
             con.DrawLine({0, 0}, {1, 1}, 16);
         }},
        {"line colour -1",
         [&] {
             con.DrawLine({0, 0}, {1, 1}, -1);
         }},
        {"box colour 16",
         [&] {
             con.FillBox({0, 0}, {1, 1}, 16);
         }},
        {"box colour -1",
         [&] {
             con.FillBox({0, 0}, {1, 1}, -1);
         }},
        {"palette attribute 16", [&] { con.SetPaletteEntry(16, 0); }},
        {"palette attribute -1", [&] { con.SetPaletteEntry(-1, 0); }},
        {"red 64", [&] { con.SetPaletteEntry(1, 0x00000040); }},
        {"green 64", [&] { con.SetPaletteEntry(1, 0x00004000); }},
        {"blue 64", [&] { con.SetPaletteEntry(1, 0x00400000); }},
        {"highest byte not 0", [&] { con.SetPaletteEntry(1, 0x01000000); }},
        {"point not a number",
         [&] {
             con.DrawLine({nan, 0}, {1, 1}, 1);
         }},
        {"read-back not a number", [&] { con.ReadPixel(0, nan); }},
        {"capture buffer too small",
         [&] {
             con.CaptureImage({0, 0}, {10, 3}, std::span(image).first(image.size() - 1));
         }},
        {"capture corner off the screen",
         [&] {
             // The rectangle is 11 x 4, so the buffer fits and only column 640 can be the reason
             // for the error.
             con.CaptureImage({630, 0}, {640, 3}, image);
         }},
        {"image past the right edge",
         [&] {
             // The image would cover columns 630 to 640, one too many. An image is refused where a
             // box would be cut.
             con.PutImage({630, 0}, image, PutMode::Copy);
         }},
        {"image past the bottom edge",
         [&] {
             con.PutImage({0, 477}, image, PutMode::Copy);
         }},
        {"image left of the screen",
         [&] {
             con.PutImage({-1, 0}, image, PutMode::Copy);
         }},
        {"image above the screen",
         [&] {
             con.PutImage({0, -1}, image, PutMode::Copy);
         }},
        {"image shorter than its header says",
         [&] {
             con.PutImage({0, 0}, header_only, PutMode::Copy);
         }},
        {"image without a header",
         [&] {
             con.PutImage({0, 0}, std::span(header_only).first(3), PutMode::Copy);
         }},
        {"put mode 5",
         [&] {
             con.PutImage({0, 0}, image, static_cast<PutMode>(5));
         }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_THROW(call(), ProgramError) << name;
    }
    // The same image fits where it ends on the last column and row.
    con.PutImage({629, 476}, image, PutMode::Copy);
}

TEST(GraphicsOnTextScreen, EveryDrawingOperationIsAProgrammingError) {
    ScriptedPlatform platform;
    Console con{platform};
    // Room for a header and one row of four planes, enough for the 2 x 1 capture below, so the
    // buffer size cannot be what makes CaptureImage throw.
    std::vector<std::uint8_t> image(4 + 4);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"SwitchToText", [&] { con.SwitchToText(); }},
        {"SetPaletteEntry", [&] { con.SetPaletteEntry(15, 0); }},
        {"DrawLine to",
         [&] {
             con.DrawLine(Point{1, 1});
         }},
        {"DrawLine from to",
         [&] {
             con.DrawLine({0, 0}, {1, 1});
         }},
        {"DrawLine in a colour",
         [&] {
             con.DrawLine({0, 0}, {1, 1}, 2);
         }},
        {"FillBox",
         [&] {
             con.FillBox({0, 0}, {1, 1}, 2);
         }},
        {"ReadPixel", [&] { con.ReadPixel(0, 0); }},
        {"CaptureImage",
         [&] {
             con.CaptureImage({0, 0}, {1, 0}, image);
         }},
        {"PutImage",
         [&] {
             con.PutImage({0, 0}, image, PutMode::Copy);
         }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_THROW(call(), ProgramError) << name;
    }
}

}  // namespace
