// The classic match: one striker against one keeper on the text screen.
//
// This file holds the set-up: the intro, the control help and the entry of the win target, and
// the pitch with both figures. The turn loop (classic_turn_loop.cpp) and the shot
// (classic_shot.cpp) then work on the same State, a local of Match, until the program ends.
#include "classic/classic_match.h"

#include <string>

#include "classic/classic_state.h"
#include "console/console.h"
#include "shared/shared_screens.h"

namespace classic {
namespace {

constexpr std::string_view kWinTargetPrompt =
    "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r Unendlich):";

void ControlHelp(Console& con) {
    TitleLine(con, kTitleColour);
    con.SetForeground(kPitchColour);
    con.PrintText("", LineEnd::Yes);
    con.PrintText("Steuerung:", LineEnd::Yes);
    con.PrintText(
        "Spieler: Q : hoch  A : runter  SPACE : Ball schie\xE1"
        "en",
        LineEnd::Yes);
    con.PrintText("Torwart: - : hoch  + : runter", LineEnd::Yes);
}

// Any number is taken. The empty entry gives 0, which no score meets: the match then runs on
// without end.
float EnterWinTarget(Console& con) {
    return con.InputNumber(kWinTargetPrompt);
}

void DrawPitch(Console& con) {
    con.ClearScreen();
    TitleLine(con, kTitleColour);
    con.SetForeground(kPitchColour);
    for (float row = NetTopRow; row <= NetBottomRow; ++row)
        PrintAt(con, row, NetColumn, kNetGlyph);
    con.MoveCursor(CellNumber(BorderRow));
    con.PrintText(std::string(kColumns, kBorderGlyph), LineEnd::Yes);
}

void PlaceFigures(Console& con, State& state) {
    state.StrikerRow = StartRow;
    state.KeeperRow = StartRow;
    DrawFigure(con, state.StrikerRow, kStriker);
    DrawFigure(con, state.KeeperRow, kKeeper);
}

}  // namespace

void Match(Console& con) {
    State state;
    LogoIntro(con, kScreens);
    ControlHelp(con);
    state.WinTarget = EnterWinTarget(con);
    DrawPitch(con);
    PlaceFigures(con, state);
    TurnLoop(con, state);
}

}  // namespace classic
