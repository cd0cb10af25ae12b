// The classic turn loop: the figure moves with their clamps, keys that do nothing, the score
// line, and the quit dialog.
#include <gtest/gtest.h>

#include "classic/classic_log.h"
#include "classic/classic_match.h"

namespace {

struct ClampCase {
    const char* name;
    std::string keys;
    int striker_row;
    int keeper_row;
};

class ClassicClamp : public testing::TestWithParam<ClampCase> {};

// Both figures start on row 12. The striker stops at rows 5 and 22, the keeper at 5 and 20; at a
// limit the figure is erased and drawn again in the same cell.
TEST_P(ClassicClamp, FiguresStopAtTheirLimits) {
    const ClampCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("0\r");
    platform.TypeWhenIdle(c.keys);
    Screen seen;
    platform.WhenIdle([&](const Screen& screen) { seen = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(StrikerRowOn(seen), c.striker_row);
    EXPECT_EQ(KeeperRowOn(seen), c.keeper_row);
    EXPECT_EQ(seen.cell(c.striker_row, 1).attribute, TextAttribute(1, 0));
    EXPECT_EQ(seen.cell(c.keeper_row, 78).attribute, TextAttribute(6, 0));
    // The border above and the net beside them are never drawn over; nothing shows below.
    EXPECT_EQ(seen.cell(4, 1).character, 223);
    EXPECT_EQ(seen.cell(4, 78).character, 223);
    for (int row = 5; row <= 20; ++row)
        EXPECT_EQ(seen.cell(row, 80).character, 176);
    EXPECT_EQ(RowText(seen, 23), "");
    EXPECT_EQ(RowText(seen, 21, 78), "");
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ClassicClamp,
    testing::Values(ClampCase{"StrikerUpToRow5", std::string(7, 'Q'), 5, 12},
                    ClampCase{"StrikerUpOnePast", std::string(7, 'Q') + "q", 5, 12},
                    ClampCase{"StrikerUpThreePast", std::string(7, 'Q') + "qQq", 5, 12},
                    ClampCase{"StrikerDownToRow22", std::string(10, 'A'), 22, 12},
                    ClampCase{"StrikerDownOnePast", std::string(10, 'A') + "a", 22, 12},
                    ClampCase{"StrikerDownThreePast", std::string(10, 'A') + "aAa", 22, 12},
                    ClampCase{"KeeperUpToRow5", std::string(7, '-'), 12, 5},
                    ClampCase{"KeeperUpOnePast", std::string(8, '-'), 12, 5},
                    ClampCase{"KeeperUpThreePast", std::string(10, '-'), 12, 5},
                    ClampCase{"KeeperDownToRow20", std::string(8, '+'), 12, 20},
                    ClampCase{"KeeperDownOnePast", std::string(9, '+'), 12, 20},
                    ClampCase{"KeeperDownThreePast", std::string(11, '+'), 12, 20},
                    ClampCase{"BothAtOnce", "AAqa+-+", 14, 13}),
    [](const testing::TestParamInfo<ClampCase>& info) { return info.param.name; });

struct TogetherCase {
    const char* name;
    KeyValue key;
    int striker_row;
    int keeper_row;
};

class ClassicMoveKeysTogether : public testing::TestWithParam<TogetherCase> {};

// Three repeats of a move key waiting at once: the first moves the figure, the drain after the
// move takes the other two.
TEST_P(ClassicMoveKeysTogether, MoveTheFigureOnce) {
    const TogetherCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle("0\r");
    platform.KeysWhenIdle({c.key, c.key, c.key});
    Screen seen;
    platform.WhenIdle([&](const Screen& screen) { seen = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(StrikerRowOn(seen), c.striker_row);
    EXPECT_EQ(KeeperRowsOn(seen), std::vector<int>{c.keeper_row});
}

INSTANTIATE_TEST_SUITE_P(Moves, ClassicMoveKeysTogether,
                         testing::Values(TogetherCase{"StrikerDown", "A", 13, 12},
                                         TogetherCase{"StrikerUp", "q", 11, 12},
                                         TogetherCase{"KeeperDown", "+", 12, 13},
                                         TogetherCase{"KeeperUp", "-", 12, 11}),
                         [](const testing::TestParamInfo<TogetherCase>& info) {
                             return info.param.name;
                         });

enum class During { Move, Flight, Message };

class ClassicKeysTypedDuring : public testing::TestWithParam<During> {};

// Keys typed while the match is busy wait in the keyboard, and the drain after the move or the
// shot throws them away: none of them acts afterwards. Each of these would show if it did.
TEST_P(ClassicKeysTypedDuring, AnActionNeverActAfterIt) {
    const std::vector<KeyValue> burst = {"A", "+", " ", "\x1b", "q"};
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    std::optional<Instant> arrived;
    switch (GetParam()) {
        case During::Move:
            // They come while the keeper's step is drawn, at the drain's first poll.
            platform.KeyWhenIdle("+");
            platform.AtPoll(
                [](const Screen& screen) { return KeeperRowsOn(screen) == std::vector<int>{13}; },
                burst);
            break;
        case During::Flight:
            // The last step of a saved shot reads the first; the others are still waiting.
            platform.KeyWhenIdle(" ");
            platform.AtPoll(BallInColumn(78), burst);
            break;
        case During::Message:
            // Half a second into the wait that holds the message.
            platform.KeyWhenIdle(" ");
            platform.AtShow(
                [&platform, shown = std::optional<Instant>()](const Screen& screen) mutable {
                    if (RowText(screen, 23) != "Gehalten !!!")
                        return false;
                    shown = shown.value_or(platform.Now());
                    return platform.Now() - *shown >= std::chrono::milliseconds(500);
                },
                burst, [&](const Screen&) { arrived = platform.Now(); });
            break;
    }
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    const bool shot = GetParam() != During::Move;
    EXPECT_EQ(StrikerRowOn(after), 12);
    EXPECT_EQ(KeeperRowsOn(after), std::vector<int>{shot ? 12 : 13});
    EXPECT_EQ(log.flights().size(), shot ? 1u : 0u);
    ASSERT_EQ(log.messages().size(), shot ? 1u : 0u);
    EXPECT_EQ(RowText(after, 23), "");
    if (GetParam() == During::Message) {
        // The keys came while the message stood, in the wait.
        const Message& message = log.messages()[0];
        ASSERT_TRUE(arrived.has_value() && message.gone_at.has_value());
        EXPECT_GT(*arrived, message.at);
        EXPECT_LT(*arrived, *message.gone_at);
    }
}

std::string DuringName(const testing::TestParamInfo<During>& info) {
    static const char* const kNames[] = {"Move", "Flight", "Message"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Actions, ClassicKeysTypedDuring,
                         testing::Values(During::Move, During::Flight, During::Message),
                         DuringName);

// Keys outside the key table, extended keys included, are consumed whole and only redraw the
// score line; the next key still acts.
TEST(ClassicTurnLoop, OtherKeysChangeNothing) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("0\r");
    Screen before;
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { before = screen; });
    for (const KeyValue& key :
         {KeyValue("x"), KeyValue("1"), KeyValue("\r"), KeyValue("J"), ExtendedKey(ScanCode::kUp),
          ExtendedKey(ScanCode::kDown), ExtendedKey(ScanCode::kF1), KeyValue{'\0', 'A'}}) {
        platform.KeyWhenIdle(key);
    }
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    platform.KeyWhenIdle("a");
    Screen moved;
    platform.WhenIdle([&](const Screen& screen) { moved = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(RowText(after, row), RowText(before, row));
    EXPECT_EQ(StrikerRowOn(moved), 13);
}

// Scores in the column of the keeper's row 13 against a striker on row 12.
std::string Scores(int count) {
    std::string keys = "+";
    for (int i = 0; i < count; ++i)
        keys += ' ';
    return keys;
}

TEST(ClassicTurnLoop, ScoreLineMovesLeftAtTen) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    std::vector<std::pair<std::string, std::string>> lines;  // text at 36 and at 37
    auto look = [&](const Screen& screen) {
        lines.emplace_back(RowText(screen, 3, 36), RowText(screen, 3, 37));
        EXPECT_EQ(screen.cell(3, 38).attribute, TextAttribute(4, 0));
    };
    platform.WhenIdle(look);
    platform.TypeWhenIdle(Scores(9));
    platform.WhenIdle(look);
    platform.KeyWhenIdle(" ");
    platform.WhenIdle(look);
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].second, "Tore:  0");
    EXPECT_EQ(lines[0].first, " Tore:  0");
    EXPECT_EQ(lines[1].second, "Tore:  9");
    EXPECT_EQ(lines[1].first, " Tore:  9");
    EXPECT_EQ(lines[2].first, "Tore:  10");
}

TEST(ClassicTurnLoop, EscThenNoGoesOnWithTheStateUnchanged) {
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    Screen before;
    Screen asking;
    Screen after;
    // Striker on row 10, keeper on row 13, one score made.
    platform.TypeWhenIdle("QQ+ ");
    platform.WhenIdle([&](const Screen& screen) { before = screen; });
    platform.KeyWhenIdle("\x1b");
    platform.WhenIdle([&](const Screen& screen) { asking = screen; });
    platform.TypeWhenIdle("xn");
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    platform.KeyWhenIdle(" ");
    Screen shot;
    platform.WhenIdle([&](const Screen& screen) { shot = screen; });
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(RowText(asking, 23), "Wirklich beenden [J|N]");
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(RowText(after, row), RowText(before, row));
    EXPECT_EQ(RowText(before, 3, 37), "Tore:  1");
    // The next shot flies along row 10 past the keeper on row 13: the second score.
    ASSERT_EQ(log.flights().size(), 2u);
    EXPECT_EQ(log.flights()[1].back().column, 79);
    EXPECT_EQ(RowText(shot, 3, 37), "Tore:  2");
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages().back().text, "TOOOOOOR !!!");
}

// The turn loop does not drain after the question: a key that waits right behind the N is
// acted on at once, after the N has blanked the question's row.
TEST(ClassicTurnLoop, AKeyRightAfterNoActs) {
    ScriptedPlatform platform;
    const ClassicLog log(platform);
    platform.TypeWhenIdle("0\r");
    platform.KeyWhenIdle("\x1b");
    platform.KeysWhenIdle({"n", " "});
    platform.WhenIdle([](const Screen&) {});
    EXPECT_EQ(RunGame(platform, classic::Match).ending, Ending::ScriptUsedUp);

    ASSERT_EQ(log.flights().size(), 1u);
    ASSERT_EQ(log.messages().size(), 2u);
    const Message& question = log.messages()[0];
    EXPECT_EQ(question.text, "Wirklich beenden [J|N]");
    ASSERT_TRUE(question.gone_at.has_value());
    EXPECT_LE(*question.gone_at, log.flights()[0].front().at);
    EXPECT_EQ(log.messages()[1].text, "Gehalten !!!");
}

TEST(ClassicTurnLoop, EscThenYesEndsTheProgram) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("0\r");
    platform.TypeWhenIdle("A\x1bj");
    const GameRun run = RunGame(platform, classic::Match);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);

    EXPECT_EQ(RowText(run.screen, 1), std::string(37, ' ') + "DAXO !");
    EXPECT_EQ(run.screen.cell(1, 38).attribute, TextAttribute(30, 0));
    for (int row = 2; row <= 25; ++row)
        EXPECT_EQ(RowText(run.screen, row), "");
    EXPECT_EQ(run.screen.cursor().row, 3);
    EXPECT_EQ(run.screen.cursor().column, 1);
}

}  // namespace
