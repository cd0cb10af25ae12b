// The intro, title, quit question and victory message that both matches show. Each takes the
// match's points of difference: the classic match runs on the 25-row text screen, the duel on
// the 30-row grid of the graphics screen.
#include "shared/shared_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "console/byte_text.h"
#include "console/console.h"
#include "console/rounding.h"
#include "shared/drain_keys.h"
#include "shared/wait_seconds.h"

namespace {

constexpr std::string_view kTitle = "DAXO !!!";
constexpr std::string_view kLastTitle = "DAXO !";
constexpr std::string_view kQuitQuestion = "Wirklich beenden [J|N]";
constexpr std::string_view kVictoryMessage = "GEWONNEN !!!";

// The title word in block letters: '#' is a full block, '_' a lower half block. Row 6 starts one
// column further left, with the foot of the D.
constexpr std::array<const char*, 6> kLogoRows = {
    "                      ####_  _#_  #   # _###_",
    "                      #   # #   #  # #  #   #",
    "                      #   # #   #   #   #   #",
    "                      #   # #####   #   #   #",
    "                      #   # #   #  # #  #   #",
    "                     _####  #   # #   #  ###",
};

constexpr int kScrolledLines = 30;
constexpr int kDemoRow = 12;
constexpr int kLabelRow = 10;
constexpr int kKeeperColumn = 10;

std::string LogoRow(const char* pattern) {
    std::string row = pattern;
    for (char& c : row) {
        if (c == '#')
            c = static_cast<char>(219);
        if (c == '_')
            c = static_cast<char>(220);
    }
    return row;
}

// The demo shot: a striker shoots at a keeper one step short of him, the ball erased at once.
void DemoShot(Console& con, const MatchScreens& match) {
    con.SetForeground(1);
    con.MoveCursor(kDemoRow, 1);
    con.PrintText(Chr(2), LineEnd::Yes);
    con.SetForeground(6);
    con.MoveCursor(kDemoRow, kKeeperColumn);
    con.PrintText(Chr(1), LineEnd::Yes);
    con.SetForeground(4);
    con.MoveCursor(kLabelRow, 1);
    con.PrintText(match.demo_score, LineEnd::Yes);
    con.SetForeground(7);
    for (int column = 2; column < kKeeperColumn; ++column) {
        con.MoveCursor(kDemoRow, column);
        con.PrintText("o", LineEnd::Yes);
        con.PauseNote("p32");
        con.MoveCursor(kDemoRow, column);
        con.PrintText(" ", LineEnd::Yes);
    }
}

}  // namespace

void TitleLine(Console& con, int colour) {
    con.SetForeground(colour);
    con.PrintText(std::string(CentreColumn(static_cast<int>(kTitle.size())), ' '), LineEnd::No);
    con.PrintText(kTitle, LineEnd::Yes);
}

void LogoIntro(Console& con, const MatchScreens& match) {
    con.SetForeground(4);
    if (match.intro_screen == IntroScreen::ToClear)
        con.ClearScreen();
    for (const char* pattern : kLogoRows)
        con.PrintText(LogoRow(pattern), LineEnd::Yes);

    // Empty lines scroll the logo up and off the screen, one pause per line.
    for (int line = 0; line < kScrolledLines; ++line) {
        con.PrintText("", LineEnd::Yes);
        con.PauseNote(match.scroll_note);
    }

    DemoShot(con, match);
    WaitSeconds(con, 2);
    if (match.intro_keys == IntroKeys::Dropped)
        DrainKeys(con);
    con.ClearScreen();
}

void QuitDialog(Console& con, const MatchScreens& match) {
    const int row = match.dialog_row;
    con.SetForeground(7);
    con.MoveCursor(row);
    con.PrintText(kQuitQuestion, LineEnd::Yes);
    for (;;) {
        const KeyValue answer = con.PollKey();
        if (UpperCase(answer) == "J") {
            if (match.goodbye_screen == GoodbyeScreen::Clear) {
                con.ClearScreen();
            } else {
                con.SwitchToText();
            }
            con.SetForeground(30);
            con.MoveCursor(1, CentreColumn(static_cast<int>(kLastTitle.size())));
            con.PrintText(kLastTitle, LineEnd::Yes);
            con.SetForeground(7);
            con.MoveCursor(3);
            con.EndProgram();
        }
        if (UpperCase(answer) == "N") {
            con.MoveCursor(row);
            con.PrintText(std::string(kColumns, ' '), LineEnd::Yes);
            return;
        }
    }
}

void VictoryEnd(Console& con, const MatchScreens& match) {
    con.MoveCursor(match.dialog_row);
    con.PrintText(kVictoryMessage, LineEnd::Yes);
    con.EndProgram();
}
