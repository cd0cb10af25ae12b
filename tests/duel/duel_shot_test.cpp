// The duel shot of both players: the flight, the keeper's moves, the three outcomes, the
// resolution and the win test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "duel/duel_match.h"
#include "duel/duel_test_helpers.h"

namespace {

using namespace duel_scenario;

// The first virtual moment at which each ball column of the given row was seen at a key poll.
struct FlightLog {
    std::vector<int> columns;
    std::vector<Instant> times;
};

void LogFlight(ScriptedPlatform& platform, FlightLog& log, int row) {
    platform.OnEveryPoll([&platform, &log, row](const Screen& screen) {
        if (screen.mode() != ScreenMode::Graphics)
            return;
        for (int column = 1; column <= 80; ++column) {
            if (!BallAt(row, column)(screen))
                continue;
            if (log.columns.empty() || log.columns.back() != column) {
                log.columns.push_back(column);
                log.times.push_back(platform.Now());
            }
            return;
        }
    });
}

std::vector<int> Range(int from, int to) {
    std::vector<int> columns;
    const int step = from <= to ? 1 : -1;
    for (int c = from; c != to + step; c += step)
        columns.push_back(c);
    return columns;
}

std::vector<KeyValue> With(std::vector<KeyValue> keys, const KeyValue& key) {
    keys.push_back(key);
    return keys;
}
std::vector<KeyValue> Times(const KeyValue& key, int n) {
    return std::vector<KeyValue>(n, key);
}

struct MissCase {
    const char* name;
    bool player1_shoots;
    KeyValue row_key;  // moves both players to the row
    int presses;
    int row;
};

class Miss : public testing::TestWithParam<MissCase> {};

// Just outside the nets the ball flies to the far edge, even straight through the keeper.
TEST_P(Miss, BesideTheNetsFliesOnToTheEdge) {
    const MissCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Press(platform, c.row_key == "W" ? "W" : "S", c.presses);
    Press(platform, c.row_key == "W" ? kUpKey : kDownKey, c.presses);
    FlightLog log;
    LogFlight(platform, log, c.row);
    platform.KeyWhenIdle(c.player1_shoots ? " " : kEnterKey);
    Screen message;
    platform.AtShow(RowIs(24, "Daneben !!!"), {}, [&](const Screen& s) { message = s; });
    Screen after;
    platform.WhenIdle([&](const Screen& s) { after = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(log.columns, c.player1_shoots ? Range(6, 79) : Range(75, 2));
    EXPECT_EQ(ColourOfText(message, 24, 1, "Daneben !!!"), 4);
    EXPECT_TRUE(FigureAt(after, c.row, 4, kPlayer1Glyph));
    EXPECT_TRUE(FigureAt(after, c.row, 77, kPlayer2Glyph));
    EXPECT_EQ(RowText(after, 24), "");
    EXPECT_EQ(RowText(after, 3), std::string(35, ' ') + "Tore: 0 - 0");
}

INSTANTIATE_TEST_SUITE_P(RowsBesideTheNets, Miss,
                         testing::Values(MissCase{"Player1Row8", true, "W", 6, 8},
                                         MissCase{"Player1Row21", true, "S", 7, 21},
                                         MissCase{"Player2Row8", false, "W", 6, 8},
                                         MissCase{"Player2Row21", false, "S", 7, 21}),
                         [](const testing::TestParamInfo<MissCase>& info) {
                             return info.param.name;
                         });

TEST(DuelShot, SaveAtColumn60HidesTheKeeperUntilTheRedraw) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Press(platform, kLeftKey, 17);
    FlightLog log;
    LogFlight(platform, log, 14);
    platform.KeyWhenIdle(" ");
    Screen message;
    platform.AtShow(RowIs(24, "Gehalten !!!"), {}, [&](const Screen& s) { message = s; });
    Screen after;
    platform.WhenIdle([&](const Screen& s) { after = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(log.columns, Range(6, 60));
    EXPECT_EQ(CharAt(message, 14, 60), ' ');
    EXPECT_TRUE(CellsShowing(message, kPlayer2Glyph).empty());
    EXPECT_EQ(ColourOfText(message, 24, 1, "Gehalten !!!"), 4);
    EXPECT_TRUE(FigureAt(after, 14, 60, kPlayer2Glyph));
    EXPECT_TRUE(FigureAt(after, 14, 4, kPlayer1Glyph));
    EXPECT_EQ(RowText(after, 3), std::string(35, ' ') + "Tore: 0 - 0");
}

struct ScoreCase {
    const char* name;
    bool player1_shoots;
    std::vector<KeyValue> set_up;  // take the keeper to row 13 and his column
    int keeper_column;
    int ball_shown_column;
    std::string score_line;
};

class Score : public testing::TestWithParam<ScoreCase> {};

// The keeper one row off: the ball goes in at the goal line, however far out he stands, and
// waits beside the net while the message shows, with the new count enlarged; the score line
// catches up on the next idle pass.
TEST_P(Score, ShowsTheBallBesideTheNetAndTheEnlargedCount) {
    const ScoreCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    for (const KeyValue& key : c.set_up)
        platform.KeyWhenIdle(key);
    FlightLog log;
    LogFlight(platform, log, 14);
    platform.KeyWhenIdle(c.player1_shoots ? " " : kEnterKey);
    Screen message;
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {}, [&](const Screen& s) { message = s; });
    Screen after;
    platform.WhenIdle([&](const Screen& s) { after = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    // The ball beside the net is drawn after the last step's poll and gone by the next poll.
    EXPECT_EQ(log.columns, c.player1_shoots ? Range(6, 78) : Range(75, 3));
    EXPECT_TRUE(BallAt(14, c.ball_shown_column)(message));
    EXPECT_EQ(ColourOfText(message, 24, 1, "TOOOOOOR !!!"), 4);
    EXPECT_EQ(RowText(message, 3), std::string(35, ' ') + "Tore: 0 - 0");
    ExpectDotsOf(message, 1, c.player1_shoots ? 0 : 1);
    EXPECT_EQ(CharAt(after, 14, c.ball_shown_column), ' ');
    EXPECT_EQ(RowText(after, 3), std::string(35, ' ') + c.score_line);
    EXPECT_TRUE(BoxIs(after, 130, 130, 480, 331, 0));
    // The put-back and the dots leave the rest of the field alone.
    // The number stays in row 1 in colour 15, which shows black.
    EXPECT_EQ(RowText(after, 1), " 1" + std::string(35, ' ') + "DAXO !!!");
    EXPECT_EQ(ColourAt(after, 1, 2), 15);
    EXPECT_EQ(after.palette()[15], (Rgb6{0, 0, 0}));
    EXPECT_EQ(RowText(after, 4), std::string(80, '\xDF'));
    EXPECT_EQ(RowText(after, 23), std::string(80, '\xDC'));
    for (int row = 9; row <= 20; ++row) {
        EXPECT_EQ(CharAt(after, row, 1), '\xB0') << row;
        EXPECT_EQ(CharAt(after, row, 80), '\xB0') << row;
    }
    const std::string shooter_cell = c.player1_shoots ? "14,4" : "14,77";
    const std::string keeper_cell = "13," + std::to_string(c.keeper_column);
    EXPECT_EQ(CellsShowing(after, kPlayer1Glyph),
              std::vector<std::string>{c.player1_shoots ? shooter_cell : keeper_cell});
    EXPECT_EQ(CellsShowing(after, kPlayer2Glyph),
              std::vector<std::string>{c.player1_shoots ? keeper_cell : shooter_cell});
}

// The keepers out on the field stand clear of the put-back rectangle, which must be blank after.
INSTANTIATE_TEST_SUITE_P(
    BothPlayers, Score,
    testing::Values(ScoreCase{"Player1", true, {kUpKey}, 77, 79, "Tore: 1 - 0"},
                    ScoreCase{"Player2", false, {"W"}, 4, 2, "Tore: 0 - 1"},
                    ScoreCase{"Player1PastAKeeperOutOnTheField", true,
                              With(Times(kLeftKey, 7), kUpKey), 70, 79, "Tore: 1 - 0"},
                    ScoreCase{"Player2PastAKeeperOutOnTheField", false, With(Times("D", 6), "W"),
                              10, 2, "Tore: 0 - 1"}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

TEST(DuelShot, FromColumn65TheBallCrossesColumns67To78) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Press(platform, "D", 61);
    platform.KeyWhenIdle(kUpKey);
    FlightLog log;
    LogFlight(platform, log, 14);
    platform.KeyWhenIdle(" ");
    bool scored = false;
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {},
                    [&](const Screen& s) { scored = BallAt(14, 79)(s); });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_EQ(log.columns, Range(67, 78));
    EXPECT_TRUE(scored);
}

// The shooter is drawn last after the put-back, so in a shared cell his glyph is the one seen.
TEST(DuelShot, TheShooterIsRedrawnLast) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Press(platform, "D", 26);       // player 1 to column 30
    Press(platform, kLeftKey, 47);  // player 2 onto him, drawn last
    Screen shared;
    platform.WhenIdle([&](const Screen& s) { shared = s; });
    platform.KeyWhenIdle(" ");
    Screen after_player1;
    platform.WhenIdle([&](const Screen& s) { after_player1 = s; });
    platform.KeyWhenIdle(kEnterKey);
    Screen after_player2;
    platform.WhenIdle([&](const Screen& s) { after_player2 = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_TRUE(FigureAt(shared, 14, 30, kPlayer2Glyph));
    EXPECT_TRUE(FigureAt(after_player1, 14, 30, kPlayer1Glyph));
    EXPECT_EQ(RowText(after_player1, 3), std::string(35, ' ') + "Tore: 1 - 0");
    EXPECT_TRUE(FigureAt(after_player2, 14, 30, kPlayer2Glyph));
    EXPECT_EQ(RowText(after_player2, 3), std::string(35, ' ') + "Tore: 1 - 1");
}

struct KeeperCase {
    const char* name;
    bool player1_shoots;
    std::vector<KeyValue> set_up;  // keys before the shot
    int ball_column;               // the ball's column at the keeper's key
    KeyValue keeper_key;
    std::string message;
    int keeper_row;
    int keeper_column;
};

class Keeper : public testing::TestWithParam<KeeperCase> {};

// A save needs the keeper in the ball's cell at the test of a step, after his move in it. Wherever
// he steps, his old cell is erased: near his net it lies clear of the put-back, which would
// blank it anyway.
TEST_P(Keeper, SavesOnlyInTheBallsCell) {
    const KeeperCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    for (const KeyValue& key : c.set_up)
        platform.KeyWhenIdle(key);
    platform.KeyWhenIdle(c.player1_shoots ? " " : kEnterKey);
    platform.AtPoll(BallAt(14, c.ball_column), {c.keeper_key});
    platform.AtShow(RowIs(24, c.message));
    Screen after;
    platform.WhenIdle([&](const Screen& s) { after = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    const char glyph = c.player1_shoots ? kPlayer2Glyph : kPlayer1Glyph;
    EXPECT_TRUE(FigureAt(after, c.keeper_row, c.keeper_column, glyph));
    const std::string cell = std::to_string(c.keeper_row) + "," + std::to_string(c.keeper_column);
    EXPECT_EQ(CellsShowing(after, glyph), std::vector<std::string>{cell});
}

const std::vector<KeyValue> kPlayer2To40 = std::vector<KeyValue>(37, kLeftKey);

INSTANTIATE_TEST_SUITE_P(
    Moves, Keeper,
    testing::Values(
        // Player 2 on column 40.
        KeeperCase{"StandsStill", true, kPlayer2To40, 39, "", "Gehalten !!!", 14, 40},
        KeeperCase{"SwapsPlaces", true, kPlayer2To40, 40, kLeftKey, "TOOOOOOR !!!", 14, 39},
        KeeperCase{"TwoInFrontStepsIn", true, kPlayer2To40, 38, kLeftKey, "Gehalten !!!", 14, 39},
        KeeperCase{"StepsBackStillSaves", true, kPlayer2To40, 39, kRightKey, "Gehalten !!!", 14,
                   41},
        KeeperCase{"StepsDownIntoTheRow", true, With(kPlayer2To40, kUpKey), 40, kDownKey,
                   "Gehalten !!!", 14, 40},
        KeeperCase{"StepsUpIntoTheRowEarly", true, With(kPlayer2To40, kDownKey), 20, kUpKey,
                   "Gehalten !!!", 14, 40},
        KeeperCase{"StepsOutOfTheRow", true, kPlayer2To40, 39, kDownKey, "TOOOOOOR !!!", 15, 40},
        // Player 2 a row off, by his net.
        KeeperCase{"StepsUpByTheNet", true, {kUpKey}, 10, kUpKey, "TOOOOOOR !!!", 12, 77},
        KeeperCase{"StepsOutByTheNet", true, {kUpKey}, 10, kLeftKey, "TOOOOOOR !!!", 13, 76},
        // Player 1 keeps with his letters, in either case; player 2 shoots from column 77.
        KeeperCase{"Player1StandsStill", false, Times("D", 36), 41, "", "Gehalten !!!", 14, 40},
        KeeperCase{"Player1SwapsPlaces", false, Times("D", 36), 40, "d", "TOOOOOOR !!!", 14, 41},
        KeeperCase{"Player1StepsDownIntoTheRow", false, With(Times("D", 36), "W"), 40, "S",
                   "Gehalten !!!", 14, 40},
        KeeperCase{"Player1StepsUpIntoTheRow", false, With(Times("D", 36), "s"), 40, "w",
                   "Gehalten !!!", 14, 40},
        KeeperCase{"Player1TwoInFrontStepsIn", false, Times("D", 36), 42, "D", "Gehalten !!!", 14,
                   41},
        KeeperCase{"Player1StepsOutOfTheRow", false, Times("D", 36), 41, "s", "TOOOOOOR !!!", 15,
                   40},
        KeeperCase{"Player1StepsUpByTheNet", false, {"W"}, 70, "w", "TOOOOOOR !!!", 12, 4},
        KeeperCase{"Player1StepsOutByTheNet", false, {"W"}, 70, "D", "TOOOOOOR !!!", 13, 5}),
    [](const testing::TestParamInfo<KeeperCase>& info) { return info.param.name; });

struct KeeperLimitCase {
    const char* name;
    bool player1_shoots;
    std::vector<KeyValue> set_up;
    KeyValue keeper_key;
    int keeper_row;
    int keeper_column;
};

class KeeperLimit : public testing::TestWithParam<KeeperLimitCase> {};

// The keeper's limits during the flight are those of the turn loop.
TEST_P(KeeperLimit, HoldsDuringTheFlight) {
    const KeeperLimitCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    for (const KeyValue& key : c.set_up)
        platform.KeyWhenIdle(key);
    platform.KeyWhenIdle(c.player1_shoots ? " " : kEnterKey);
    // The key at three steps in a row.
    const int first = c.player1_shoots ? 10 : 70;
    const int step = c.player1_shoots ? 1 : -1;
    for (int i = 0; i < 3; ++i)
        platform.AtPoll(BallAt(14, first + i * step), {c.keeper_key});
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"));
    Screen after;
    platform.WhenIdle([&](const Screen& s) { after = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    const char glyph = c.player1_shoots ? kPlayer2Glyph : kPlayer1Glyph;
    const std::string cell = std::to_string(c.keeper_row) + "," + std::to_string(c.keeper_column);
    EXPECT_EQ(CellsShowing(after, glyph), std::vector<std::string>{cell});
}

INSTANTIATE_TEST_SUITE_P(
    BothKeepers, KeeperLimit,
    testing::Values(KeeperLimitCase{"Player2Down", true, Times(kDownKey, 8), kDownKey, 22, 77},
                    KeeperLimitCase{"Player2Up", true, Times(kUpKey, 9), kUpKey, 5, 77},
                    KeeperLimitCase{"Player2Right", true, {kUpKey}, kRightKey, 13, 77},
                    KeeperLimitCase{"Player2Left", true, With(Times(kLeftKey, 62), kUpKey),
                                    kLeftKey, 13, 15},
                    KeeperLimitCase{"Player1Down", false, Times("S", 8), "S", 22, 4},
                    KeeperLimitCase{"Player1Up", false, Times("W", 9), "w", 5, 4},
                    KeeperLimitCase{"Player1Left", false, {"W"}, "a", 13, 4},
                    KeeperLimitCase{"Player1Right", false, With(Times("D", 61), "W"), "D", 13, 65}),
    [](const testing::TestParamInfo<KeeperLimitCase>& info) { return info.param.name; });

TEST(DuelShot, KeysDuringTheFlightAndTheWaitAreDropped) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.KeyWhenIdle(kUpKey);
    platform.KeyWhenIdle(" ");
    // The shooter's own keys, a second shot and Esc in flight; more keys during the wait.
    platform.AtPoll(BallAt(14, 10), {"W"});
    platform.AtPoll(BallAt(14, 11), {" "});
    platform.AtPoll(BallAt(14, 12), {kEscKey});
    platform.AtPoll(BallAt(14, 13), {"D"});
    platform.AtPoll(BallAt(14, 14), {kEnterKey});
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {"S"});
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {" "});
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {kDownKey});
    Screen after;
    platform.WhenIdle([&](const Screen& s) { after = s; });
    platform.KeyWhenIdle("S");
    Screen moved;
    platform.WhenIdle([&](const Screen& s) { moved = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_EQ(CellsShowing(after, kPlayer1Glyph), std::vector<std::string>{"14,4"});
    EXPECT_EQ(CellsShowing(after, kPlayer2Glyph), std::vector<std::string>{"13,77"});
    EXPECT_EQ(RowText(after, 24), "");
    EXPECT_EQ(RowText(after, 3), std::string(35, ' ') + "Tore: 1 - 0");
    EXPECT_EQ(CellsShowing(moved, kPlayer1Glyph), std::vector<std::string>{"15,4"});
}

TEST(DuelShot, EachStepAfterTheSecondLastsSixteenTonePeriods) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    platform.KeyWhenIdle(kUpKey);
    FlightLog log;
    LogFlight(platform, log, 14);
    platform.KeyWhenIdle(" ");
    Instant message_at{0};
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {},
                    [&](const Screen&) { message_at = platform.Now(); });
    // The next poll is the drain's, after the wait and the put-back.
    Instant drained_at{0};
    platform.AtPoll({}, {}, [&](const Screen&) { drained_at = platform.Now(); });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    ASSERT_EQ(log.columns, Range(6, 78));

    const double period_ns = kTonePeriodS * 1e9;
    // The first two rests go into an idle queue at once; from then on each step waits for the
    // rest before it.
    EXPECT_LE((log.times[2] - log.times[0]).count(), std::llround(16 * period_ns));
    for (std::size_t i = 3; i < log.times.size(); ++i) {
        const double step_ns = static_cast<double>((log.times[i] - log.times[i - 1]).count());
        EXPECT_NEAR(step_ns, 16 * period_ns, 2.0) << "step to column " << log.columns[i];
    }
    // From the third step (column 8) to the scoring step (column 78), 70 rests.
    EXPECT_NEAR(static_cast<double>((log.times.back() - log.times[2]).count()), 70 * 16 * period_ns,
                2.0);
    // The message holds for a second, and a little more as the clock moves in steps of about
    // one tick (0.055 s).
    const double hold_s = std::chrono::duration<double>(drained_at - message_at).count();
    EXPECT_GT(hold_s, 1.0);
    EXPECT_LT(hold_s, 1.06);
}

// Saves and misses never end the match; player 2's first score reaches the target of 1.
TEST(DuelWin, OnlyTheScoreThatReachesTheTargetEndsTheMatch) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("1\r");
    platform.KeyWhenIdle(" ");  // player 2 stands in the ball's row at column 77: saved
    platform.AtShow(RowIs(24, "Gehalten !!!"));
    Press(platform, "W", 6);
    platform.KeyWhenIdle(" ");  // from row 8: missed
    platform.AtShow(RowIs(24, "Daneben !!!"));
    platform.KeyWhenIdle(kEnterKey);  // player 1 on row 8: scored
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"));
    platform.WhenIdle([](const Screen&) {});  // never reached
    const GameRun run = RunGame(platform, duel::Match);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    EXPECT_EQ(platform.entries_left(), 1u);
    // The end leaves the graphics screen for a blank text screen.
    ASSERT_EQ(run.screen.mode(), ScreenMode::Text);
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            EXPECT_EQ(run.screen.cell(row, column).character, ' ') << row << "," << column;
        }
    }
}

// With a fractional target no score ever equals it: the counts pass 9 and 99, the score line
// moves left as it grows, and the dots of a third digit stay right of the put-back.
TEST(DuelWin, AFractionalTargetLetsTheCountsGrowPast99) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("0.5\r");
    platform.KeyWhenIdle(kUpKey);
    Screen at_10;
    Screen message_100;
    Screen at_100;
    for (int score = 1; score <= 100; ++score) {
        platform.KeyWhenIdle(" ");
        if (score == 10) {
            platform.WhenIdle([&](const Screen& s) { at_10 = s; });
        }
    }
    // The last shot's message, and the field after it.
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {}, [&](const Screen& s) { message_100 = s; });
    platform.WhenIdle([&](const Screen& s) { at_100 = s; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(RowText(at_10, 3), std::string(34, ' ') + "Tore: 10 - 0");
    EXPECT_EQ(RowText(at_100, 3), std::string(33, ' ') + "Tore: 100 - 0");
    ExpectDotsOf(message_100, 100, 0);
    int left_of_putback = 0;
    for (int y = 100; y <= 410; ++y) {
        for (int x = 8; x < 632; ++x) {  // the nets in columns 1 and 80 are grey too
            if (at_100.pixel(x, y) != 7) {
                continue;
            }
            EXPECT_TRUE(x > 480 || y < 130 || y > 331) << x << "," << y;
            left_of_putback += x >= 510;
        }
    }
    EXPECT_GT(left_of_putback, 0);
}

}  // namespace
