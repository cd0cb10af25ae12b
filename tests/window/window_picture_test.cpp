// The window's picture: golden pixels of text cells, blinking, the cursor and the graphics
// screen through its palette, and where the picture goes in windows of many sizes.
#include "platform/window/window_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
            const Rgb8 c = picture.at((column - 1) * cell_width_px + dx, (row - 1) * 16 + dy);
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

TEST(WindowPicture, TextScreenIs720By400) {
    const Picture picture = PaintScreen(Screen(), {});
    EXPECT_EQ(picture.width_px, 720);
    EXPECT_EQ(picture.height_px, 400);
    EXPECT_EQ(picture.pixels.size(), 720u * 400u);
}

TEST(WindowPicture, GlyphFillsEightOfNineDotsAndTheNinthStaysBlank) {
    Screen screen;
    screen.SetCell(3, 5, {'A', TextAttribute(7, 0)});
    const Picture picture = PaintScreen(screen, {});
    EXPECT_EQ(CellArt(picture, 3, 5, kLightGrey), kLetterA);
    EXPECT_EQ(CellArt(picture, 3, 4, kLightGrey), Blank());
    EXPECT_EQ(CellArt(picture, 3, 6, kLightGrey), Blank());
}

TEST(WindowPicture, BackgroundColourFillsTheNinthColumn) {
    Screen screen;
    screen.SetCell(1, 1, {' ', TextAttribute(7, 1)});
    const Picture picture = PaintScreen(screen, {});
    for (int dx = 0; dx < 9; ++dx)
        EXPECT_EQ(picture.at(dx, 7), kBlue) << dx;
    EXPECT_EQ(picture.at(9, 7), kBlack);
}

TEST(WindowPicture, LineDrawingGlyphsRepeatTheirEighthColumn) {
    Screen screen;
    screen.SetCell(1, 1, {196, TextAttribute(7, 0)});  // horizontal line, in the range
    screen.SetCell(1, 2, {223, TextAttribute(7, 0)});  // upper half block, last of the range
    screen.SetCell(1, 3, {179, TextAttribute(7, 0)});  // vertical line, below the range
    screen.SetCell(1, 4, {224, TextAttribute(7, 0)});  // alpha, above the range
    const Picture picture = PaintScreen(screen, {});

    std::vector<std::string> line = Blank();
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

TEST(WindowPicture, BlinkingCellShowsItsForegroundOnlyWhileLit) {
    Screen screen;
    screen.SetCell(2, 2, {'A', TextAttribute(30, 0)});  // blinking yellow
    screen.SetCell(2, 3, {'A', TextAttribute(14, 0)});  // steady yellow
    const Picture lit = PaintScreen(screen, {true, true});
    const Picture dark = PaintScreen(screen, {false, true});
    EXPECT_EQ(CellArt(lit, 2, 2, kYellow), kLetterA);
    EXPECT_EQ(CellArt(dark, 2, 2, kYellow), Blank());
    EXPECT_EQ(CellArt(dark, 2, 3, kYellow), kLetterA);
}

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

struct CursorCase {
    const char* name;
    CursorState cursor;
    BlinkState blink;
    int shown_column;  // 0: no cursor drawn
    int first_row;
};

TEST(WindowPicture, CursorUnderlineAndInsertBlock) {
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
        for (int column : {10, 80}) {
            std::vector<std::string> expected = Blank();
            if (column == c.shown_column) {
                for (int dy = c.first_row; dy < 16; ++dy)
                    expected[dy] = "#########";
            }
            EXPECT_EQ(CellArt(picture, 5, column, kLightGrey), expected) << c.name << column;
        }
    }
}

TEST(WindowPicture, GraphicsScreenThroughThePalette) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetPixel(0, 0, 4);
    screen.SetPixel(639, 479, 14);
    screen.SetPixel(100, 200, 15);
    screen.SetPixel(101, 200, 3);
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

