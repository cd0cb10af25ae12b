/*
 * Runs MainMenu on a ScriptedPlatform, which feeds it keys either at a set time or once it idles,
 * and checks the screen, cursor, ending and elapsed time of the run. DrawnMenu captures a
 * reference screen, and the key tests compare their final text with it cell by cell. That
 * comparison leaves out the cursor, so it is checked separately: row 5 while the menu waits, row 7
 * once Esc has ended it.
 */
#include "program/main_menu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/support.h"

namespace {

using namespace std::chrono_literals;

const KeyValue kEsc = CharacterKey(27);
constexpr std::uint8_t kBlinkingYellow = TextAttribute(30, 0);
constexpr std::uint8_t kLightGrey = TextAttribute(7, 0);

// The menu as it stands once drawn, taken the first time the menu waits for a key.
Screen DrawnMenu() {
    // No key is scripted, so the run ends when the script is used up and the copy shows the menu
    // before any key has acted on it.
    ScriptedPlatform platform;
    std::optional<Screen> drawn;
    platform.WhenIdle([&](const Screen& screen) { drawn = screen; });
    RunGame(platform, MainMenu);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. If the callback
    // never ran, the test fails here and goes on with a default Screen instead of reading an empty
    // optional.
    EXPECT_TRUE(drawn.has_value());
    return drawn.value_or(Screen{});
}

// Compares character and attribute. The ASSERT stops at the first differing cell, which avoids a
// flood of messages, but it leaves only this helper: the calling test runs on.
void ExpectSameText(const Screen& actual, const Screen& expected) {
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            ASSERT_EQ(actual.cell(row, column), expected.cell(row, column))
                << "row " << row << ", column " << column;
        }
    }
}

// The foreground is left open, since a blank shows none of it; a coloured background would be
// visible.
void ExpectBlankRow(const Screen& screen, int row) {
    for (int column = 1; column <= kColumns; ++column) {
        EXPECT_EQ(screen.cell(row, column).character, ' ')
            << "row " << row << ", column " << column;
        EXPECT_EQ(BackgroundOf(screen.cell(row, column).attribute), 0);
    }
}

// Also checks that nothing follows the text: the 37 characters of entry 1 must leave column 38
// onward blank. The attribute counts only under the text itself.
void ExpectMenuLine(const Screen& screen, int row, const std::string& text) {
    for (int column = 1; column <= kColumns; ++column) {
        const std::size_t i = static_cast<std::size_t>(column - 1);
        const char expected = i < text.size() ? text[i] : ' ';
        EXPECT_EQ(screen.cell(row, column).character, expected) << "column " << column;
        if (i < text.size()) {
            EXPECT_EQ(screen.cell(row, column).attribute, kLightGrey) << "column " << column;
        }
    }
}

TEST(MainMenu, DrawsTheBlinkingTitleAndTheTwoEntries) {
    const Screen menu = DrawnMenu();
    EXPECT_EQ(menu.mode(), ScreenMode::Text);
    // Row 1: 37 blanks and the title, all in blinking yellow.
    const std::string title = "DAXO !!!";
    for (int column = 1; column <= 37; ++column) {
        EXPECT_EQ(menu.cell(1, column), (Cell{' ', kBlinkingYellow})) << "column " << column;
    }
    // Column 38 is title[0], the D, and column 45 is title[7], the last exclamation mark. The
    // blank in column 42 must be yellow too.
    for (int column = 38; column <= 45; ++column) {
        EXPECT_EQ(menu.cell(1, column),
                  (Cell{static_cast<std::uint8_t>(title[column - 38]), kBlinkingYellow}))
            << "column " << column;
    }
    for (int column = 46; column <= kColumns; ++column) {
        EXPECT_EQ(menu.cell(1, column).character, ' ');
    }
    ExpectBlankRow(menu, 2);
    ExpectMenuLine(menu, 3, "[1] Spieler gegen Torwart (Klassisch)");
    ExpectMenuLine(menu, 4, "[2] Spieler gegen Spieler");
    for (int row = 5; row <= kTextScreenRows; ++row)
        ExpectBlankRow(menu, row);
    EXPECT_EQ(CursorAt(menu), (RowColumn{5, 1}));
    EXPECT_FALSE(menu.cursor().visible);
}

