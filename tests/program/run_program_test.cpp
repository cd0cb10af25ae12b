// How the whole program ends: the game's own ends give status 0; a platform that lost its
// person gives status 1 and the reason, wherever the game was, by unwinding through the game.
#include "program/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/classic_log.h"
#include "console/console.h"
#include "support/support.h"

namespace {

ProgramOutcome RunOn(ScriptedPlatform& platform) {
    Console con(platform);
    return RunProgram(con);
}

bool ShowsText(const Screen& screen, const std::string& text) {
    return screen.mode() == ScreenMode::Text && ScreenText(screen).find(text) != std::string::npos;
}

TEST(RunProgram, EscInTheMenuEndsWithStatusZero) {
    ScriptedPlatform platform;
    platform.KeyWhenIdle(CharacterKey(27));
    const ProgramOutcome outcome = RunOn(platform);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.error, "");
}

// Where the game is when its terminal goes: after the keys, at the first sleep or wait whose
// screen shows the place.
enum class At { Sleep, Wait };
struct LossCase {
    const char* name;
    std::string keys;  // each typed when the game is idle
    At at;
    ScriptedPlatform::ScreenTest place;
};

TEST(RunProgram, ATerminalLostAnywhereEndsWithStatusOneAndTheReason) {
    const std::vector<LossCase> cases = {
        {"menu", "", At::Wait, [](const Screen& s) { return ShowsText(s, "[2] Spieler"); }},
        {"intro's first pause", "1", At::Sleep,
         [](const Screen& s) { return !ShowsText(s, "[2] Spieler"); }},
        {"win target entry", "1", At::Wait,
         [](const Screen& s) { return ShowsText(s, "Wieviel Tore bis zum Sieg"); }},
        {"duel field", "2\r", At::Wait,
         [](const Screen& s) { return s.mode() == ScreenMode::Graphics; }},
        {"classic ball flight", "1\r ", At::Sleep,
         [](const Screen& s) { return BallColumnOn(s).has_value(); }},
    };
    for (const LossCase& c : cases) {
        ScriptedPlatform platform;
        platform.TypeWhenIdle(c.keys);
        bool lost = false;
        const auto lose_there = [&](const Screen& screen) {
            if (!lost && platform.entries_left() == 0 && c.place(screen)) {
                lost = true;
                platform.Lose();
            }
        };
        if (c.at == At::Sleep)
            platform.OnEverySleep([&](const Screen& screen, Instant) { lose_there(screen); });
        else
            platform.OnEveryWait(lose_there);
        const ProgramOutcome outcome = RunOn(platform);
        EXPECT_TRUE(lost) << c.name;
        EXPECT_EQ(outcome.exit_status, 1) << c.name;
        EXPECT_EQ(outcome.error, ScriptedPlatform::kLostReason) << c.name;
    }
}

}  // namespace
