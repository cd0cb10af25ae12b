// The screen model under the graphics screen: glyphs painted into pixels, scrolling of pixels,
// clearing, and the change tracking that platforms redraw by.
#include <gtest/gtest.h>

#include "console/font.h"
#include "console/screen.h"

namespace {

bool GlyphPixel(std::uint8_t character, int dx, int dy) {
    return (Font8x16()[character][dy] >> (7 - dx)) & 1;
}

class GraphicsScreenModel : public ::testing::Test {
  protected:
    void SetUp() override { screen.EnterGraphics(); }
    void FillAll(std::uint8_t attribute) {
        for (int y = 0; y < kHeightPx; ++y)
            screen.FillPixelRun(y, 0, kWidthPx - 1, attribute);
    }
    Screen screen;
};

TEST_F(GraphicsScreenModel, GlyphPaintsItsWholeCell) {
    FillAll(6);
    screen.PutGlyph(2, 3, 'A', TextAttribute(14, 0));
    int lit = 0;
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            const bool on = GlyphPixel('A', dx, dy);
            lit += on;
            ASSERT_EQ(screen.pixel(16 + dx, 16 + dy), on ? 14 : 0) << dx << ", " << dy;
        }
    }
    EXPECT_GT(lit, 10);
    // The neighbours keep the drawing.
    EXPECT_EQ(screen.pixel(15, 16), 6);
    EXPECT_EQ(screen.pixel(24, 31), 6);
    EXPECT_EQ(screen.pixel(16, 15), 6);
    EXPECT_EQ(screen.pixel(16, 32), 6);
}

TEST_F(GraphicsScreenModel, GlyphOfTheLastCell) {
    screen.PutGlyph(30, 80, 219, TextAttribute(2, 0));  // the full block
    EXPECT_EQ(screen.pixel(632, 464), 2);
    EXPECT_EQ(screen.pixel(639, 479), 2);
    EXPECT_EQ(screen.pixel(631, 479), 0);
}

TEST_F(GraphicsScreenModel, ScrollMovesPixelsOfRowsTwoToTwentyNineUp) {
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x)
            screen.SetPixel(x, y, (x + y / 16) % 16);
    }
    screen.ScrollUp(1, 29, 0);
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            int expected = (x + y / 16) % 16;  // row 30 stays
            if (y < 448)
                expected = (x + y / 16 + 1) % 16;
            else if (y < 464)
                expected = 0;
            ASSERT_EQ(screen.pixel(x, y), expected) << x << ", " << y;
        }
    }
}

// Cells of four kinds, by column: blank ones; a line that runs through every row the same;
// one pixel whose place changes from row to row; and, in odd rows only, the cell's last pixel.
void DrawScrollScene(Screen& screen, int row, int column) {
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    switch (column % 4) {
        case 1:
            for (int dy = 0; dy < kCellHeightPx; ++dy)
                screen.SetPixel(left + 3, top + dy, 5);
            break;
        case 2:
            screen.SetPixel(left + row % kCellWidthPx, top + (row * 7) % kCellHeightPx, 9);
            break;
        case 3:
            if (row % 2 == 1)
                screen.SetPixel(left + kCellWidthPx - 1, top + kCellHeightPx - 1, 12);
            break;
    }
}

// A scroll moves the pixels of rows 2 to 29 up and blanks row 29. A platform redraws the cells
// whose change count has passed the one it last saw, so every cell that the scroll changes must
// be marked, down to a single pixel in its last pixel row; a cell it leaves as it was keeps its
// mark.
TEST_F(GraphicsScreenModel, ScrollMarksExactlyTheCellsItChanges) {
    for (int row = 1; row <= kGraphicsScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column)
            DrawScrollScene(screen, row, column);
    }
    const Screen before = screen;
    screen.ScrollUp(1, 29, 0);

    int changed = 0;
    int kept = 0;
    for (int row = 1; row <= kGraphicsScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            bool differs = false;
            for (int y = (row - 1) * kCellHeightPx; y < row * kCellHeightPx; ++y) {
                for (int x = (column - 1) * kCellWidthPx; x < column * kCellWidthPx; ++x) {
                    const int from_below = y < 448 ? before.pixel(x, y + kCellHeightPx) : 0;
                    const int expected = y < 464 ? from_below : before.pixel(x, y);
                    ASSERT_EQ(screen.pixel(x, y), expected) << x << ", " << y;
                    differs = differs || expected != before.pixel(x, y);
                }
            }
            if (differs) {
                ++changed;
                EXPECT_GT(screen.cell_changed_at(row, column), before.change_count())
                    << row << ", " << column;
            } else {
                ++kept;
                EXPECT_EQ(screen.cell_changed_at(row, column), before.cell_changed_at(row, column))
                    << row << ", " << column;
            }
        }
    }
    // Rows 1 to 28 of the last two kinds, and row 29 of all but the blank ones, change.
    EXPECT_EQ(changed, 28 * 40 + 60);
    EXPECT_EQ(kept, 30 * 80 - changed);
}

TEST_F(GraphicsScreenModel, ClearBlanksEveryPixelAndKeepsThePalette) {
    FillAll(9);
    screen.SetPaletteEntry(15, Rgb6{});
    screen.Clear(0);
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x)
            ASSERT_EQ(screen.pixel(x, y), 0);
    }
    EXPECT_EQ(screen.palette()[15], Rgb6{});
}

TEST_F(GraphicsScreenModel, PixelChangesMarkTheirTextCell) {
    const std::uint64_t start = screen.change_count();
    screen.SetPixel(8 * 5 + 3, 16 * 7 + 15, 4);  // text row 8, column 6
    EXPECT_GT(screen.change_count(), start);
    EXPECT_EQ(screen.cell_changed_at(8, 6), screen.change_count());
    EXPECT_LT(screen.cell_changed_at(8, 7), start + 1);
    EXPECT_LT(screen.cell_changed_at(9, 6), start + 1);

    const std::uint64_t after = screen.change_count();
    screen.SetPixel(8 * 5 + 3, 16 * 7 + 15, 4);         // the same value again changes nothing
    screen.PutGlyph(20, 20, ' ', TextAttribute(7, 0));  // a blank over blank pixels
    EXPECT_EQ(screen.change_count(), after);
}

TEST_F(GraphicsScreenModel, PaletteChangeMarksEveryCell) {
    const std::uint64_t start = screen.layout_changed_at();
    screen.SetPaletteEntry(15, Rgb6{});
    EXPECT_GT(screen.layout_changed_at(), start);
    const std::uint64_t after = screen.change_count();
    screen.SetPaletteEntry(15, Rgb6{});  // unchanged
    EXPECT_EQ(screen.change_count(), after);
}

TEST(ScreenModes, EnteringResetsThePaletteAndTheRows) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetPaletteEntry(15, Rgb6{});
    screen.SetPixel(0, 0, 3);
    EXPECT_EQ(screen.rows(), 30);
    screen.EnterText();
    EXPECT_EQ(screen.mode(), ScreenMode::Text);
    EXPECT_EQ(screen.rows(), 25);
    EXPECT_EQ(screen.palette(), StandardPalette());
    EXPECT_EQ(screen.cell(25, 80), (Cell{' ', TextAttribute(7, 0)}));
    screen.EnterGraphics();
    EXPECT_EQ(screen.pixel(0, 0), 0);
    EXPECT_EQ(screen.palette(), StandardPalette());
}

}  // namespace
