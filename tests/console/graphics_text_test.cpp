// Text and drawings together on the graphics screen: the printing rules paint glyphs into the
// pixels, scroll the pixels of rows 1 to 29, and the drawing operations that rely on the
// foreground colour or on a cleared screen.
#include <gtest/gtest.h>

#include <vector>

#include "console/font.h"
#include "graphics_fixture.h"

namespace {

// Whether the pixels of the text cell are the glyph in the attribute, the rest 0.
::testing::AssertionResult CellShows(const Screen& screen, int row, int column,
                                     std::uint8_t character, int attribute) {
    const Glyph& glyph = Font8x16()[character];
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
            const bool lit = (glyph[dy] >> (7 - dx)) & 1;
            const int x = (column - 1) * kCellWidthPx + dx;
            const int y = (row - 1) * kCellHeightPx + dy;
            // Unlit pixels must be 0 rather than merely different from the attribute, so a drawing
            // that shows through the glyph also fails.
            if (screen.pixel(x, y) != (lit ? attribute : 0)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int{screen.pixel(x, y)};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Rows follow one another from the top, so pixel (x, y) is at y * kWidthPx + x; the scroll test
// indexes its copy that way.
std::vector<std::uint8_t> AllPixels(const Screen& screen) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x)
            pixels.push_back(screen.pixel(x, y));
    }
    return pixels;
}

// The eight blades of one grass clump at x, in drawing order; blade 2 starts where blade 1 ends.
void DrawClump(Console& con, float x) {
    // The lines name no colour, so they take this foreground, and it stays at 2 for the caller.
    con.SetForeground(2);
    con.DrawLine({x, 479}, {x + 2, 435});
    con.DrawLine(Point{x + 5, 445});
    con.DrawLine({x + 2, 479}, {x, 430});
    con.DrawLine({x + 3, 479}, {x + 4, 440});
    con.DrawLine({x + 6, 479}, {x + 8, 400});
    con.DrawLine({x + 7, 479}, {x + 5, 420});
    con.DrawLine({x + 8, 479}, {x + 6, 410});
    con.DrawLine({x + 9, 479}, {x + 11, 415});
}

TEST_F(GraphicsScreenTest, GrassClumpsAtTheRightEdge) {
    // The leftmost point of the clump is x itself, so at 640 every blade is off the screen. The
    // last point still moves, to the end of the eighth blade: 640 + 11 = 651.
    DrawClump(con, 640);
    EXPECT_TRUE(LitPixels().empty());
    ExpectLastPoint(con, 651, 415);

    DrawClump(con, 630);
    PixelSet expected;
    // Blades 1 to 7 stay within column 638 and are listed whole. The eighth runs from column 639
    // to 641 and is cut, so it is added below as a single pixel.
    const int blades[][4] = {{630, 479, 632, 435}, {632, 435, 635, 445}, {632, 479, 630, 430},
                             {633, 479, 634, 440}, {636, 479, 638, 400}, {637, 479, 635, 420},
                             {638, 479, 636, 410}};
    for (const auto& b : blades)
        expected.merge(AsSet(LinePixels({b[0], b[1]}, {b[2], b[3]})));
    expected.insert({639, 479});  // all that is left of the eighth blade
    EXPECT_EQ(PixelsOf(2), expected);
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(GraphicsScreenTest, ClearScreenBlanksThePixelsAndKeepsThePalette) {
    con.SetPaletteEntry(15, 0);
    con.FillBox({0, 0}, {639, 479}, 4);
    con.ClearScreen();
    EXPECT_TRUE(LitPixels().empty());
    // The box had moved the last point to (639, 479); clearing puts it back to the middle. The
    // palette is kept here, unlike in SwitchToText.
    ExpectLastPoint(con, 320, 240);
    EXPECT_EQ(con.screen().palette()[15], (Rgb6{0, 0, 0}));
}

TEST_F(GraphicsScreenTest, HiddenTextReadsBackAsItsColour) {
    con.SetPaletteEntry(15, 0);
    con.FillBox({0, 0}, {47, 15}, 4);  // a drawing under the text is erased by it
    con.SetForeground(15);
    con.PrintText(" 12  ", LineEnd::Yes);
    EXPECT_EQ(con.screen().palette()[15], (Rgb6{0, 0, 0}));
    const char text[] = " 12  ";
    for (int column = 1; column <= 5; ++column) {
        EXPECT_TRUE(CellShows(con.screen(), 1, column, text[column - 1], 15)) << column;
    }
    EXPECT_EQ(con.ReadPixel(40, 0), 4);  // column 6 was not printed on
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 40; ++x)
            lit += con.ReadPixel(x, y) == 15;
    }
    EXPECT_GT(lit, 0);
}

