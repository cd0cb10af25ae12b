// The screen's picture as the window paints it: golden pixels of text cells, blinking, the cursor
// and the graphics screen through its palette, and the repaint of only what changed.
#include "platform/window/screen_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the painted picture dot by dot, first as whole pictures painted afresh and then as
// updates by a painter that keeps its last picture. A test changes a screen, paints it with a
// given blink state, and compares cells as rows of characters or single pixels as colours. For the
// kept picture, each update must also return the rectangle it repainted, and the result must equal
// a fresh painting. Blink queries answer for the picture of the last update, so an update has to
// come before them.
constexpr Rgb8 kBlack = 0x000000;
constexpr Rgb8 kLightGrey = 0xAAAAAA;
constexpr Rgb8 kYellow = 0xFFFF55;
constexpr Rgb8 kBlue = 0x0000AA;

// A cell of the picture as text: '#' for the given colour, '.' for black, '?' for anything else.
std::vector<std::string> CellArt(const Picture& picture, int row, int column, Rgb8 lit,
                                 int cell_width_px = kTextCellWidthPx) {
    std::vector<std::string> art;
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        std::string line;
        for (int dx = 0; dx < cell_width_px; ++dx) {
            // Rows and columns count from 1, pixels from 0. With nine dots a cell, row 3, column 5
            // starts at x = 36, y = 32.
            const Rgb8 c = picture.at((column - 1) * cell_width_px + dx, (row - 1) * 16 + dy);
            // The lit colour is tested first, and a stray colour becomes a question mark, so a
            // wrong shade fails the comparison instead of passing as black.
            line += c == lit ? '#' : c == kBlack ? '.' : '?';
        }
        art.push_back(line);
    }
    return art;
}

std::vector<std::string> Blank(int width = kTextCellWidthPx) {
    return std::vector<std::string>(kCellHeightPx, std::string(width, '.'));
}

const std::vector<std::string> kLetterA = {
    ".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..",
    "##...##..", "#######..", "##...##..", "##...##..", "##...##..", "##...##..",
    ".........", ".........", ".........", ".........",
};

TEST(ScreenPainter, TextScreenIs720By400) {
    const Picture picture = PaintScreen(Screen(), {});
    EXPECT_EQ(picture.width_px, 720);
    EXPECT_EQ(picture.height_px, 400);
    EXPECT_EQ(picture.pixels.size(), 720u * 400u);
}

TEST(ScreenPainter, GlyphFillsEightOfNineDotsAndTheNinthStaysBlank) {
    Screen screen;
    screen.SetCell(3, 5, {'A', TextAttribute(7, 0)});
    const Picture picture = PaintScreen(screen, {});
    EXPECT_EQ(CellArt(picture, 3, 5, kLightGrey), kLetterA);
    // The neighbours on both sides must stay blank, which catches a glyph drawn one dot too far
    // left or right.
    EXPECT_EQ(CellArt(picture, 3, 4, kLightGrey), Blank());
    EXPECT_EQ(CellArt(picture, 3, 6, kLightGrey), Blank());
}

TEST(ScreenPainter, BackgroundColourFillsTheNinthColumn) {
    Screen screen;
    screen.SetCell(1, 1, {' ', TextAttribute(7, 1)});
    const Picture picture = PaintScreen(screen, {});
    for (int dx = 0; dx < 9; ++dx)
        EXPECT_EQ(picture.at(dx, 7), kBlue) << dx;
    // Dot 9 already belongs to the next cell, so the blue must end there.
    EXPECT_EQ(picture.at(9, 7), kBlack);
}

