// Whole matches against the computer in virtual time, against scripted people: how often it
// saves, scores and wins at each level, the same on every run for the same seeds.
#include <gtest/gtest.h>

#include <string>

#include "classic/classic_log.h"
#include "classic/classic_match.h"
#include "computer/computer_seat.h"
#include "computer/scripted_hands.h"
#include "duel/duel_match.h"
#include "support/support.h"

namespace {

constexpr int kShots = 1000;

struct Tally {
    int saved = 0;
    int scored = 0;
    int missed = 0;
    Ending ending = Ending::Returned;
};

Tally TallyOf(const ClassicLog& log) {
    Tally tally;
    for (const Message& message : log.messages()) {
        tally.saved += message.text == "Gehalten !!!";
        tally.scored += message.text == "TOOOOOOR !!!";
        tally.missed += message.text == "Daneben !!!";
    }
    return tally;
}

ComputerPlayer PlayerOf(ClassicRole role, int level) {
    return {.classic_role = role, .skill = SkillOf(static_cast<ComputerLevel>(level))};
}

// An endless classic match (no win target) that the scripted hand ends after its shots.
Tally ClassicAgainst(ScriptedPlatform& platform, ScriptedHand& hand, ClassicRole role, int level) {
    const ClassicLog log(platform);
    platform.TypeWhenIdle("\r");
    platform.WhenIdle([](const Screen&) { return false; }, [](const Screen&) {});
    ComputerSeat seat(hand, PlayerOf(role, level), 1000 + static_cast<std::uint64_t>(level));
    const GameRun run = RunGame(platform, seat, classic::Match);
    Tally tally = TallyOf(log);
    tally.ending = run.ending;
    return tally;
}

Tally KeeperAgainstStriker(int level) {
    ScriptedPlatform platform;
    ScriptedStriker striker(platform, kShots, 7);
    return ClassicAgainst(platform, striker, ClassicRole::Keeper, level);
}

Tally StrikerAgainstKeeper(int level) {
    ScriptedPlatform platform;
    ScriptedKeeper keeper(platform, kShots, 7);
    return ClassicAgainst(platform, keeper, ClassicRole::Striker, level);
}

// What each level must reach over the shots: more than `above` and fewer than `below`. Level 2
// lies between the other two.
struct Band {
    int level;
    int above;
    int below;
};
const Band kBands[] = {
    {1, -1, kShots / 3 + 1},
    {2, kShots / 3, 2 * kShots / 3 + 1},
    {3, 2 * kShots / 3, kShots},
};

class ComputerLevels : public testing::TestWithParam<Band> {};

TEST_P(ComputerLevels, KeeperSavesAimedShotsWithinItsLevelsBand) {
    const Band band = GetParam();
    const Tally tally = KeeperAgainstStriker(band.level);
    ASSERT_EQ(tally.ending, Ending::ProgramEnd);
    ASSERT_EQ(tally.saved + tally.scored + tally.missed, kShots);
    EXPECT_EQ(tally.missed, 0);  // every aimed shot is on the net
    std::printf("level %d keeper: %d of %d saved\n", band.level, tally.saved, kShots);
    EXPECT_GT(tally.saved, band.above);
    EXPECT_LT(tally.saved, band.below);
}

TEST_P(ComputerLevels, StrikerScoresWithinItsLevelsBand) {
    const Band band = GetParam();
    const Tally tally = StrikerAgainstKeeper(band.level);
    ASSERT_EQ(tally.ending, Ending::ProgramEnd);
    ASSERT_EQ(tally.saved + tally.scored + tally.missed, kShots);
    std::printf("level %d striker: %d of %d scored, %d missed\n", band.level, tally.scored, kShots,
                tally.missed);
    EXPECT_GT(tally.scored, band.above);
    EXPECT_LT(tally.scored, band.below);
}

INSTANTIATE_TEST_SUITE_P(Level, ComputerLevels, testing::ValuesIn(kBands));

constexpr int kDuels = 40;

// Who won a duel to three: the first to score three times. A score shows "TOOOOOOR !!!" with the
// ball beside the net it went into, in column 79 for player 1 and column 2 for player 2.
enum class Winner { None, Player1, Player2 };

Winner DuelAgainstPlayer1(int level, std::uint64_t seed) {
    ScriptedPlatform platform;
    int scores[2] = {0, 0};
    bool message_seen = false;
    platform.OnEveryShow([&](const Screen& screen) {
        const bool scored =
            screen.mode() == ScreenMode::Graphics && RowText(screen, 24) == "TOOOOOOR !!!";
        if (scored && !message_seen) {
            for (int row = 9; row <= 20; ++row) {
                scores[0] += CharAt(screen, row, 79) == 'o';
                scores[1] += CharAt(screen, row, 2) == 'o';
            }
        }
        message_seen = scored;
    });
    platform.TypeWhenIdle("3\r");
    platform.WhenIdle([](const Screen&) { return false; }, [](const Screen&) {});
    ScriptedPlayer1 player1(platform, seed);
    ComputerSeat seat(player1, PlayerOf(ClassicRole::Keeper, level), seed + 1);
    const GameRun run = RunGame(platform, seat, duel::Match);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    if (scores[0] == 3 && scores[1] < 3)
        return Winner::Player1;
    if (scores[1] == 3 && scores[0] < 3)
        return Winner::Player2;
    return Winner::None;
}

TEST(ComputerDuel, Player2WinsSomeAndLosesSomeAtEveryLevel) {
    for (int level = 1; level <= 3; ++level) {
        int won = 0;
        int lost = 0;
        for (int duel = 0; duel < kDuels; ++duel) {
            const Winner winner = DuelAgainstPlayer1(level, 100 * static_cast<std::uint64_t>(duel));
            won += winner == Winner::Player2;
            lost += winner == Winner::Player1;
        }
        std::printf("level %d player 2: %d of %d duels won, %d lost\n", level, won, kDuels, lost);
        EXPECT_EQ(won + lost, kDuels) << "level " << level;
        EXPECT_GT(won, 0) << "level " << level;
        EXPECT_GT(lost, 0) << "level " << level;
    }
}

}  // namespace
