// The intro, title, quit question and victory message on the scripted platform, for both
// matches: what each shows, where, in which colour, and how long the intro takes.
#include "shared/shared_screens.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "classic/classic_state.h"
#include "console/console.h"
#include "duel/duel_state.h"
#include "platform/scripted/scripted_platform.h"
#include "support/support.h"

namespace {

using std::chrono::nanoseconds;

const std::string kFullBlock = "\xdb";
const std::string kHalfBlock = "\xdc";

// The six rows of the logo as they must come out: only full and lower half blocks and blanks,
// rows 1 to 5 after 22 blanks, row 6 after 21, nothing beyond column 46.
const std::array<std::string, 6> kLogo = [] {
    const std::array<const char*, 6> patterns = {
        "                      ####_  _#_  #   # _###_",
        "                      #   # #   #  # #  #   #",
        "                      #   # #   #   #   #   #",
        "                      #   # #####   #   #   #",
        "                      #   # #   #  # #  #   #",
        "                     _####  #   # #   #  ###",
    };
    std::array<std::string, 6> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const char* c = patterns[i]; *c != '\0'; ++c) {
            rows[i] += *c == '#' ? kFullBlock : *c == '_' ? kHalfBlock : std::string(1, *c);
        }
    }
    return rows;
}();

// A sleep of the game, with the screen as it stood.
struct Sleep {
    Instant until;
    Screen screen;
};

constexpr double kPeriodNs = kTonePeriodS * 1e9;
constexpr int kNotePeriods = 37;  // a "p32" pause note
constexpr int kPauseNotes = 38;

// An instant of n periods after the start of the grid, within the rounding to a nanosecond.
void ExpectPeriods(Instant at, long long periods, const char* what) {
    EXPECT_LE(std::abs(static_cast<double>(at.count()) - periods * kPeriodNs), 1.0)
        << what << ": " << at.count() << " ns against " << periods << " periods";
}

// Where a 2-second wait begun at the instant ends: at the first clock reading, in hundredths of
// the time of day as a float, that lies more than 2 s after the first one.
Instant WaitEnd(Instant start, double start_time_of_day_s) {
    const auto hundredths_at = [&](Instant t) {
        return static_cast<long long>(std::floor(start_time_of_day_s * 100 + 1e-9)) +
               t.count() / 10'000'000;
    };
    const long long first = hundredths_at(start);
    const float first_reading = static_cast<float>(first) / 100;
    long long reading = first;
    while (!(static_cast<float>(reading) / 100 - first_reading > 2.0f))
        ++reading;
    const long long origin = hundredths_at(Instant{0});
    return std::chrono::milliseconds(10 * (reading - origin));
}

}  // namespace

// A match, with the points of difference it passes.
struct Match {
    const char* name;
    const MatchScreens* screens;
    bool duel;
};

void PrintTo(const Match& match, std::ostream* out) {
    *out << match.name;
}

namespace {

const Match kMatches[] = {
    {"Classic", &classic::kScreens, false},
    {"Duel", &duel::kScreens, true},
};

std::string MatchName(const testing::TestParamInfo<Match>& info) {
    return info.param.name;
}

class SharedScreensTest : public testing::TestWithParam<Match> {
  protected:
    // Keeps a copy of the screen each time the game really sleeps.
    SharedScreensTest() {
        platform.OnEverySleep([this](const Screen& screen, Instant deadline) {
            if (deadline > platform.Now())
                sleeps.push_back({deadline, screen});
        });
    }

    bool Duel() const { return GetParam().duel; }
    const MatchScreens& Screens() const { return *GetParam().screens; }
    int LastRow() const { return Duel() ? 30 : 25; }
    int DialogRow() const { return Duel() ? 24 : 23; }
    std::string Row(int row) const { return RowText(con.screen(), row); }

    // The screen a match has when it calls the screen: the classic one still shows the menu, the
    // duel one has just entered the graphics screen.
    void EnterMatchScreen() {
        if (Duel()) {
            con.SwitchToGraphics();
            return;
        }
        con.ClearScreen();
        con.PrintText("[1] Spieler gegen Torwart (Klassisch)", LineEnd::Yes);
    }

