#include "support/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using namespace std::chrono_literals;

TEST(RunGame, ReportsHowTheGameEndedAndTheVirtualTimeItTook) {
    const struct {
        std::function<void(Console&)> game;
        Ending ending;
    } cases[] = {
        {[](Console& con) { con.EndProgram(); }, Ending::ProgramEnd},
        {[](Console& con) { con.MoveCursor(26); }, Ending::ProgramError},
        {[](Console& con) {
             for (;;)
                 con.PollKey();
         },
         Ending::ScriptUsedUp},
        {[](Console& con) {
             KeyQueue keys;
             for (;;)
                 con.platform().CollectKeys(keys);
         },
         Ending::Stuck},
        {[](Console&) {}, Ending::Returned},
    };
    for (const auto& c : cases) {
        ScriptedPlatform platform;
        EXPECT_EQ(RunGame(platform, c.game).ending, c.ending);
    }
}

TEST(RunGame, GivesTheElapsedVirtualTimeAndTheFinalScreen) {
    ScriptedPlatform platform;
    platform.Advance(1s);  // time before the run does not count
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

TEST(RowText, ShowsCodePage437GlyphsAndDropsTrailingBlanks) {
    Screen screen;
    const std::string bytes =
        "\x01\x02 \x18\x19\x1B\x1A \xB0\xDB\xDC\xDF f\x81r schie\xE1"
        "en";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        screen.SetCell(2, static_cast<int>(i) + 3,
                       Cell{static_cast<std::uint8_t>(bytes[i]), TextAttribute(7, 0)});
    }
    EXPECT_EQ(RowText(screen, 2), "  ☺☻ ↑↓←→ ░█▄▀ für schießen");
    EXPECT_EQ(RowText(screen, 1), "");
}

TEST(ScreenText, HasOneLinePerRow) {
    Screen screen;
    screen.SetCell(1, 1, Cell{'a', 0x07});
    screen.SetCell(25, 80, Cell{'z', 0x07});
    const std::string text = ScreenText(screen);
    EXPECT_EQ(text, "a\n" + std::string(23, '\n') + std::string(79, ' ') + "z\n");
}

TEST(CellAt, GivesTheCharacterAndTheAttributeOfATextCell) {
    Screen screen;
    screen.SetCell(4, 9, Cell{'D', TextAttribute(30, 0)});
    const std::optional<Cell> cell = CellAt(screen, 4, 9);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->character, 'D');
    EXPECT_EQ(ForegroundOf(cell->attribute), 14);
    EXPECT_TRUE(BlinksOf(cell->attribute));
    std::ostringstream printed;
    PrintTo(*cell, &printed);
    EXPECT_EQ(printed.str(), "'D' (68) foreground 14 background 0 blinking");
}

}  // namespace
