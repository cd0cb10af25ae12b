// The classic set-up: the control help with the win-target entry, and the pitch the turn loop
// starts on.
#include <gtest/gtest.h>

#include "classic/classic_log.h"
#include "classic/classic_match.h"

namespace {

constexpr std::uint8_t kGrey = TextAttribute(7, 0);

TEST(ClassicSetUp, ControlHelpAndPromptStandOnRowsOneToSix) {
    std::vector<std::string> rows;
    CursorState cursor;
    bool all_grey = true;
    ScriptedPlatform platform;
    platform.WhenIdle([&](const Screen& screen) {
        for (int row = 1; row <= 7; ++row)
            rows.push_back(RowText(screen, row));
        cursor = screen.cursor();
        for (int row = 2; row <= 6; ++row) {
            for (int column = 1; column <= static_cast<int>(rows[row - 1].size()); ++column) {
                if (screen.cell(row, column).attribute != kGrey)
                    all_grey = false;
            }
        }
    });
    platform.TypeWhenIdle("1\r");
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], std::string(37, ' ') + "DAXO !!!");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "Steuerung:");
    EXPECT_EQ(rows[3],
              "Spieler: Q : hoch  A : runter  SPACE : Ball schie\xE1"
              "en");
    EXPECT_EQ(rows[4], "Torwart: - : hoch  + : runter");
    const std::string prompt = "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r Unendlich):";
    EXPECT_EQ(rows[5], prompt);
    EXPECT_EQ(rows[6], "");
    EXPECT_TRUE(all_grey);
    // The typed text follows the colon directly: no blank, no question mark.
    EXPECT_EQ(cursor.row, 6);
    EXPECT_EQ(cursor.column, static_cast<int>(prompt.size()) + 1);
}

// Every cell of the screen when the turn loop first waits idle: the pitch, both figures at their
// start rows, and the score line that the first idle pass has drawn.
TEST(ClassicSetUp, PitchCellByCell) {
    struct Expected {
        int row;
        int column;
        std::uint8_t character;
        std::uint8_t attribute;
    };
    std::vector<Expected> expected;
    const std::string title = "DAXO !!!";
    for (int i = 0; i < 8; ++i) {
        expected.push_back({1, 38 + i, static_cast<std::uint8_t>(title[i]), TextAttribute(30, 0)});
    }
    const std::string score_line = "Tore:  0";
    for (int i = 0; i < 8; ++i) {
        expected.push_back(
            {3, 37 + i, static_cast<std::uint8_t>(score_line[i]), TextAttribute(4, 0)});
    }
    for (int column = 1; column <= 80; ++column)
        expected.push_back({4, column, 223, kGrey});
    for (int row = 5; row <= 20; ++row)
        expected.push_back({row, 80, 176, kGrey});
    expected.push_back({12, 1, 2, TextAttribute(1, 0)});
    expected.push_back({12, 78, 1, TextAttribute(6, 0)});

    ScriptedPlatform platform;
    platform.TypeWhenIdle("1\r");
    std::vector<std::string> wrong;
    platform.KeyWhenIdle("x");  // not a key of the match: it only redraws the score line
    platform.WhenIdle([&](const Screen& screen) {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const Cell cell = screen.cell(row, column);
                const Expected* want = nullptr;
                for (const Expected& e : expected) {
                    if (e.row == row && e.column == column)
                        want = &e;
                }
                const bool ok =
                    want ? cell.character == want->character && cell.attribute == want->attribute
                         : cell.character == ' ' && BackgroundOf(cell.attribute) == 0;
                if (!ok)
                    wrong.push_back(std::to_string(row) + "," + std::to_string(column));
            }
        }
    });
    const GameRun run = RunGame(platform, classic::Match);
    EXPECT_EQ(run.ending, Ending::ScriptUsedUp);
    EXPECT_TRUE(wrong.empty()) << "wrong cells, first " << (wrong.empty() ? "" : wrong.front());
    EXPECT_EQ(run.screen.cursor().visible, false);
}

}  // namespace