TEST(ScreenPainter, LineDrawingGlyphsRepeatTheirEighthColumn) {
    Screen screen;
    screen.SetCell(1, 1, {196, TextAttribute(7, 0)});  // horizontal line, in the range
    // Codes 223 and 224 sit on either side of the range's upper end, so an end that is off by one
    // fails here.
    screen.SetCell(1, 2, {223, TextAttribute(7, 0)});  // upper half block, last of the range
    screen.SetCell(1, 3, {179, TextAttribute(7, 0)});  // vertical line, below the range
    screen.SetCell(1, 4, {224, TextAttribute(7, 0)});  // alpha, above the range
    const Picture picture = PaintScreen(screen, {});

    std::vector<std::string> line = Blank();
    // All nine dots are lit, so horizontal lines in adjoining cells meet without a gap.
    line[7] = "#########";
    EXPECT_EQ(CellArt(picture, 1, 1, kLightGrey), line);

    std::vector<std::string> upper_half = Blank();
    for (int dy = 0; dy < 7; ++dy)
        upper_half[dy] = "#########";
    EXPECT_EQ(CellArt(picture, 1, 2, kLightGrey), upper_half);

    const std::vector<std::string> vertical(16, "...##....");
    EXPECT_EQ(CellArt(picture, 1, 3, kLightGrey), vertical);

    for (const std::string& dots : CellArt(picture, 1, 4, kLightGrey)) {
        EXPECT_EQ(dots[8], '.');
    }
}

TEST(ScreenPainter, BlinkingCellShowsItsForegroundOnlyWhileLit) {
    Screen screen;
    // The foreground 30 is 16 + 14: 16 makes the character blink and 14 is yellow.
    screen.SetCell(2, 2, {'A', TextAttribute(30, 0)});  // blinking yellow
    screen.SetCell(2, 3, {'A', TextAttribute(14, 0)});  // steady yellow
    const Picture lit = PaintScreen(screen, {true, true});
    // The first flag is the phase of the characters, the second that of the cursor. While the
    // characters are dark, the blinking cell shows just its background and the steady one beside
    // it is unchanged.
    const Picture dark = PaintScreen(screen, {false, true});
    EXPECT_EQ(CellArt(lit, 2, 2, kYellow), kLetterA);
    EXPECT_EQ(CellArt(dark, 2, 2, kYellow), Blank());
    EXPECT_EQ(CellArt(dark, 2, 3, kYellow), kLetterA);
}

struct CursorCase {
    const char* name;
    CursorState cursor;
    BlinkState blink;
    int shown_column;  // 0: no cursor drawn
    int first_row;
};

TEST(ScreenPainter, CursorUnderlineAndInsertBlock) {
    const std::vector<CursorCase> cases = {
        {"underline", {5, 10, true, CursorShape::Underline}, {}, 10, 14},
        {"block", {5, 10, true, CursorShape::Block}, {}, 10, 8},
        {"pending wrap shows on 80", {5, 81, true, CursorShape::Underline}, {}, 80, 14},
        {"hidden", {5, 10, false, CursorShape::Underline}, {}, 0, 0},
        {"blinked off", {5, 10, true, CursorShape::Underline}, {true, false}, 0, 0},
        {"not with the text", {5, 10, true, CursorShape::Underline}, {false, true}, 10, 14},
    };
    for (const CursorCase& c : cases) {
        Screen screen;
        screen.SetCursor(c.cursor);
        const Picture picture = PaintScreen(screen, c.blink);
        // Both columns are checked in each case, so a cursor drawn at the wrong one of them fails
        // too. Column 81 stands for a line that is full but not yet wrapped, and its cursor is
        // drawn on 80.
        for (int column : {10, 80}) {
            std::vector<std::string> expected = Blank();
            if (column == c.shown_column) {
                // The cursor runs from its first row to the bottom of the cell: rows 14 and 15 for
                // the underline, 8 to 15 for the block.
                for (int dy = c.first_row; dy < 16; ++dy)
                    expected[dy] = "#########";
            }
            EXPECT_EQ(CellArt(picture, 5, column, kLightGrey), expected) << c.name << column;
        }
    }
}

