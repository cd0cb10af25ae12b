// The duel: two players on the graphics screen, each shooting at the far net and keeping goal
// against the other's shots.
//
// This file holds the set-up: the graphics screen, the blank patch that later wipes the enlarged
// score, the intro and the control help, the win target, and the field with both figures. The
// turn loop (duel_turn_loop.cpp), the shot (duel_shot.cpp) and the enlarged score
// (big_score.cpp) work on the same DuelState, a local of DuelMatch.
#include "duel/duel_match.h"

#include <string>

#include "console/console.h"
#include "duel/duel_state.h"
#include "shared/shared_screens.h"

namespace duel {
namespace {

// 91 x 98 cells of four bytes: room for the 351 x 202 capture (4 + 202 * 4 * 44 bytes).
constexpr int kBlankPatchCells = 91 * 98;
constexpr int kBlankPatchBytes = kBlankPatchCells * 4;

constexpr std::string_view kWinTargetPrompt =
    "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r 99): ";

void ControlHelp(Console& con) {
    con.SetForeground(7);
    con.PrintText("", LineEnd::Yes);
    con.PrintText("Steuerung:", LineEnd::Yes);
    con.PrintText("", LineEnd::Yes);
    con.PrintText("           Hoch  Runter  Links  Rechts  Ball abfeuern", LineEnd::Yes);
    con.PrintText("Spieler 1:  W      S       A      D        SPACE", LineEnd::Yes);
    // The arrows stand under W, S, A and D, in columns 13, 20, 28 and 35.
    con.PrintText("Spieler 2:  ", LineEnd::No);
    con.PrintText(Chr(24), LineEnd::No);
    con.PrintText("      ", LineEnd::No);
    con.PrintText(Chr(25), LineEnd::No);
    con.PrintText("       ", LineEnd::No);
    con.PrintText(Chr(27), LineEnd::No);
    con.PrintText("      ", LineEnd::No);
    con.PrintText(Chr(26), LineEnd::No);
    con.PrintText("        ENTER", LineEnd::Yes);
}

// Asks on row 9 until the target lies in 0..99; an empty entry (or 0) means 99. A refused value
// is asked again over the old prompt, which is not cleared first.
float EnterWinTarget(Console& con) {
    for (;;) {
        con.MoveCursor(9);
        float target = con.InputNumber(kWinTargetPrompt);
        if (target == 0)
            target = 99;
        if (!(target < 0 || target > 99))
            return target;
    }
}

// One clump of eight blades rooted at pixel column x. Blade 2 has no start of its own: it goes on
// from where blade 1 ended, so the two make one bent stroke.
void GrassClump(Console& con, float x) {
    con.DrawLine({x, 479}, {x + 2, 435});
    con.DrawLine({x + 5, 445});
    con.DrawLine({x + 2, 479}, {x, 430});
    con.DrawLine({x + 3, 479}, {x + 4, 440});
    con.DrawLine({x + 6, 479}, {x + 8, 400});
    con.DrawLine({x + 7, 479}, {x + 5, 420});
    con.DrawLine({x + 8, 479}, {x + 6, 410});
    con.DrawLine({x + 9, 479}, {x + 11, 415});
}

// The ground strip first, so that the blades rooted on its bottom row cross it. The last clump,
// at 640, lies wholly off the screen and is clipped away.
void Grass(Console& con) {
    con.FillBox({0, 477}, {639, 479}, 6);
    con.SetForeground(2);
    for (float x = 0; x <= 640; x += 10)
        GrassClump(con, x);
}

void NetsAndBorders(Console& con) {
    con.SetForeground(7);
    for (int row = 9; row <= 20; ++row) {
        con.MoveCursor(row);
        con.PrintText("\xB0", LineEnd::No);
        con.TabTo(80);
        con.PrintText("\xB0", LineEnd::Yes);
    }
    con.MoveCursor(4);
    con.PrintText(std::string(80, '\xDF'), LineEnd::Yes);
    con.MoveCursor(23);
    con.PrintText(std::string(80, '\xDC'), LineEnd::Yes);
}

void PlaceFigures(Console& con, DuelState& m) {
    m.Player1Row = 14;
    m.Player1Column = 4;
    m.Player2Row = 14;
    m.Player2Column = 77;
    DrawFigure(con, m, Player::One);
    DrawFigure(con, m, Player::Two);
}

}  // namespace
}  // namespace duel

void DuelMatch(Console& con) {
    using namespace duel;
    DuelState m;
    con.SwitchToGraphics();
    m.BlankPatch.assign(kBlankPatchBytes, 0);
    // Colour 15 shows black from here on but still reads back as 15: the enlarged score prints
    // its number in it and reads the pixels back.
    con.SetPaletteEntry(15, 0);
    // The screen is still blank, so the capture holds nothing but attribute 0.
    con.CaptureImage({0, 0}, {350, 201}, m.BlankPatch);
    LogoIntro(con, Variant::Duel);
    TitleLine(con, 14);
    ControlHelp(con);
    m.WinTarget = EnterWinTarget(con);

    con.ClearScreen();
    TitleLine(con, 14);
    Grass(con);
    NetsAndBorders(con);
    PlaceFigures(con, m);
    DuelTurnLoop(con, m);
}
