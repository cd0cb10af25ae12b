// The duel's turn loop: the key table, the limits of both players, shared cells, the drains and
// the quit dialog.
#include <gtest/gtest.h>

#include "duel/duel_match.h"
#include "duel/duel_test_helpers.h"

namespace {

using namespace duel_scenario;

struct MoveCase {
    const char* name;
    KeyValue key;
    int presses;
    char glyph;
    int row;
    int column;
};

class Move : public testing::TestWithParam<MoveCase> {};

// Pressing on at a limit erases and redraws the figure in the same cell; no trace is left
// anywhere else and the borders stay whole.
TEST_P(Move, StopsAtItsLimit) {
    const MoveCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Press(platform, c.key, c.presses);
    Screen seen;
    platform.WhenIdle([&](const Screen& screen) { seen = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    const std::string cell = std::to_string(c.row) + "," + std::to_string(c.column);
    EXPECT_EQ(CellsShowing(seen, c.glyph), std::vector<std::string>{cell});
    EXPECT_TRUE(FigureAt(seen, c.row, c.column, c.glyph));
    EXPECT_EQ(RowText(seen, 4), std::string(80, '\xDF'));
    EXPECT_EQ(RowText(seen, 23), std::string(80, '\xDC'));
}

INSTANTIATE_TEST_SUITE_P(
    BothPlayers, Move,
    testing::Values(MoveCase{"P1UpOnce", "W", 1, kPlayer1Glyph, 13, 4},
                    MoveCase{"P1UpToRow5", "W", 12, kPlayer1Glyph, 5, 4},
                    MoveCase{"P1DownToRow22", "S", 12, kPlayer1Glyph, 22, 4},
                    MoveCase{"P1LeftStaysAt4", "A", 3, kPlayer1Glyph, 14, 4},
                    MoveCase{"P1RightOnce", "D", 1, kPlayer1Glyph, 14, 5},
                    MoveCase{"P1RightTo65", "D", 70, kPlayer1Glyph, 14, 65},
                    MoveCase{"P1CapsUp", "w", 12, kPlayer1Glyph, 5, 4},
                    MoveCase{"P1CapsDown", "s", 2, kPlayer1Glyph, 16, 4},
                    MoveCase{"P1CapsLeft", "a", 1, kPlayer1Glyph, 14, 4},
                    MoveCase{"P1CapsRight", "d", 2, kPlayer1Glyph, 14, 6},
                    MoveCase{"P2UpToRow5", kUpKey, 12, kPlayer2Glyph, 5, 77},
                    MoveCase{"P2DownToRow22", kDownKey, 12, kPlayer2Glyph, 22, 77},
                    MoveCase{"P2LeftTo15", kLeftKey, 70, kPlayer2Glyph, 14, 15},
                    MoveCase{"P2LeftOnce", kLeftKey, 1, kPlayer2Glyph, 14, 76},
                    MoveCase{"P2RightStaysAt77", kRightKey, 3, kPlayer2Glyph, 14, 77}),
    [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(DuelTurnLoop, BothFiguresInOneCell) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Press(platform, "D", 26);       // player 1 to column 30
    Press(platform, kLeftKey, 47);  // player 2 onto him
    Screen shared;
    platform.WhenIdle([&](const Screen& screen) { shared = screen; });
    Press(platform, kUpKey);  // player 2 leaves: his erase blanks the cell
    Screen left;
    platform.WhenIdle([&](const Screen& screen) { left = screen; });
    Press(platform, "S");  // player 1 is drawn again, one row down
    Screen redrawn;
    platform.WhenIdle([&](const Screen& screen) { redrawn = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    EXPECT_TRUE(FigureAt(shared, 14, 30, kPlayer2Glyph));
    EXPECT_TRUE(CellsShowing(shared, kPlayer1Glyph).empty());
    EXPECT_EQ(CharAt(left, 14, 30), ' ');
    EXPECT_TRUE(FigureAt(left, 13, 30, kPlayer2Glyph));
    EXPECT_TRUE(CellsShowing(left, kPlayer1Glyph).empty());
    EXPECT_EQ(CellsShowing(redrawn, kPlayer1Glyph), std::vector<std::string>{"15,30"});
}

TEST(DuelTurnLoop, OtherKeysOnlyPrintTheScoreLine) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Screen before;
    platform.WhenIdle([&](const Screen& screen) { before = screen; });
    for (const KeyValue& key : {KeyValue("Q"), KeyValue("5"), ExtendedKey(ScanCode::kF1),
                                ExtendedKey(ScanCode::kHome), KeyValue("x")}) {
        platform.KeyWhenIdle(key);
    }
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    for (int row = 1; row <= kGraphicsScreenRows; ++row) {
        EXPECT_EQ(RowText(after, row), RowText(before, row)) << row;
    }
}

// Key repeats that pile up while a move is drawn are drained: a burst moves the figure once.
TEST(DuelTurnLoop, KeysWaitingAfterAMoveAreDrained) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.WhenIdle([](const Screen&) {});
    // Three keys arrive together; the first moves, the drain after it takes the others.
    platform.AtShow({}, {"W"});
    platform.AtShow({}, {"W"});
    platform.AtShow({}, {"W"});
    Screen seen;
    platform.WhenIdle([&](const Screen& screen) { seen = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_EQ(CellsShowing(seen, kPlayer1Glyph), std::vector<std::string>{"13,4"});
}

enum class During { Move, Flight, Message };

class DuelKeysTypedDuring : public testing::TestWithParam<During> {};

// Keys typed while the match is busy wait in the keyboard, and the drain after the move or the
// shot throws them away: none of them acts afterwards. Each of these would show if it did.
// Player 2 steps up to row 13; player 1 then scores from row 14.
TEST_P(DuelKeysTypedDuring, AnActionNeverActAfterIt) {
    const std::vector<KeyValue> burst = {"S", kDownKey, " ", kEnterKey, kEscKey};
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.KeyWhenIdle(kUpKey);
    switch (GetParam()) {
        case During::Move:
            // While player 2's step is drawn: before the drain's first poll.
            platform.AtPoll(
                [](const Screen& screen) { return FigureAt(screen, 13, 77, kPlayer2Glyph); },
                burst);
            break;
        case During::Flight:
            // The scoring step at column 78 reads the first; the others are still waiting.
            platform.KeyWhenIdle(" ");
            platform.AtPoll(BallAt(14, 78), burst);
            break;
        case During::Message:
            platform.KeyWhenIdle(" ");
            platform.AtShow(RowIs(24, "TOOOOOOR !!!"), burst);
            break;
    }
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    const bool shot = GetParam() != During::Move;
    EXPECT_EQ(CellsShowing(after, kPlayer1Glyph), std::vector<std::string>{"14,4"});
    EXPECT_EQ(CellsShowing(after, kPlayer2Glyph), std::vector<std::string>{"13,77"});
    EXPECT_EQ(RowText(after, 24), "");
    EXPECT_EQ(RowText(after, 3), std::string(35, ' ') + (shot ? "Tore: 1 - 0" : "Tore: 0 - 0"));
}

std::string DuringName(const testing::TestParamInfo<During>& info) {
    static const char* const kNames[] = {"Move", "Flight", "Message"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Actions, DuelKeysTypedDuring,
                         testing::Values(During::Move, During::Flight, During::Message),
                         DuringName);

TEST(DuelTurnLoop, QuitAnsweredNoGoesOn) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.KeyWhenIdle(kEscKey);
    Screen asked;
    platform.WhenIdle([&](const Screen& screen) { asked = screen; });
    platform.KeyWhenIdle("x");  // ignored by the question
    platform.KeyWhenIdle("n");
    Screen answered;
    platform.WhenIdle([&](const Screen& screen) { answered = screen; });
    platform.KeyWhenIdle("W");
    Screen moved;
    platform.WhenIdle([&](const Screen& screen) { moved = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_EQ(RowText(asked, 24), "Wirklich beenden [J|N]");
    EXPECT_EQ(RowText(answered, 24), "");
    EXPECT_TRUE(FigureAt(moved, 13, 4, kPlayer1Glyph));
}

// The turn loop does not drain after the question: a key waiting right behind the N is acted on
// at once, after the N has blanked the question's row.
TEST(DuelTurnLoop, AKeyRightAfterNoActs) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.KeyWhenIdle(kEscKey);
    platform.AtPoll(RowIs(24, "Wirklich beenden [J|N]"), {"n"});
    Screen answered;
    platform.AtPoll({}, {"S"}, [&](const Screen& screen) { answered = screen; });
    Screen moved;
    platform.WhenIdle([&](const Screen& screen) { moved = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_EQ(RowText(answered, 24), "Wirklich beenden [J|N]");
    EXPECT_EQ(RowText(moved, 24), "");
    EXPECT_EQ(CellsShowing(moved, kPlayer1Glyph), std::vector<std::string>{"15,4"});
}

TEST(DuelTurnLoop, QuitAnsweredYesEndsOnTheTextScreen) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.KeyWhenIdle(kEscKey);
    platform.KeyWhenIdle("j");
    platform.KeyWhenIdle("W");  // never taken
    const GameRun run = RunGame(platform, duel::Match);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    EXPECT_EQ(platform.entries_left(), 1u);
    ASSERT_EQ(run.screen.mode(), ScreenMode::Text);
    for (int column = 1; column <= kColumns; ++column) {
        const Cell cell = run.screen.cell(1, column);
        const bool title = column >= 38 && column <= 43;
        EXPECT_EQ(cell.character, title ? "DAXO !"[column - 38] : ' ') << column;
        if (title) {
            EXPECT_EQ(cell.attribute, TextAttribute(30, 0));
        }
    }
    for (int row = 2; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            EXPECT_EQ(run.screen.cell(row, column).character, ' ') << row << "," << column;
        }
    }
}

}  // namespace