TEST(ScreenPainter, GraphicsScreenThroughThePalette) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetPixel(0, 0, 4);
    screen.SetPixel(639, 479, 14);
    screen.SetPixel(100, 200, 15);
    screen.SetPixel(101, 200, 3);
    // Palette levels run from 0 to 63 and are stretched to 0 to 255: 63 gives 0xFF, and 31 gives
    // 31 * 255 / 63, about 125, which is 0x7D.
    screen.SetPaletteEntry(3, {63, 0, 31});
    Picture picture = PaintScreen(screen, {});
    EXPECT_EQ(picture.width_px, 640);
    EXPECT_EQ(picture.height_px, 480);
    EXPECT_EQ(picture.at(0, 0), 0xAA0000u);
    EXPECT_EQ(picture.at(1, 0), kBlack);
    EXPECT_EQ(picture.at(639, 479), kYellow);
    EXPECT_EQ(picture.at(100, 200), 0xFFFFFFu);
    EXPECT_EQ(picture.at(101, 200), 0xFF007Du);

    // The duel makes attribute 15 black: its pixels keep their attribute but show black.
    screen.SetPaletteEntry(15, {0, 0, 0});
    picture = PaintScreen(screen, {});
    EXPECT_EQ(picture.at(100, 200), kBlack);
}

TEST(ScreenPainter, GraphicsGlyphCellsAreEightDotsWide) {
    Screen screen;
    screen.EnterGraphics();
    screen.PutGlyph(2, 3, 'A', TextAttribute(7, 0));
    const Picture picture = PaintScreen(screen, {});
    std::vector<std::string> expected = kLetterA;
    // The graphics screen has no ninth dot, so the text glyph loses its blank last column.
    for (std::string& line : expected)
        line.pop_back();
    EXPECT_EQ(CellArt(picture, 2, 3, kLightGrey, 8), expected);
}

TEST(ScreenPainter, GraphicsCursorIsInverted) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetCursor({4, 7, true, CursorShape::Underline});
    const Picture picture = PaintScreen(screen, {});
    std::vector<std::string> expected = Blank(8);
    // Inverting the black background gives white, where the text screen's cursor is light grey.
    expected[14] = expected[15] = "########";
    EXPECT_EQ(CellArt(picture, 4, 7, 0xFFFFFF, 8), expected);
}

TEST(ScreenPainter, RepaintsOnlyWhatChanged) {
    Screen screen;
    ScreenPainter painter;
    // The first update has no earlier picture to compare with and reports the whole screen.
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{0, 0, 720, 400}));
    EXPECT_TRUE(painter.Update(screen, {}).empty());

    screen.SetCell(2, 3, {'A', TextAttribute(7, 0)});
    // Column 3 starts at 2 * 9 = 18 and row 2 at 1 * 16 = 16.
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{18, 16, 9, 16}));
    screen.SetCell(2, 3, {'A', TextAttribute(7, 0)});  // the same again changes nothing
    EXPECT_TRUE(painter.Update(screen, {}).empty());

    // Nothing blinks yet, so the blink's turn costs nothing.
    EXPECT_TRUE(painter.Update(screen, {false, false}).empty());
    EXPECT_FALSE(painter.shows_blinking_characters());

    screen.SetCell(25, 80, {'B', TextAttribute(20, 0)});
    // The new cell is reported although its character is dark in this phase. Its place is 79 * 9 =
    // 711 and 24 * 16 = 384.
    EXPECT_EQ(painter.Update(screen, {false, false}), (PixelRect{711, 384, 9, 16}));
    EXPECT_TRUE(painter.shows_blinking_characters());
    EXPECT_EQ(painter.Update(screen, {true, false}), (PixelRect{711, 384, 9, 16}));

    screen.SetCursor({1, 1, true, CursorShape::Underline});
    EXPECT_EQ(painter.Update(screen, {true, true}), (PixelRect{0, 0, 9, 16}));
    EXPECT_TRUE(painter.shows_cursor());
    screen.SetCursor({1, 3, true, CursorShape::Underline});
    // The one rectangle must cover both the cell the cursor left and the cell it entered, so it
    // spans columns 1 to 3, 27 dots, with the unchanged cell between them.
    EXPECT_EQ(painter.Update(screen, {true, true}), (PixelRect{0, 0, 27, 16}));
    EXPECT_EQ(painter.Update(screen, {true, false}), (PixelRect{18, 0, 9, 16}));

    // The incremental picture is the fresh one.
    EXPECT_EQ(painter.picture().pixels, PaintScreen(screen, {true, false}).pixels);

    screen.EnterGraphics();
    // The mode switch changes the picture's size, so everything is painted again.
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{0, 0, 640, 480}));
    screen.SetPixel(17, 33, 2);
    // One pixel repaints the 8 x 16 cell around it: 17 rounds down to 16 and 33 to 32.
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{16, 32, 8, 16}));
    EXPECT_EQ(painter.picture().at(17, 33), 0x00AA00u);
}