TEST(MainMenu, ReadsAsText) {
    // Every row gives one line end, with trailing blanks dropped: 4 for rows 1 to 4 and 21 for the
    // empty rows 5 to 25.
    EXPECT_EQ(ScreenText(DrawnMenu()), std::string(37, ' ') + "DAXO !!!\n" +
                                           "\n"
                                           "[1] Spieler gegen Torwart (Klassisch)\n"
                                           "[2] Spieler gegen Spieler\n" +
                                           std::string(21, '\n'));
}

TEST(MainMenu, EscEndsTheProgramWithTheCursorOnRow7) {
    ScriptedPlatform platform;
    platform.KeyWhenIdle(kEsc);
    const GameRun run = RunGame(platform, MainMenu);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    EXPECT_EQ(CursorAt(run.screen), (RowColumn{7, 1}));
    ExpectSameText(run.screen, DrawnMenu());
    ExpectBlankRow(run.screen, 5);
    ExpectBlankRow(run.screen, 6);
}

// The menu does not empty the keyboard first: a key typed before it shows is taken by the first
// poll.
TEST(MainMenu, AKeyWaitingBeforeTheMenuIsDrawnIsActedOnAtOnce) {
    ScriptedPlatform platform;
    platform.KeyAt(0s, kEsc);
    const GameRun run = RunGame(platform, MainMenu);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    EXPECT_EQ(run.elapsed, 0s);
    EXPECT_EQ(platform.shows(), 2);  // one poll, and the last screen shown at the end
    EXPECT_EQ(CursorAt(run.screen), (RowColumn{7, 1}));
    ExpectSameText(run.screen, DrawnMenu());
}

TEST(MainMenu, AKeyIsActedOnTheMomentItArrives) {
    ScriptedPlatform platform;
    // The odd 30 ms matter: a menu that looked for keys only every 50 ms, say, would end at 5.05 s
    // and fail the exact comparison.
    platform.KeyAt(5s + 30ms, kEsc);
    const GameRun run = RunGame(platform, MainMenu);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    EXPECT_EQ(run.elapsed, 5s + 30ms);
}

TEST(MainMenu, OtherKeysAreIgnoredAndChangeNothing) {
    const Screen menu = DrawnMenu();
    // The two-character values guard against matching on part of a key: "12" begins with an
    // entry's digit, and the extended keys carry a digit or 27 after their NUL.
    const KeyValue ignored[] = {
        "3",
        "0",
        "9",
        "a",
        "Q",
        " ",
        CharacterKey(13),
        CharacterKey(8),
        CharacterKey(9),
        ExtendedKey(ScanCode::kUp),
        ExtendedKey(ScanCode::kDown),
        ExtendedKey(ScanCode::kLeft),
        ExtendedKey(ScanCode::kRight),
        ExtendedKey(ScanCode::kF1),
        ExtendedKey(1),   // Alt+Esc: NUL and 1, not Esc
        ExtendedKey(27),  // NUL and 27 is not Esc either
        ExtendedKey('1'),
        "12",
    };
    for (const KeyValue& key : ignored) {
        SCOPED_TRACE(testing::PrintToString(key));
        ScriptedPlatform platform;
        platform.KeyWhenIdle(key);
        const GameRun run = RunGame(platform, MainMenu);
        // Still polling when the script ran out: the key did not end the program.
        EXPECT_EQ(run.ending, Ending::ScriptUsedUp);
        // Proves the key was really taken; without this, an unchanged screen could just mean that
        // it was never delivered.
        EXPECT_EQ(platform.entries_left(), 0u);
        EXPECT_EQ(CursorAt(run.screen), (RowColumn{5, 1}));
        ExpectSameText(run.screen, menu);
    }
}

TEST(MainMenu, EscAfterIgnoredKeysStillEnds) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("3x\r");
    platform.KeyWhenIdle(ExtendedKey(ScanCode::kUp));
    platform.KeyAt(2s, kEsc);
    const GameRun run = RunGame(platform, MainMenu);
    EXPECT_EQ(run.ending, Ending::ProgramEnd);
    // Exactly 2 s: none of the four earlier keys ended the menu, and none held up Esc.
    EXPECT_EQ(run.elapsed, 2s);
    EXPECT_EQ(CursorAt(run.screen), (RowColumn{7, 1}));
}

}  // namespace
