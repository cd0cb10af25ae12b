// The classic shot: its outcome by the rows, the keeper's last-moment move, keys during the
// flight, the pace of the ball, and the win test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "classic/classic_log.h"
#include "classic/classic_match.h"

namespace {

const std::string kSaved = "Gehalten !!!";
const std::string kScored = "TOOOOOOR !!!";
const std::string kMissed = "Daneben !!!";

// Keys that take a figure from its start row 12 to the row.
std::string StrikerTo(int row) {
    return std::string(std::abs(row - 12), row < 12 ? 'Q' : 'A');
}
std::string KeeperTo(int row) {
    return std::string(std::abs(row - 12), row < 12 ? '-' : '+');
}

enum class Keeper {
    Stays,         // on his start row 12
    OnStrikerRow,  // moved onto the striker's row before the shot, as far as he can go
    Restless,      // "+" and "-" in turn in every step up to the keeper's column: ends on 13
};

struct RowCase {
    int striker_row = 0;
    Keeper keeper = Keeper::Stays;
};

std::string ExpectedMessage(const RowCase& c) {
    if (c.striker_row > 20)
        return kMissed;
    if (c.keeper == Keeper::OnStrikerRow)
        return kSaved;
    const int keeper_row = c.keeper == Keeper::Stays ? 12 : 13;
    return c.striker_row == keeper_row ? kSaved : kScored;
}

class ClassicShotFromRow : public testing::TestWithParam<RowCase> {};

TEST_P(ClassicShotFromRow, OutcomeFollowsTheRows) {
    const RowCase& c = GetParam();
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    std::string keys = StrikerTo(c.striker_row);
    if (c.keeper == Keeper::OnStrikerRow)
        keys += KeeperTo(std::min(c.striker_row, 20));
    platform.TypeWhenIdle(keys + " ");
    if (c.keeper == Keeper::Restless) {
        for (int column = 2; column <= 78; ++column) {
            platform.AtPoll(BallInColumn(column), {column % 2 == 0 ? "+" : "-"});
        }
    }
    platform.WhenIdle([](const Screen&) {});
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.messages().size(), 1u);
    const std::string& message = log.messages()[0].text;
    EXPECT_EQ(message, ExpectedMessage(c));
    // Every message is red.
    EXPECT_EQ(log.messages()[0].attributes,
              std::vector<std::uint8_t>(message.size(), TextAttribute(4, 0)));
    // The ball shows in every column on its way; it reaches 79 only on a miss or a score.
    ASSERT_EQ(log.flights().size(), 1u);
    const std::vector<BallFrame>& flight = log.flights()[0];
    EXPECT_EQ(flight.front().column, 2);
    for (std::size_t i = 1; i < flight.size(); ++i) {
        EXPECT_EQ(flight[i].column, flight[i - 1].column + 1);
    }
    EXPECT_EQ(flight.back().column, message == kSaved ? 78 : 79);
    // A restless keeper's key of each step shows from the next step on: from the first step of
    // the flight, on 13 after each "+" and back on 12 after each "-".
    for (const BallFrame& frame : flight) {
        if (c.keeper == Keeper::Restless && frame.column != 78) {
            EXPECT_EQ(frame.keeper_row, frame.column % 2 == 0 ? 12 : 13) << frame.column;
        }
    }
}

std::vector<RowCase> RowCases() {
    std::vector<RowCase> cases;
    for (int row = 5; row <= 22; ++row) {
        for (Keeper keeper : {Keeper::Stays, Keeper::OnStrikerRow, Keeper::Restless}) {
            cases.push_back({row, keeper});
        }
    }
    return cases;
}

std::string RowCaseName(const testing::TestParamInfo<RowCase>& info) {
    static const char* const kKeeperNames[] = {"KeeperStays", "KeeperOnStrikerRow",
                                               "KeeperRestless"};
    return "Row" + std::to_string(info.param.striker_row) +
           kKeeperNames[static_cast<int>(info.param.keeper)];
}

INSTANTIATE_TEST_SUITE_P(Rows, ClassicShotFromRow, testing::ValuesIn(RowCases()), RowCaseName);

struct LastMomentCase {
    const char* name;
    std::string keeper_keys;  // before the shot; the striker stays on row 12
    KeyValue key_at_78;
    std::string message;
    int keeper_row_after;
};

class ClassicLastMoment : public testing::TestWithParam<LastMomentCase> {};