    ScriptedPlatform platform;
    std::vector<Sleep> sleeps;
    Console con{platform};
};

INSTANTIATE_TEST_SUITE_P(Matches, SharedScreensTest, testing::ValuesIn(kMatches), MatchName);

TEST_P(SharedScreensTest, TitleLineStandsOnRowOneInItsColour) {
    EnterMatchScreen();
    con.ClearScreen();
    const int colour = Duel() ? 14 : 30;
    TitleLine(con, colour);
    EXPECT_EQ(Row(1), std::string(37, ' ') + "DAXO !!!");
    for (int column = 38; column <= 45; ++column) {
        if (column == 42)
            continue;  // the blank between the words
        EXPECT_EQ(ColourAt(con.screen(), 1, column), colour) << "column " << column;
    }
    EXPECT_EQ(con.screen().cursor().row, 2);
    EXPECT_EQ(con.screen().cursor().column, 1);
    con.PrintText("x", LineEnd::Yes);  // the colour stays in force
    EXPECT_EQ(ColourAt(con.screen(), 2, 1), colour);
}

// The logo at row offset 0, scrolled up by the given number of rows.
void ExpectLogoScrolledBy(const Screen& screen, int scrolled, int last_row, int line) {
    for (int row = 1; row <= last_row; ++row) {
        const int logo_row = row + scrolled;  // 1-6 while the logo row is there
        const std::string expected =
            logo_row >= 1 && logo_row <= 6 ? kLogo[logo_row - 1] : std::string();
        EXPECT_EQ(RowText(screen, row), expected) << "after line " << line << ", row " << row;
    }
}

TEST_P(SharedScreensTest, LogoIntroScrollsTheLogoAwayOnTheRightLines) {
    EnterMatchScreen();
    // A mark on the last row, which never scrolls: the classic clears it first, the duel's
    // fresh screen is not cleared before the logo.
    con.MoveCursor(LastRow(), 1);
    con.PrintText("mark", LineEnd::No);
    con.MoveCursor(1, 1);
    platform.Advance(std::chrono::milliseconds(1));
    LogoIntro(con, Screens());

    ASSERT_GE(sleeps.size(), static_cast<std::size_t>(kPauseNotes - 1));
    // The first note returns at once; each later one sleeps, after scrolled lines 2 to 30.
    const int still_lines = Duel() ? 22 : 17;
    const int scroll_bottom = LastRow() - 1;
    for (int line = 2; line <= 30; ++line) {
        const Screen& screen = sleeps[line - 2].screen;
        ExpectLogoScrolledBy(screen, std::max(0, line - still_lines), scroll_bottom, line);
        EXPECT_EQ(RowText(screen, LastRow()), Duel() ? "mark" : "") << "line " << line;
    }
    // The logo is still whole after the still lines and gone after six more.
    EXPECT_EQ(RowText(sleeps[still_lines - 2].screen, 1), kLogo[0]);
    EXPECT_EQ(RowText(sleeps[still_lines - 1].screen, 1), kLogo[1]);
    for (int row = 1; row <= LastRow() - 1; ++row) {
        EXPECT_EQ(RowText(sleeps[still_lines + 6 - 2].screen, row), "") << "row " << row;
    }
    // In red: a full block of each row.
    const Screen& first = sleeps[0].screen;
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(ColourAt(first, row, 23), 4) << "logo row " << row;
    }
}

TEST_P(SharedScreensTest, LogoIntroShowsTheDemoShotAndItsLabel) {
    EnterMatchScreen();
    LogoIntro(con, Screens());
    ASSERT_GE(sleeps.size(), static_cast<std::size_t>(kPauseNotes - 1));
    const std::string label = Duel() ? "Tore: 1 - 4" : "Treffer: 1";
    for (int column = 2; column <= 9; ++column) {
        const Screen& screen = sleeps[29 + column - 2].screen;
        std::string row12 = "\x02" + std::string(8, ' ') + "\x01";
        row12[column - 1] = 'o';
        EXPECT_EQ(RowText(screen, 12), row12) << "ball in column " << column;
        EXPECT_EQ(RowText(screen, 10), label);
        EXPECT_EQ(ColourAt(screen, 12, 1), 1);
        EXPECT_EQ(ColourAt(screen, 12, 10), 6);
        EXPECT_EQ(ColourAt(screen, 12, column), 7);
        EXPECT_EQ(ColourAt(screen, 10, 1), 4);
        for (int row = 1; row <= LastRow(); ++row) {
            if (row != 10 && row != 12) {
                EXPECT_EQ(RowText(screen, row), "") << "row " << row;
            }
        }
    }
    // During the wait the ball is gone; striker, keeper and label stay.
    const Screen& waiting = sleeps.back().screen;
    EXPECT_EQ(RowText(waiting, 12), "\x02" + std::string(8, ' ') + "\x01");
    EXPECT_EQ(RowText(waiting, 10), label);
}

