/*
 * Checks the test support itself: small games run through RunGame must report the right ending,
 * time and final screen, and the readers must give back what was put on a screen. For the readers,
 * text screens are filled cell by cell with SetCell, without a console; the graphics screen is
 * drawn through a console, so reading it depends on recognising glyphs from pixels.
 */
#include "support/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using namespace std::chrono_literals;

TEST(RunGame, ReportsHowTheGameEndedAndTheVirtualTimeItTook) {
    // A game that takes keys from the platform and never waits is one that would spin.
    const struct {
        std::function<void(Console&, Platform&)> game;
        Ending ending;
    } cases[] = {
        {[](Console& con, Platform&) { con.EndProgram(); }, Ending::ProgramEnd},
        {[](Console& con, Platform&) { con.MoveCursor(26); }, Ending::ProgramError},
        {[](Console& con, Platform&) {
             // With no entries in the script, PollKey's first wait throws, which ends the loop.
             for (;;)
                 con.PollKey();
         },
         Ending::ScriptUsedUp},
        {[](Console&, Platform& platform) {
             KeyQueue keys;
             // CollectKeys stands a million polls without a wait or sleep and throws at the next.
             for (;;)
                 platform.CollectKeys(keys);
         },
         Ending::Stuck},
        {[](Console&, Platform&) {}, Ending::Returned},
    };
    for (const auto& c : cases) {
        ScriptedPlatform platform;
        const auto game = [&](Console& con) { c.game(con, platform); };
        EXPECT_EQ(RunGame(platform, game).ending, c.ending);
    }
}

TEST(RunGame, GivesTheElapsedVirtualTimeAndTheFinalScreen) {
    ScriptedPlatform platform;
    platform.Advance(1s);  // time before the run does not count
    // The clock stands at 1 s when the run starts and has reached 3 s when the key arrives, hence
    // 2 s elapsed.
    platform.KeyAt(3s, "q");
    const GameRun run = RunGame(platform, [](Console& con) {
        while (con.PollKey() != "q") {
        }
        con.PrintText("Ende", LineEnd::No);
        con.EndProgram();
    });
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    EXPECT_EQ(run.elapsed, 2s);
    EXPECT_DOUBLE_EQ(run.elapsed_s(), 2.0);
    EXPECT_EQ(RowText(run.screen, 1), "Ende");
    EXPECT_EQ(CursorAt(run.screen), (RowColumn{1, 5}));
}

TEST(RowText, GivesTheCodePage437BytesFromTheColumnOnWithoutTrailingBlanks) {
    Screen screen;
    // The literal is split after \xE1 because the e that follows is a hexadecimal digit and would
    // be read as part of the escape.
    const std::string bytes =
        "\x01\x02 \x18\x19\x1B\x1A \xB0\xDB\xDC\xDF f\x81r schie\xE1"
        "en";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        screen.SetCell(2, static_cast<int>(i) + 3,
                       Cell{static_cast<std::uint8_t>(bytes[i]), TextAttribute(7, 0)});
    }
    EXPECT_EQ(RowText(screen, 2), "  " + bytes);
    // The bytes start in column 3, so reading from column 5 skips the first two.
    EXPECT_EQ(RowText(screen, 2, 5), bytes.substr(2));
    EXPECT_EQ(RowText(screen, 1), "");
    EXPECT_EQ(RowText(screen, 2, 80), "");
}

// On the graphics screen each cell is read back from its pixels: a glyph in one colour on black,
// a blank, or nothing readable.
TEST(RowText, ReadsTheGraphicsScreenFromItsPixels) {
    ScriptedPlatform platform;
    Console con(platform);
    con.SwitchToGraphics();
    con.SetForeground(14);
    con.MoveCursor(3, 2);
    con.PrintText("Tor \x02", LineEnd::No);
    con.MoveCursor(3, 10);
    con.PrintText("A", LineEnd::No);
    // With cells 8 pixels wide, column 10 begins at x = 9 * 8 = 72.
    con.FillBox({72, 40}, {72, 40}, 2);  // a pixel of another colour spoils the A
    const Screen& screen = con.screen();
    // Columns 7 to 9 are blank but stay in the text, because the unreadable byte in column 10 is
    // not a trailing blank.
    EXPECT_EQ(RowText(screen, 3), std::string(" Tor \x02   ") + kUnreadable);
    EXPECT_EQ(CharAt(screen, 3, 6), '\x02');
    EXPECT_EQ(ColourAt(screen, 3, 6), 14);
    EXPECT_EQ(ColourAt(screen, 3, 7), 0);  // a blank has no colour of its own
    EXPECT_EQ(CharAt(screen, 3, 10), kUnreadable);
    EXPECT_EQ(ColourAt(screen, 3, 10), -1);
    EXPECT_EQ(CellAt(screen, 3, 10), std::nullopt);
}

TEST(ColourAt, GivesTheForegroundOfATextCellWithBlinkingAs16To31) {
    Screen screen;
    screen.SetCell(1, 1, Cell{'a', TextAttribute(30, 0)});
    screen.SetCell(1, 2, Cell{'b', TextAttribute(4, 0)});
    EXPECT_EQ(ColourAt(screen, 1, 1), 30);
    EXPECT_EQ(ColourAt(screen, 1, 2), 4);
}

TEST(RowIs, TestsTheRowAsItReads) {
    Screen screen;
    screen.SetCell(24, 3, Cell{'x', TextAttribute(7, 0)});
    EXPECT_TRUE(RowIs(24, "  x")(screen));
    EXPECT_FALSE(RowIs(24, "x")(screen));
    EXPECT_TRUE(RowIs(23, "")(screen));
}

TEST(ScreenText, HasOneLinePerRow) {
    Screen screen;
    screen.SetCell(1, 1, Cell{'a', 0x07});
    screen.SetCell(25, 80, Cell{'z', 0x07});
    const std::string text = ScreenText(screen);
    // Row 1 gives the a, rows 2 to 24 give 23 bare newlines, and row 25 has 79 blanks before the
    // z.
    EXPECT_EQ(text, "a\n" + std::string(23, '\n') + std::string(79, ' ') + "z\n");
}

TEST(CellAt, GivesTheCharacterAndTheAttributeOfATextCell) {
    Screen screen;
    screen.SetCell(4, 9, Cell{'D', TextAttribute(30, 0)});
    const std::optional<Cell> cell = CellAt(screen, 4, 9);
    // Stops the test here when there is no cell, before it is dereferenced below.
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->character, 'D');
    EXPECT_EQ(ForegroundOf(cell->attribute), 14);
    EXPECT_TRUE(BlinksOf(cell->attribute));
    std::ostringstream printed;
    PrintTo(*cell, &printed);
    EXPECT_EQ(printed.str(), "'D' (68) foreground 14 background 0 blinking");
}

}  // namespace