// The key read in the step in which the ball reaches the keeper's column still decides the shot.
TEST_P(ClassicLastMoment, KeeperMoveAtColumn78Decides) {
    const LastMomentCase& c = GetParam();
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    platform.TypeWhenIdle(c.keeper_keys + " ");
    platform.AtPoll(BallInColumn(78), {c.key_at_78});
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].text, c.message);
    // The clean-up draws the keeper where the last key left him and removes the ball.
    EXPECT_EQ(KeeperRowOn(after), c.keeper_row_after);
    EXPECT_EQ(BallColumnOn(after), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClassicLastMoment,
    testing::Values(LastMomentCase{"OntoTheRowFromBelow", "+", "-", kSaved, 12},
                    LastMomentCase{"OntoTheRowFromAbove", "-", "+", kSaved, 12},
                    LastMomentCase{"OffTheRowDown", "", "+", kScored, 13},
                    LastMomentCase{"OffTheRowUp", "", "-", kScored, 11}),
    [](const testing::TestParamInfo<LastMomentCase>& info) { return info.param.name; });

// A step reads its key before its rest: a key that arrives during the rest of the step at
// column 78 comes too late for the shot.
TEST(ClassicShot, KeeperKeyDuringTheLastRestIsTooLate) {
    Instant at_78{};
    {
        ScriptedPlatform dry_run;
        const ClassicLog dry_log(dry_run);
        dry_run.TypeWhenIdle("0\r");
        dry_run.KeyWhenIdle(" ");
        dry_run.WhenIdle([](const Screen&) {});
        EXPECT_EQ(RunGame(dry_run, classic::Match).ending, Ending::ScriptUsedUp);
        ASSERT_EQ(dry_log.flights().size(), 1u);
        ASSERT_EQ(dry_log.flights()[0].back().column, 78);
        at_78 = dry_log.flights()[0].back().at;
    }
    using std::chrono::nanoseconds;
    for (const auto& [key_at, message] :
         {std::pair{at_78 - nanoseconds(1), kScored}, std::pair{at_78 + nanoseconds(1), kSaved}}) {
        ScriptedPlatform platform;
        const ClassicLog log(platform);
        platform.TypeWhenIdle("0\r");
        platform.KeyWhenIdle(" ");
        platform.KeyAt(key_at, "+");
        platform.WhenIdle([](const Screen&) {});
        EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_EQ(log.messages()[0].text, message);
    }
}

// One key is read per step of the flight and only "+" and "-" count; the rest are lost, and what
// is still waiting when the shot ends is thrown away.
TEST(ClassicShot, KeysDuringTheFlightAreReadOnePerStepAndLost) {
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    platform.KeyWhenIdle(" ");
    platform.AtPoll(BallInColumn(10), {"A", "Q", " ", "\x1b", "+"});
    platform.AtPoll(BallInColumn(70), {"a", "q", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"});
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.flights().size(), 1u);
    for (const BallFrame& frame : log.flights()[0]) {
        if (frame.column == 78)
            continue;  // the ball covers the keeper's cell
        // The fifth key, "+", is read in the step of column 14 and shows from column 15 on.
        EXPECT_EQ(frame.keeper_row, frame.column <= 14 ? 12 : 13) << "column " << frame.column;
    }
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].text, kScored);
    EXPECT_EQ(StrikerRowOn(after), 12);
    EXPECT_EQ(RowText(after, 23), "");
}

struct KeeperStepCase {
    const char* name;
    KeyValue key;
    int keeper_row;
};

class ClassicKeeperStepInFlight : public testing::TestWithParam<KeeperStepCase> {};

// A keeper who steps during the flight leaves no trace in his old cell, which the ball along the
// striker's row 16 never passes.
TEST_P(ClassicKeeperStepInFlight, ErasesHisOldCell) {
    const KeeperStepCase& c = GetParam();
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    platform.TypeWhenIdle(StrikerTo(16) + " ");
    platform.AtPoll(BallInColumn(10), {c.key});
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.flights().size(), 1u);
    for (const BallFrame& frame : log.flights()[0]) {
        EXPECT_EQ(frame.keeper_row, frame.column <= 10 ? 12 : c.keeper_row) << frame.column;
    }
    EXPECT_EQ(KeeperRowsOn(after), std::vector<int>{c.keeper_row});
}

INSTANTIATE_TEST_SUITE_P(Keys, ClassicKeeperStepInFlight,
                         testing::Values(KeeperStepCase{"Down", "+", 13},
                                         KeeperStepCase{"Up", "-", 11}),
                         [](const testing::TestParamInfo<KeeperStepCase>& info) {
                             return info.param.name;
                         });