TEST_P(SharedScreensTest, LogoIntroEndsOnAClearScreenInColourSeven) {
    EnterMatchScreen();
    LogoIntro(con, Screens());
    for (int row = 1; row <= LastRow(); ++row)
        EXPECT_EQ(Row(row), "") << "row " << row;
    EXPECT_EQ(con.screen().cursor().row, 1);
    EXPECT_EQ(con.screen().cursor().column, 1);
    con.PrintText("x", LineEnd::No);
    EXPECT_EQ(ColourAt(con.screen(), 1, 1), 7);
}

TEST_P(SharedScreensTest, LogoIntroTakes38PauseNotesAndTwoSeconds) {
    EnterMatchScreen();
    platform.Advance(std::chrono::milliseconds(1));  // off the period grid's first boundary
    LogoIntro(con, Screens());
    ASSERT_GE(sleeps.size(), static_cast<std::size_t>(kPauseNotes - 1));
    // The first note starts on the first period boundary, P; each later call returns one period
    // before the note ahead of it ends, so the k-th sleep ends at k notes of 37 periods.
    for (int k = 1; k <= kPauseNotes - 1; ++k) {
        ExpectPeriods(sleeps[k - 1].until, static_cast<long long>(k) * kNotePeriods, "pause note");
    }
    const Instant notes_done = sleeps[kPauseNotes - 2].until;
    // Then only the clock: every later sleep belongs to the 2-second wait.
    const Instant expected_end = WaitEnd(notes_done, 12 * 60 * 60);
    EXPECT_EQ(platform.Now(), expected_end);
    EXPECT_GT(platform.Now() - notes_done, std::chrono::seconds(2));
    EXPECT_LE(platform.Now() - notes_done, std::chrono::milliseconds(2010));
}

TEST_P(SharedScreensTest, KeysTypedDuringTheIntroStayOnlyInTheClassic) {
    EnterMatchScreen();
    platform.KeyAt(std::chrono::milliseconds(500), "a");   // during the scroll
    platform.KeyAt(std::chrono::milliseconds(2300), "b");  // during the demo
    platform.KeyAt(std::chrono::milliseconds(3500), "c");  // during the wait
    platform.KeyAt(std::chrono::seconds(10), "z");         // long after
    LogoIntro(con, Screens());
    if (Duel()) {
        EXPECT_EQ(con.PollKey(), "");
        EXPECT_EQ(con.PollKey(), "");
        return;
    }
    EXPECT_EQ(con.PollKey(), "a");
    EXPECT_EQ(con.PollKey(), "b");
    EXPECT_EQ(con.PollKey(), "c");
    EXPECT_EQ(con.PollKey(), "");
}

// The screen as a match has it when its turn loop reads Esc: a few rows drawn.
void DrawPitchRows(Console& con, int dialog_row) {
    con.SetForeground(6);
    con.MoveCursor(dialog_row - 1, 1);
    con.PrintText("above", LineEnd::Yes);
    con.MoveCursor(dialog_row + 1, 1);
    con.PrintText("below", LineEnd::No);  // a line end here would scroll the classic screen
    con.MoveCursor(dialog_row, 1);        // column 1, as after every print of a match
}

class QuitDialogTest : public SharedScreensTest {
  protected:
    void Ask(const std::vector<KeyValue>& ignored, const KeyValue& answer) {
        EnterMatchScreen();
        DrawPitchRows(con, DialogRow());
        for (const KeyValue& key : ignored)
            platform.KeyWhenIdle(key);
        platform.WhenIdle([this](const Screen& screen) {
            question_seen_ = RowText(screen, DialogRow()) == "Wirklich beenden [J|N]" &&
                             ColourAt(screen, DialogRow(), 1) == 7;
        });
        platform.KeyWhenIdle(answer);
    }
    bool question_seen_ = false;
};

