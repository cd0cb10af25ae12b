/*
 * Checks that the kind of screen can be told from what the screen shows. The first tests play
 * scripted games from the main menu and look at every show; the last two draw on a bare Screen to
 * pin down single signs. ShownScreenKind judges one screen by itself, while a ScreenKindWatch
 * compares with its previous look and so has to live through the whole run. Keys and callbacks
 * must be set on the platform before RunGame starts.
 */
#include "platform/controls/screen_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "program/main_menu.h"
#include "support/support.h"

namespace {

using enum ScreenKind;

// The kinds the platform is shown through a run, each change once.
std::vector<ScreenKind> KindsShown(ScriptedPlatform& platform) {
    // The callback refers to this local list, so it is valid only for the run inside this
    // function.
    std::vector<ScreenKind> kinds;
    platform.OnEveryShow([&](const Screen& screen) {
        const ScreenKind kind = ShownScreenKind(screen);
        // Only repeats in a row are dropped; a kind that comes back later is listed again.
        if (kinds.empty() || kinds.back() != kind)
            kinds.push_back(kind);
    });
    RunGame(platform, MainMenu);
    return kinds;
}

TEST(ScreenKind, FollowsAClassicMatchFromTheMenuToTheQuitQuestion) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("1");
    platform.TypeWhenIdle("3");
    platform.TypeWhenIdle("\r");
    platform.TypeWhenIdle("a");
    platform.TypeWhenIdle("\x1b");
    platform.TypeWhenIdle("n");
    // This second question stays unanswered, so the list ends with QuitQuestion.
    platform.TypeWhenIdle("\x1b");
    const std::vector<ScreenKind> kinds = KindsShown(platform);
    // Classic comes before NumberEntry because the match is already on show when the entry's
    // cursor appears. The a moves the striker and adds no kind.
    EXPECT_EQ(kinds, (std::vector{Menu, Classic, NumberEntry, Classic, QuitQuestion, Classic,
                                  QuitQuestion}));
}

TEST(ScreenKind, FollowsADuelOnTheGraphicsScreen) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("2");
    platform.TypeWhenIdle("5\r");
    // A move keeps the kind, so this key leaves no trace in the list.
    platform.TypeWhenIdle("w");
    platform.TypeWhenIdle("\x1b");
    platform.TypeWhenIdle("n");
    platform.TypeWhenIdle("\x1b");
    const std::vector<ScreenKind> kinds = KindsShown(platform);
    EXPECT_EQ(kinds,
              (std::vector{Menu, Duel, NumberEntry, Duel, QuitQuestion, Duel, QuitQuestion}));
}

// The watch tells of each save and each goal once, when its message appears, and of no miss.
TEST(ScreenKind, TheWatchTellsOfEachSaveAndGoalOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        // How many shows in the whole run report a save or a goal.
        int told;
    };
    const Case cases[] = {
        // The striker starts on the keeper's row: saved, then two rows down a goal.
        {"classic: a save and a goal", {"1", "3\r", " ", "aa", " "}, 2},
        {"classic: a miss from row 21", {"1", "3\r", std::string(10, 'a'), " "}, 0},
        {"duel: player 1 scores", {"2", "3\r", " "}, 1},
    };
    for (const Case& c : cases) {
        ScriptedPlatform platform;
        for (const std::string& keys : c.keys)
            platform.TypeWhenIdle(keys);
        // One watch for each run: a new one at every show would have no earlier look to compare
        // with.
        ScreenKindWatch watch;
        int told = 0;
        platform.OnEveryShow([&](const Screen& screen) {
            if (watch.Update(screen).save_or_goal_appeared)
                ++told;
        });
        RunGame(platform, MainMenu);
        EXPECT_EQ(told, c.told) << c.name;
    }
}

TEST(ScreenKind, TheMenuNeedsBothOfItsLines) {
    Screen screen;
    const std::string first = "[1] Spieler gegen Torwart (Klassisch)";
    const std::string second = "[2] Spieler gegen Spieler";
    // Screen columns count from 1, the string's characters from 0.
    for (std::size_t i = 0; i < first.size(); ++i)
        screen.PutGlyph(3, static_cast<int>(i) + 1, static_cast<std::uint8_t>(first[i]), 7);
    // The first line alone is not the menu; the screen then counts as Classic, though no field is
    // drawn on it.
    EXPECT_EQ(ShownScreenKind(screen), Classic);
    for (std::size_t i = 0; i < second.size(); ++i)
        screen.PutGlyph(4, static_cast<int>(i) + 1, static_cast<std::uint8_t>(second[i]), 7);
    EXPECT_EQ(ShownScreenKind(screen), Menu);
    // The cursor of an entry goes before everything else.
    screen.SetCursor({.row = 6, .column = 1, .visible = true});
    // Both menu lines are still there, yet the visible cursor decides.
    EXPECT_EQ(ShownScreenKind(screen), NumberEntry);
}

TEST(ScreenKind, TheWatchReadsAgainOnlyAfterAChange) {
    Screen screen;
    ScreenKindWatch watch;
    EXPECT_TRUE(watch.Update(screen).changed) << "the first look is news";
    EXPECT_FALSE(watch.Update(screen).changed);
    screen.PutGlyph(1, 1, 'x', 7);
    // Here changed speaks of the kind, not of the contents.
    EXPECT_FALSE(watch.Update(screen).changed) << "a change that keeps the kind";
    screen.SetCursor({.row = 1, .column = 2, .visible = true});
    const ScreenKindWatch::Look look = watch.Update(screen);
    EXPECT_TRUE(look.changed);
    EXPECT_EQ(look.kind, NumberEntry);
    // The watch keeps the kind of its last look, so it can be asked without a screen.
    EXPECT_EQ(watch.kind(), NumberEntry);
}

}  // namespace
