// How the terminal shows the graphics screen, cell by cell, on a small scene: text stays text,
// everything else becomes block characters in the palette's colours.
#include "platform/terminal/graphics_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Box(Screen& screen, int left, int top, int right, int bottom, std::uint8_t attribute) {
    for (int y = top; y <= bottom; ++y)
        screen.FillPixelRun(y, left, right, attribute);
}

void VerticalLine(Screen& screen, int x, int top, int bottom, std::uint8_t attribute) {
    for (int y = top; y <= bottom; ++y)
        screen.SetPixel(x, y, attribute);
}

// A few cells of the duel's field.
Screen SmallScene() {
    Screen screen;
    screen.EnterGraphics();
    screen.SetPaletteEntry(15, Rgb6{});  // the hidden colour of the big score
    screen.PutGlyph(1, 1, 'D', TextAttribute(14, 0));
    screen.PutGlyph(1, 3, 223, TextAttribute(7, 0));   // top border
    screen.PutGlyph(1, 4, '1', TextAttribute(15, 0));  // hidden digit
    screen.PutGlyph(1, 5, 1, TextAttribute(6, 0));     // the keeper
    // A score dot of 11 x 11 pixels from (0, 16): all of cell (2, 1), three columns of (2, 2).
    Box(screen, 0, 16, 10, 26, 7);
    // Grass: three blades in the left quadrants of cell (3, 1), one in the right ones.
    for (int x : {0, 2, 3, 6})
        VerticalLine(screen, x, 32, 47, 2);
    // The bottom row: blades over the ground strip of pixel rows 477 to 479.
    Box(screen, 0, 477, 7, 479, 6);
    for (int x : {0, 2, 3, 6, 7})
        VerticalLine(screen, x, 464, 479, 2);
    // Two colours and no black: red in the upper left quadrant, blue in the rest.
    Box(screen, 16, 32, 23, 47, 1);
    Box(screen, 16, 32, 19, 39, 4);
    // A single thin blade is too little for a block.
    VerticalLine(screen, 33, 32, 47, 2);
    // Cell (3, 7): exactly half of the upper left quadrant in grey, one pixel short of half of
    // the upper right one.
    Box(screen, 48, 32, 51, 35, 7);
    Box(screen, 52, 32, 55, 35, 7);
    screen.SetPixel(55, 35, 0);
    return screen;
}

struct CellCase {
    int row;
    int column;
    const char* glyph;
    int foreground;  // attribute, shown through the palette
    int background;
};

TEST(PictureOfGraphicsCell, SmallScene) {
    const Screen screen = SmallScene();
    const CellCase cases[] = {
        {1, 1, "D", 14, 0},       // text in its colour on black
        {1, 2, " ", 0, 0},        // nothing drawn: a blank
        {1, 3, "\u2580", 7, 0},   // the border glyph, as the character
        {1, 4, " ", 15, 0},       // hidden text: a blank, so it cannot be selected either
        {1, 5, "\u263A", 6, 0},   // the keeper's face
        {2, 1, "\u2580", 7, 0},   // dot: upper quadrants full, lower ones 3 of 8 rows
        {2, 2, "\u2598", 7, 0},   // the dot's last three columns fill the upper left quadrant
        {2, 3, " ", 0, 0},        // past the dot
        {3, 1, "\u258C", 2, 0},   // grass: the left quadrants are green
        {3, 3, "\u2598", 4, 1},   // two colours without black: quadrants of red on blue
        {3, 5, " ", 2, 0},        // one blade alone
        {3, 7, "\u2598", 7, 0},   // half a quadrant is enough, one pixel less is not
        {30, 1, "\u2580", 2, 6},  // grass above, the brown ground below
    };
    for (const CellCase& c : cases) {
        const CellPicture picture = PictureOfGraphicsCell(screen, c.row, c.column);
        const CellPicture expected{c.glyph, screen.palette()[c.foreground],
                                   screen.palette()[c.background]};
        EXPECT_EQ(std::string(picture.glyph_utf8), c.glyph) << c.row << ", " << c.column;
        EXPECT_EQ(picture, expected) << c.row << ", " << c.column;
    }
}

TEST(PictureOfGraphicsCell, PaletteChangesShowAtOnce) {
    Screen screen = SmallScene();
    const Rgb6 pale{10, 20, 30};
    screen.SetPaletteEntry(2, pale);
    screen.SetPaletteEntry(15, StandardPalette()[15]);
    EXPECT_EQ(PictureOfGraphicsCell(screen, 3, 1).foreground, pale);                // blocks
    EXPECT_EQ(PictureOfGraphicsCell(screen, 30, 1).foreground, pale);               // halves
    EXPECT_EQ(PictureOfGraphicsCell(screen, 1, 4).foreground, (Rgb6{63, 63, 63}));  // text
    EXPECT_EQ(std::string(PictureOfGraphicsCell(screen, 1, 4).glyph_utf8), "1");    // shown again
    screen.SetPaletteEntry(0, pale);
    EXPECT_EQ(PictureOfGraphicsCell(screen, 1, 1).background, pale);
    EXPECT_EQ(PictureOfGraphicsCell(screen, 1, 2), (CellPicture{" ", pale, pale}));
}

}  // namespace