TEST(ScreenPainter, BlinkOfBlanksCostsNothing) {
    Screen screen;
    screen.Clear(TextAttribute(30, 0));  // a cleared screen in blinking yellow
    screen.SetCell(1, 37, {'D', TextAttribute(30, 0)});
    screen.SetCell(1, 38, {'A', TextAttribute(30, 0)});
    // Foreground and background are both black, so this blinking X looks the same in either phase
    // and must not widen the rectangle.
    screen.SetCell(3, 5, {'X', TextAttribute(16, 0)});  // blinking black on black
    ScreenPainter painter;
    painter.Update(screen, {true, true});
    EXPECT_TRUE(painter.shows_blinking_characters());
    // Just the two letters change: column 37 starts at 36 * 9 = 324, and two cells are 18 dots
    // wide.
    EXPECT_EQ(painter.Update(screen, {false, true}), (PixelRect{324, 0, 18, 16}));
    EXPECT_EQ(painter.picture().pixels, PaintScreen(screen, {false, true}).pixels);
    EXPECT_EQ(painter.Update(screen, {true, true}), (PixelRect{324, 0, 18, 16}));
    EXPECT_EQ(painter.picture().pixels, PaintScreen(screen, {true, true}).pixels);

    // Only blanks left blinking: nothing to wake for.
    screen.SetCell(1, 37, {' ', TextAttribute(30, 0)});
    screen.SetCell(1, 38, {' ', TextAttribute(30, 0)});
    // The painter learns of the erased letters in this update, and the query after it depends on
    // that.
    painter.Update(screen, {true, true});
    EXPECT_FALSE(painter.shows_blinking_characters());
    EXPECT_TRUE(painter.Update(screen, {false, true}).empty());
}

// A waiting front end wakes at the next turn of what the picture shows blinking: nothing, the
// characters (about 228 ms a phase), or the cursor, which blinks twice as fast.
TEST(ScreenPainter, NextBlinkTurnFollowsWhatBlinks) {
    constexpr Instant kSince{50'000'000};
    Screen screen;
    ScreenPainter painter;
    painter.Update(screen, {});
    // No value means there is no turn to wait for.
    EXPECT_EQ(painter.NextBlinkTurn(kSince), std::nullopt);

    screen.SetCell(5, 5, {'B', TextAttribute(20, 0)});
    painter.Update(screen, {});
    EXPECT_EQ(painter.NextBlinkTurn(kSince), kCharacterBlinkPhase);

    screen.SetCursor({1, 1, true, CursorShape::Underline});
    painter.Update(screen, {});
    // With both blinking, the earlier turn wins, and that is the cursor's.
    EXPECT_EQ(painter.NextBlinkTurn(kSince), kCursorBlinkPhase);
    // Turns fall on whole multiples of the phase, not one phase after the time asked about. From a
    // little past the first turn, the next is at twice the phase.
    EXPECT_EQ(painter.NextBlinkTurn(kCursorBlinkPhase + kSince), 2 * kCursorBlinkPhase);
}

}  // namespace