TEST_F(GraphicsScreenTest, BlanksAndTabsEraseTheDrawingUnderTheirCells) {
    con.FillBox({0, 16}, {639, 31}, 6);
    con.MoveCursor(2, 1);
    con.SetForeground(7);
    con.PrintText("\xB0", LineEnd::No);
    // TabTo paints blanks over columns 2 to 79 on its way and leaves column 80 alone, whose first
    // pixel is x = 79 * 8 = 632.
    con.TabTo(80);
    EXPECT_TRUE(CellShows(con.screen(), 2, 1, 0xB0, 7));
    for (int column = 2; column <= 79; ++column) {
        ASSERT_TRUE(CellShows(con.screen(), 2, column, ' ', 7)) << column;
    }
    EXPECT_EQ(con.ReadPixel(632, 16), 6);  // column 80 is not reached
}

TEST_F(GraphicsScreenTest, ThirtySixLineEndsScrollThePixelsEightTimes) {
    // A mark in every text row and a line across them all, row 30 included.
    for (int row = 1; row <= 30; ++row) {
        const float top = 16.0f * (row - 1);
        // Each mark is six pixels wide and starts eight further right than the one above, so a row
        // that lands in the wrong place is noticed. The attribute row % 15 + 1 stays within 1 to
        // 15, never the blank 0.
        con.FillBox({8.0f * row, top}, {8.0f * row + 5, top + 15}, row % 15 + 1);
    }
    con.DrawLine({0, 0}, {639, 479}, 9);
    con.SetForeground(14);
    con.PrintText("Tor", LineEnd::No);
    const std::vector<std::uint8_t> before = AllPixels(con.screen());

    // The cursor is still in row 1 after "Tor". This line end and the 27 below bring it to row 29,
    // where line ends begin to scroll; the eight after that scroll one row each, 36 in all.
    con.PrintText("", LineEnd::Yes);
    for (int i = 1; i < 28; ++i)
        con.PrintText("", LineEnd::Yes);
    EXPECT_EQ(con.screen().cursor().row, 29);
    EXPECT_EQ(AllPixels(con.screen()), before);  // no scroll yet

    for (int i = 0; i < 8; ++i)
        con.PrintText("", LineEnd::Yes);
    EXPECT_EQ(con.screen().cursor().row, 29);
    EXPECT_EQ(con.screen().cursor().column, 1);
    const int shift_px = 8 * 16;
    const int row30_top = 464;
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            const int i = y * kWidthPx + x;
            int expected = before[i];  // row 30 stays
            if (y < row30_top - shift_px) {
                // After eight scrolls a pixel comes from 128 pixel rows further down: y = 0 shows
                // the old y = 128. That holds up to y = 335; 336 to 463 were blanked, and row 30
                // starts at 464.
                expected = before[(y + shift_px) * kWidthPx + x];
            } else if (y < row30_top) {
                expected = 0;
            }
            ASSERT_EQ(con.screen().pixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(GraphicsScreenTest, TextScreenAfterwardsHasWhiteFifteenAndForegroundSeven) {
    con.SetPaletteEntry(15, 0);
    con.SetForeground(4);
    con.PrintText("Gehalten !!!", LineEnd::Yes);
    con.SwitchToText();
    // SwitchToText puts the foreground back to 7, so the 4 set above does not reach this
    // character.
    con.PrintText("A", LineEnd::No);
    EXPECT_EQ(con.screen().cell(1, 1), (Cell{'A', TextAttribute(7, 0)}));
    con.SetForeground(15);
    con.PrintText("B", LineEnd::No);
    EXPECT_EQ(con.screen().cell(1, 2), (Cell{'B', TextAttribute(15, 0)}));
    EXPECT_EQ(con.screen().palette()[15], (Rgb6{63, 63, 63}));
    for (int column = 3; column <= 80; ++column) {
        EXPECT_EQ(con.screen().cell(1, column), (Cell{' ', TextAttribute(7, 0)}));
    }
}

TEST_F(GraphicsScreenTest, ForegroundAboveFifteenIsAProgrammingError) {
    EXPECT_THROW(con.SetForeground(16), ProgramError);
    EXPECT_THROW(con.MoveCursor(31), ProgramError);
    con.MoveCursor(30);  // the graphics screen has thirty rows
}

TEST_F(GraphicsScreenTest, EndingTheProgramReturnsToABlankTextScreen) {
    con.FillBox({0, 0}, {639, 479}, 2);
    con.PrintText("GEWONNEN !!!", LineEnd::Yes);
    // EndProgram leaves by an exception, but the screen is switched before it gets out, so the
    // console can still be checked afterwards.
    EXPECT_THROW(con.EndProgram(), ProgramEnd);
    EXPECT_EQ(con.screen().mode(), ScreenMode::Text);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(con.screen().cell(row, column), (Cell{' ', TextAttribute(7, 0)}));
        }
    }
    EXPECT_EQ(con.screen().cursor().row, 1);
    EXPECT_EQ(con.screen().cursor().column, 1);
}

}  // namespace