TEST(WindowPicture, GraphicsGlyphCellsAreEightDotsWide) {
    Screen screen;
    screen.EnterGraphics();
    screen.PutGlyph(2, 3, 'A', TextAttribute(7, 0));
    const Picture picture = PaintScreen(screen, {});
    std::vector<std::string> expected = kLetterA;
    for (std::string& line : expected)
        line.pop_back();
    EXPECT_EQ(CellArt(picture, 2, 3, kLightGrey, 8), expected);
}

TEST(WindowPicture, GraphicsCursorIsInverted) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetCursor({4, 7, true, CursorShape::Underline});
    const Picture picture = PaintScreen(screen, {});
    std::vector<std::string> expected = Blank(8);
    expected[14] = expected[15] = "########";
    EXPECT_EQ(CellArt(picture, 4, 7, 0xFFFFFF, 8), expected);
}

TEST(ScreenPainter, RepaintsOnlyWhatChanged) {
    Screen screen;
    ScreenPainter painter;
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{0, 0, 720, 400}));
    EXPECT_TRUE(painter.Update(screen, {}).empty());

    screen.SetCell(2, 3, {'A', TextAttribute(7, 0)});
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{18, 16, 9, 16}));
    screen.SetCell(2, 3, {'A', TextAttribute(7, 0)});  // the same again changes nothing
    EXPECT_TRUE(painter.Update(screen, {}).empty());

    // Nothing blinks yet, so the blink's turn costs nothing.
    EXPECT_TRUE(painter.Update(screen, {false, false}).empty());
    EXPECT_FALSE(painter.shows_blinking_characters());

    screen.SetCell(25, 80, {'B', TextAttribute(20, 0)});
    EXPECT_EQ(painter.Update(screen, {false, false}), (PixelRect{711, 384, 9, 16}));
    EXPECT_TRUE(painter.shows_blinking_characters());
    EXPECT_EQ(painter.Update(screen, {true, false}), (PixelRect{711, 384, 9, 16}));

    screen.SetCursor({1, 1, true, CursorShape::Underline});
    EXPECT_EQ(painter.Update(screen, {true, true}), (PixelRect{0, 0, 9, 16}));
    EXPECT_TRUE(painter.shows_cursor());
    screen.SetCursor({1, 3, true, CursorShape::Underline});
    EXPECT_EQ(painter.Update(screen, {true, true}), (PixelRect{0, 0, 27, 16}));
    EXPECT_EQ(painter.Update(screen, {true, false}), (PixelRect{18, 0, 9, 16}));

    // The incremental picture is the fresh one.
    EXPECT_EQ(painter.picture().pixels, PaintScreen(screen, {true, false}).pixels);

    screen.EnterGraphics();
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{0, 0, 640, 480}));
    screen.SetPixel(17, 33, 2);
    EXPECT_EQ(painter.Update(screen, {}), (PixelRect{16, 32, 8, 16}));
    EXPECT_EQ(painter.picture().at(17, 33), 0x00AA00u);
}

TEST(Blink, PhasesAtTheVgaRate) {
    using std::chrono::milliseconds;
    EXPECT_EQ(BlinkStateAt(Instant{0}), (BlinkState{true, true}));
    EXPECT_EQ(BlinkStateAt(milliseconds(115)), (BlinkState{true, false}));
    EXPECT_EQ(BlinkStateAt(milliseconds(229)), (BlinkState{false, true}));
    EXPECT_EQ(BlinkStateAt(milliseconds(457)), (BlinkState{true, true}));
    EXPECT_EQ(NextBlinkChange(milliseconds(100), kCharacterBlinkPhase), kCharacterBlinkPhase);
    EXPECT_EQ(NextBlinkChange(kCharacterBlinkPhase, kCharacterBlinkPhase),
              2 * kCharacterBlinkPhase);
    EXPECT_EQ(NextBlinkChange(milliseconds(100), kCursorBlinkPhase), kCursorBlinkPhase);
}