INSTANTIATE_TEST_SUITE_P(Matches, QuitDialogTest, testing::ValuesIn(kMatches), MatchName);

const std::vector<KeyValue> kIgnoredKeys = {"x", "\x1b", ExtendedKey(ScanCode::kUp), "\r", "1"};

TEST_P(QuitDialogTest, NInEitherCaseErasesTheQuestionAndReturns) {
    for (const char* answer : {"n", "N"}) {
        question_seen_ = false;
        Ask(kIgnoredKeys, answer);
        QuitDialog(con, Screens());
        EXPECT_TRUE(question_seen_) << answer;
        EXPECT_EQ(Row(DialogRow()), "") << answer;
        EXPECT_EQ(Row(DialogRow() - 1), "above");
        EXPECT_EQ(Row(DialogRow() + 1), "below");
        EXPECT_EQ(con.screen().cursor().row, DialogRow() + 1);
        EXPECT_EQ(con.screen().cursor().column, 1);
        EXPECT_EQ(con.PollKey(), "") << "the ignored keys were consumed";
        con.PrintText("x", LineEnd::No);
        EXPECT_EQ(ColourAt(con.screen(), DialogRow() + 1, 1), 7);
        if (Duel())
            con.SwitchToText();  // for the next round
    }
}

TEST_P(QuitDialogTest, NErasesAllEightyColumns) {
    EnterMatchScreen();
    con.MoveCursor(DialogRow(), 1);
    con.PrintText(std::string(80, '#'), LineEnd::Yes);
    con.MoveCursor(DialogRow());
    platform.KeyWhenIdle("n");
    QuitDialog(con, Screens());
    EXPECT_EQ(Row(DialogRow()), "");
}

TEST_P(QuitDialogTest, JInEitherCaseEndsWithTheLastTitle) {
    for (const char* answer : {"j", "J"}) {
        question_seen_ = false;
        Ask(kIgnoredKeys, answer);
        EXPECT_THROW(QuitDialog(con, Screens()), ProgramEnd) << answer;
        EXPECT_TRUE(question_seen_) << answer;
        // Both end on the text screen: the duel has switched back to it.
        ASSERT_EQ(con.screen().mode(), ScreenMode::Text);
        EXPECT_EQ(Row(1), std::string(37, ' ') + "DAXO !") << answer;
        for (int column = 38; column <= 43; ++column) {
            if (column == 42)
                continue;
            EXPECT_EQ(ColourAt(con.screen(), 1, column), 30) << "column " << column;
        }
        for (int row = 2; row <= 25; ++row)
            EXPECT_EQ(Row(row), "") << "row " << row;
        EXPECT_EQ(con.screen().cursor().row, 3);
        EXPECT_EQ(con.screen().cursor().column, 1);
    }
}

TEST_P(QuitDialogTest, VictoryEndPrintsOnItsRowInTheColourInForce) {
    // Both variants are run on the text screen, where the message stays after the end. There the
    // duel's row 24 is the bottom of the scroll region: its line end scrolls the message up to
    // row 23 and takes row 1 away, which the classic's row 23 does not.
    const int colour = Duel() ? 1 : 6;
    con.ClearScreen();
    con.SetForeground(colour);
    con.PrintText("first", LineEnd::Yes);
    con.PrintText("last figure", LineEnd::Yes);
    EXPECT_THROW(VictoryEnd(con, Screens()), ProgramEnd);
    EXPECT_EQ(Row(1), Duel() ? "last figure" : "first");
    EXPECT_EQ(Row(23), "GEWONNEN !!!");
    EXPECT_EQ(ColourAt(con.screen(), 23, 1), colour);
    EXPECT_EQ(con.screen().cursor().row, 24);
    EXPECT_EQ(con.screen().cursor().column, 1);
}

TEST(VictoryEnd, OnTheGraphicsScreenTheEndReturnsToABlankTextScreen) {
    ScriptedPlatform platform;
    Console con(platform);
    con.SwitchToGraphics();
    con.SetForeground(6);
    con.PrintText("last figure", LineEnd::Yes);
    EXPECT_THROW(VictoryEnd(con, duel::kScreens), ProgramEnd);
    ASSERT_EQ(con.screen().mode(), ScreenMode::Text);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(RowText(con.screen(), row), "");
}

}  // namespace
