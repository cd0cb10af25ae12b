// The duel's set-up: the control help, the win-target entry with its range check, the blank
// patch, and the field with its grass, nets, borders, figures and first score line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "duel/duel_match.h"
#include "duel/duel_test_helpers.h"

namespace {

using namespace duel_scenario;

std::string Spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// A text as a row reads back: without its trailing blanks.
std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(DuelSetUp, ControlHelpAndPromptByteForByte) {
    ScriptedPlatform platform;
    Screen seen;
    platform.WhenIdle([&](const Screen& screen) { seen = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    const std::string arrows_row = std::string("Spieler 2:  ") + '\x18' + Spaces(6) + '\x19' +
                                   Spaces(7) + '\x1b' + Spaces(6) + '\x1a' + "        ENTER";
    const std::vector<std::string> expected = {
        Spaces(37) + "DAXO !!!",
        "",
        "Steuerung:",
        "",
        "           Hoch  Runter  Links  Rechts  Ball abfeuern",
        "Spieler 1:  W      S       A      D        SPACE",
        arrows_row,
        "",
        kWinTargetPrompt,
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(RowText(seen, row), Trimmed(expected[i])) << "row " << row;
    }
    EXPECT_EQ(arrows_row.size(), 48u);
    EXPECT_EQ(arrows_row[12], '\x18');
    EXPECT_EQ(arrows_row[19], '\x19');
    EXPECT_EQ(arrows_row[27], '\x1b');
    EXPECT_EQ(arrows_row[34], '\x1a');
    EXPECT_EQ(ColourAt(seen, 1, 38), 14);
    for (int column : {1, 13, 20, 28, 35, 44})
        EXPECT_EQ(ColourAt(seen, 7, column), 7);
    EXPECT_EQ(ColourAt(seen, 9, 1), 7);
    for (int row = 10; row <= 30; ++row)
        EXPECT_EQ(RowText(seen, row), "") << row;
    // The entry follows the prompt's trailing blank directly.
    EXPECT_EQ(seen.cursor().row, 9);
    EXPECT_EQ(seen.cursor().column, static_cast<int>(kWinTargetPrompt.size()) + 1);
}

// Refused targets are asked again on row 9 over the old prompt; nothing is cleared, so the old
// entry shows until new typing covers it.
class RefusedTarget : public testing::TestWithParam<std::string> {};

TEST_P(RefusedTarget, IsAskedAgainOnRow9OverTheOldEntry) {
    const std::string entry = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle(entry + "\r");
    Screen asked_again;
    platform.WhenIdle([&](const Screen& screen) { asked_again = screen; });
    platform.TypeWhenIdle("7");
    Screen typing;
    platform.WhenIdle([&](const Screen& screen) { typing = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(RowText(asked_again, 9), kWinTargetPrompt + entry);
    EXPECT_EQ(asked_again.cursor().row, 9);
    EXPECT_EQ(asked_again.cursor().column, static_cast<int>(kWinTargetPrompt.size()) + 1);
    EXPECT_EQ(RowText(asked_again, 10), "");
    EXPECT_EQ(RowText(typing, 9), kWinTargetPrompt + "7" + entry.substr(1));
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, RefusedTarget, testing::Values("-1", "-0.5", "99.5", "100"));

TEST(DuelSetUp, AcceptedTargetDrawsTheField) {
    for (const std::string entry : {"", "0", "99", "1", "2.5"}) {
        ScriptedPlatform platform;
        platform.TypeWhenIdle(entry + "\r");
        Screen field;
        platform.WhenIdle([&](const Screen& screen) { field = screen; });
        ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp) << entry;
        EXPECT_EQ(RowText(field, 9).substr(0, 1), "\xB0") << entry;
        EXPECT_TRUE(FigureAt(field, 14, 4, kPlayer1Glyph)) << entry;
    }
}

// Scores of player 1 from row 14 while player 2 stands on row 13.
void ScoreForPlayer1(ScriptedPlatform& platform, int times) {
    for (int i = 0; i < times; ++i) {
        platform.KeyWhenIdle(" ");
        platform.WhenIdle([](const Screen&) {});
    }
}

struct WinCase {
    std::string entry;
    int scores_that_win;  // 0: none of those played
    int scores_played;
};

class TargetByPlay : public testing::TestWithParam<WinCase> {};

// The target shows itself in play: the match ends right after the winning score, and only then.
TEST_P(TargetByPlay, EndsTheMatchAtItsScore) {
    const WinCase& c = GetParam();
    ScriptedPlatform platform;
    platform.TypeWhenIdle(c.entry + "\r");
    platform.KeyWhenIdle(kUpKey);
    const int played = c.scores_that_win ? c.scores_that_win : c.scores_played;
    ScoreForPlayer1(platform, played);
    const GameRun run = RunGame(platform, duel::Match);
    if (c.scores_that_win) {
        EXPECT_EQ(run.ending, Ending::ProgramEnd) << c.entry;
        // Everything up to the last shot's key was taken, but not the idle after it.
        EXPECT_EQ(platform.entries_left(), 1u);
    } else {
        EXPECT_EQ(run.ending, Ending::ScriptUsedUp) << c.entry;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetByPlay,
                         testing::Values(WinCase{"", 99, 0}, WinCase{"0", 99, 0},
                                         WinCase{"99", 99, 0}, WinCase{"1", 1, 0},
                                         WinCase{"2.5", 0, 4}));

TEST(DuelSetUp, BlankPatchIsBlankThoughCapturedBeforeTheIntro) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    // Player 2 out of the put-back rectangle; a score fills the middle with dots, the put-back
    // must leave it all blank again.
    platform.KeyWhenIdle(kUpKey);
    platform.KeyWhenIdle(" ");
    bool dots_shown = false;
    platform.AtShow(RowIs(24, "TOOOOOOR !!!"), {}, [&](const Screen& screen) {
        dots_shown = !BoxIs(screen, 130, 130, 480, 331, 0);
    });
    Screen after;
    platform.WhenIdle([&](const Screen& screen) { after = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);
    EXPECT_TRUE(dots_shown);
    EXPECT_TRUE(BoxIs(after, 130, 130, 480, 331, 0));
}

// The blades by the line rule: from the end with the smaller x, j steps along the longer axis and
// floor(a j / b + 3/4) along the other.
void Blade(std::set<std::pair<int, int>>& pixels, int x1, int y1, int x2, int y2) {
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const int sy = y2 < y1 ? -1 : 1;
    const bool along_y = dy >= dx;
    const int b = along_y ? dy : dx;
    const int a = along_y ? dx : dy;
    for (int j = 0; j <= b; ++j) {
        const int other = b == 0 ? 0 : (4 * a * j + 3 * b) / (4 * b);
        const int x = along_y ? x1 + other : x1 + j;
        const int y = along_y ? y1 + sy * j : y1 + sy * other;
        pixels.insert({x, y});
    }
}

std::set<std::pair<int, int>> GrassPixels() {
    std::set<std::pair<int, int>> pixels;
    for (int x = 0; x <= 630; x += 10) {
        Blade(pixels, x, 479, x + 2, 435);
        Blade(pixels, x + 2, 435, x + 5, 445);
        Blade(pixels, x + 2, 479, x, 430);
        Blade(pixels, x + 3, 479, x + 4, 440);
        Blade(pixels, x + 6, 479, x + 8, 400);
        Blade(pixels, x + 7, 479, x + 5, 420);
        Blade(pixels, x + 8, 479, x + 6, 410);
        if (x + 11 <= 639)
            Blade(pixels, x + 9, 479, x + 11, 415);
    }
    // The last blade of the clump at 630 leaves the screen at once: only its root stays. The
    // clump at 640 lies wholly off the screen.
    pixels.insert({639, 479});
    return pixels;
}

TEST(DuelSetUp, GrassAndGroundFollowTheLineRule) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Screen field;
    platform.WhenIdle([&](const Screen& screen) { field = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    const auto grass = GrassPixels();
    int mismatches = 0;
    for (int y = 384; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            int expected = y >= 477 ? 6 : 0;
            if (grass.count({x, y}))
                expected = 2;
            if (field.pixel(x, y) != expected && ++mismatches <= 10) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(field.pixel(x, y))
                              << ", not " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The first clump's bent stroke: blade 2 goes on from blade 1's end at (2, 435).
    EXPECT_EQ(field.pixel(2, 435), 2);
    EXPECT_EQ(field.pixel(5, 445), 2);
    EXPECT_EQ(field.pixel(639, 479), 2);
    EXPECT_EQ(field.pixel(639, 478), 6);
}

TEST(DuelSetUp, FieldWithNetsBordersFiguresAndFirstScoreLine) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("\r");
    Screen field;
    platform.WhenIdle([&](const Screen& screen) { field = screen; });
    ASSERT_EQ(RunGame(platform, duel::Match).ending, Ending::ScriptUsedUp);

    EXPECT_EQ(RowText(field, 1), Spaces(37) + "DAXO !!!");
    EXPECT_EQ(ColourAt(field, 1, 38), 14);
    EXPECT_EQ(RowText(field, 3), Spaces(35) + "Tore: 0 - 0");
    EXPECT_EQ(ColourAt(field, 3, 36), 4);
    EXPECT_EQ(RowText(field, 4), std::string(80, '\xDF'));
    EXPECT_EQ(RowText(field, 23), std::string(80, '\xDC'));
    for (int row = 5; row <= 22; ++row) {
        std::string expected(80, ' ');
        if (row >= 9 && row <= 20)
            expected.front() = expected.back() = '\xB0';
        if (row == 14) {
            expected[3] = kPlayer1Glyph;
            expected[76] = kPlayer2Glyph;
        }
        EXPECT_EQ(RowText(field, row), Trimmed(expected)) << "row " << row;
    }
    EXPECT_TRUE(FigureAt(field, 14, 4, kPlayer1Glyph));
    EXPECT_TRUE(FigureAt(field, 14, 77, kPlayer2Glyph));
    EXPECT_EQ(ColourAt(field, 9, 1), 7);
    EXPECT_EQ(ColourAt(field, 20, 80), 7);
    EXPECT_EQ(ColourAt(field, 4, 1), 7);
    EXPECT_EQ(ColourAt(field, 23, 80), 7);
    EXPECT_EQ(RowText(field, 2), "");
    EXPECT_EQ(RowText(field, 24), "");
    // Colour 15 is black on the screen.
    EXPECT_EQ(field.palette()[15], (Rgb6{0, 0, 0}));
}

}  // namespace