struct LayoutCase {
    ScreenMode mode;
    int width;
    int height;
    PictureLayout expected;
};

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
    EXPECT_EQ(InitialWindowSize(1920, 1050), (WindowSize{720, 540}));
    EXPECT_EQ(InitialWindowSize(1920, 1080), (WindowSize{1440, 1080}));
    EXPECT_EQ(InitialWindowSize(3840, 2100), (WindowSize{2160, 1620}));
    EXPECT_EQ(InitialWindowSize(600, 400), (WindowSize{720, 540}));
}

TEST(ScreenPainter, BlinkOfBlanksCostsNothing) {
    Screen screen;
    screen.Clear(TextAttribute(30, 0));  // a cleared screen in blinking yellow
    screen.SetCell(1, 37, {'D', TextAttribute(30, 0)});
    screen.SetCell(1, 38, {'A', TextAttribute(30, 0)});
    screen.SetCell(3, 5, {'X', TextAttribute(16, 0)});  // blinking black on black
    ScreenPainter painter;
    painter.Update(screen, {true, true});
    EXPECT_TRUE(painter.shows_blinking_characters());
    EXPECT_EQ(painter.Update(screen, {false, true}), (PixelRect{324, 0, 18, 16}));
    EXPECT_EQ(painter.picture().pixels, PaintScreen(screen, {false, true}).pixels);
    EXPECT_EQ(painter.Update(screen, {true, true}), (PixelRect{324, 0, 18, 16}));
    EXPECT_EQ(painter.picture().pixels, PaintScreen(screen, {true, true}).pixels);

    // Only blanks left blinking: nothing to wake for.
    screen.SetCell(1, 37, {' ', TextAttribute(30, 0)});
    screen.SetCell(1, 38, {' ', TextAttribute(30, 0)});
    painter.Update(screen, {true, true});
    EXPECT_FALSE(painter.shows_blinking_characters());
    EXPECT_TRUE(painter.Update(screen, {false, true}).empty());
}

struct RescaleCase {
    const char* name;
    ScreenMode mode;
    int output_width_px;
    int output_height_px;
};

// A small change rescaled in place gives the picture scaled afresh, and everything the change
// alters lies in the rectangle it gives, which is all the window sends to the display.
TEST(PictureScaler, RescalingAChangeEqualsScalingAfresh) {
    const std::vector<RescaleCase> cases = {
        {"text, once", ScreenMode::Text, 720, 540},
        {"text, once with borders", ScreenMode::Text, 1024, 768},
        {"text, three times", ScreenMode::Text, 2160, 1620},
        {"text, smaller than once", ScreenMode::Text, 600, 451},
        {"graphics, twice", ScreenMode::Graphics, 1280, 960},
        {"graphics, smaller than once", ScreenMode::Graphics, 500, 500},
    };
    for (const RescaleCase& c : cases) {
        Screen screen;
        if (c.mode == ScreenMode::Graphics)
            screen.EnterGraphics();
        for (int column = 1; column <= kColumns; ++column)
            screen.PutGlyph(12, column, '#', TextAttribute(column % 16, column % 7));
        const PictureLayout layout = LayoutPicture(c.mode, c.output_width_px, c.output_height_px);
        const Picture before = PaintScreen(screen, {});
        PictureScaler scaler;
        scaler.Reset(before, layout);
        EXPECT_TRUE(scaler.Fits(before, layout)) << c.name;
        EXPECT_EQ(scaler.scaled().pixels, ScalePicture(before, layout).pixels) << c.name;

        // Cells in the corners, beside each other and alone, as the painter reports them.
        ScreenPainter painter;
        painter.Update(screen, {});
        for (const auto& [row, column] : {std::pair{1, 1}, std::pair{12, 40}, std::pair{13, 41},
                                          std::pair{screen.rows(), kColumns}}) {
            const Picture old_scaled = scaler.scaled();
            if (c.mode == ScreenMode::Graphics)
                screen.SetPixel((column - 1) * kCellWidthPx + 3, (row - 1) * kCellHeightPx, 12);
            else
                screen.SetCell(row, column, {219, TextAttribute(15, 1)});
            const PixelRect changed = painter.Update(screen, {});
            const PixelRect sent = scaler.Rescale(painter.picture(), changed);
            const Picture fresh = ScalePicture(painter.picture(), layout);
            ASSERT_EQ(scaler.scaled().pixels, fresh.pixels)
                << c.name << " " << row << ":" << column;
            for (int y = 0; y < fresh.height_px; ++y) {
                for (int x = 0; x < fresh.width_px; ++x) {
                    if (fresh.at(x, y) == old_scaled.at(x, y))
                        continue;
                    EXPECT_TRUE(x >= sent.x && x < sent.x + sent.width && y >= sent.y &&
                                y < sent.y + sent.height)
                        << c.name << ": " << x << ", " << y << " changed outside the rectangle";
                }
            }
        }
    }
}