// A step lasts one rest of 0.25 clock ticks: 9 periods of the tone grid. A rest waits until
// the one before it has a single period left, and the queue takes two rests before that, so the
// first two steps follow at once and the grid sets the pace from the first boundary after the
// space key on.
TEST(ClassicShot, StepsFollowTheToneGrid) {
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    platform.KeyWhenIdle(" ");
    platform.WhenIdle([](const Screen&) {});
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.flights().size(), 1u);
    const std::vector<BallFrame>& flight = log.flights()[0];
    ASSERT_EQ(flight.size(), 77u);  // columns 2 to 78, saved
    const double key_s = SecondsBetween(Instant{0}, flight[0].at);
    const double first_boundary_s = (std::floor(key_s / kTonePeriodS) + 1) * kTonePeriodS;
    auto periods_after_boundary = [&](Instant at) {
        return (SecondsBetween(Instant{0}, at) - first_boundary_s) / kTonePeriodS;
    };
    EXPECT_EQ(flight[1].at, flight[0].at);
    for (std::size_t i = 2; i < flight.size(); ++i) {
        const int column = flight[i].column;
        EXPECT_NEAR(periods_after_boundary(flight[i].at), 9 * (column - 3) - 1, 1e-5)
            << "column " << column;
    }
    // The message follows the rest of the last step, the one at column 78.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NEAR(periods_after_boundary(log.messages()[0].at), 9 * 76 - 1, 1e-5);
}

// The message stands for the one-second wait, which ends on the first clock reading more than a
// second on; readings come in hundredths.
TEST(ClassicShot, MessageStandsForOneSecond) {
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    platform.KeyWhenIdle(" ");
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.messages().size(), 1u);
    ASSERT_TRUE(log.messages()[0].gone_at.has_value());
    const double shown_s = SecondsBetween(log.messages()[0].at, *log.messages()[0].gone_at);
    EXPECT_GT(shown_s, 1.0);
    EXPECT_LE(shown_s, 1.02);
    EXPECT_EQ(RowText(after, 23), "");
    EXPECT_EQ(KeeperRowOn(after), 12);
}

struct WinCase {
    const char* name;
    std::string entry;
    int scores_to_win;  // 0: the match cannot be won
};

class ClassicWinTarget : public testing::TestWithParam<WinCase> {};

// The same play for every target: a score, a save, a miss, and three more scores.
TEST_P(ClassicWinTarget, OnlyTheScoreThatMeetsTheTargetWins) {
    const WinCase& c = GetParam();
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle(c.entry + "\r");
    platform.TypeWhenIdle("+ ");           // keeper to 13: score 1
    platform.TypeWhenIdle("- ");           // keeper back to 12: saved
    platform.TypeWhenIdle("AAAAAAAAA ");   // striker to 21: missed
    platform.TypeWhenIdle("QQQQQQQQQ+ ");  // back to 12, keeper to 13: score 2
    platform.TypeWhenIdle(" ");            // score 3
    platform.TypeWhenIdle(" ");            // score 4
    std::string score_line;
    platform.WhenIdle([&](const Screen& screen) { score_line = RowText(screen, 3, 37); });
    const GameRun run = RunGame(platform, classic::Match);

    std::vector<std::string> texts;
    for (const Message& message : log.messages())
        texts.push_back(message.text);
    const std::vector<std::string> play = {kScored, kSaved, kMissed, kScored, kScored, kScored};
    if (c.scores_to_win == 0) {
        EXPECT_EQ(run.ending, Ending::ScriptUsedUp);
        EXPECT_EQ(texts, play);
        EXPECT_EQ(score_line, "Tore:  4");
        return;
    }
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    const std::size_t shots = c.scores_to_win == 1 ? 1 : 5;
    std::vector<std::string> expected(play.begin(), play.begin() + shots);
    expected.push_back("GEWONNEN !!!");
    EXPECT_EQ(texts, expected);
    // The victory comes after the score's second, in the keeper's colour, on row 23.
    EXPECT_GT(SecondsBetween(log.messages()[shots - 1].at, log.messages()[shots].at), 1.0);
    EXPECT_EQ(RowText(run.screen, 23), "GEWONNEN !!!");
    EXPECT_EQ(run.screen.cell(23, 1).attribute, TextAttribute(6, 0));
    EXPECT_EQ(run.screen.cursor().row, 24);
    EXPECT_EQ(run.screen.cursor().column, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, ClassicWinTarget,
                         testing::Values(WinCase{"One", "1", 1}, WinCase{"Three", "3", 3},
                                         WinCase{"Empty", "", 0}, WinCase{"Zero", "0", 0},
                                         WinCase{"Fraction", "2.5", 0},
                                         WinCase{"Negative", "-1", 0}),
                         [](const testing::TestParamInfo<WinCase>& info) {
                             return info.param.name;
                         });

}  // namespace