// A window made huge and then small again gives the memory of the huge picture back.
TEST(PictureScaler, ShrinkingGivesTheLargePictureBack) {
    const Picture picture = PaintScreen(Screen{}, {});
    PictureScaler scaler;
    scaler.Reset(picture, LayoutPicture(ScreenMode::Text, 7680, 4320));
    const std::size_t huge = scaler.scaled().pixels.size();
    scaler.Reset(picture, LayoutPicture(ScreenMode::Text, 800, 600));
    const std::size_t small = scaler.scaled().pixels.size();
    ASSERT_LT(small * 16, huge);
    EXPECT_LT(scaler.scaled().pixels.capacity(), 2 * small);
    EXPECT_EQ(scaler.scaled().pixels, ScalePicture(picture, scaler.layout()).pixels);
}

TEST(ScalePicture, WholeFactorsGiveSharpSquares) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetPixel(10, 20, 4);
    screen.SetPixel(11, 20, 14);
    const Picture picture = PaintScreen(screen, {});
    const PictureLayout layout = LayoutPicture(ScreenMode::Graphics, 1280, 960);
    const Picture scaled = ScalePicture(picture, layout);
    ASSERT_EQ(scaled.width_px, 1280);
    ASSERT_EQ(scaled.height_px, 960);
    for (int y = 38; y < 44; ++y) {
        for (int x = 18; x < 26; ++x) {
            EXPECT_EQ(scaled.at(x, y), picture.at(x / 2, y / 2)) << x << ", " << y;
        }
    }
}

TEST(ScalePicture, TextLinesStretchWithOneBlendedLinePerEdge) {
    Screen screen;
    screen.SetCell(1, 1, {219, TextAttribute(15, 0)});  // full block, white
    const Picture picture = PaintScreen(screen, {});
    const Picture scaled = ScalePicture(picture, LayoutPicture(ScreenMode::Text, 720, 540));
    ASSERT_EQ(scaled.width_px, 720);
    ASSERT_EQ(scaled.height_px, 540);
    // 16 lines become 21.6: lines 0-20 white, line 21 between, line 22 black.
    for (int y = 0; y <= 20; ++y)
        EXPECT_EQ(scaled.at(4, y), 0xFFFFFFu) << y;
    const Rgb8 between = scaled.at(4, 21);
    EXPECT_NE(between, 0xFFFFFFu);
    EXPECT_NE(between, kBlack);
    EXPECT_EQ(between & 0xFF, (between >> 8) & 0xFF);
    EXPECT_EQ(scaled.at(4, 22), kBlack);
    // Across, the nine dots stay exact.
    EXPECT_EQ(scaled.at(8, 10), 0xFFFFFFu);
    EXPECT_EQ(scaled.at(9, 10), kBlack);
}

}  // namespace
