// The duel: two players on the graphics screen, each shooting at the far net and keeping goal
// against the other's shots.
//
// This file holds the set-up: the graphics screen, the blank patch that later wipes the enlarged
// score, the intro and the control help, the win target, and the field with both figures. The
// turn loop (duel_turn_loop.cpp), the shot (duel_shot.cpp) and the enlarged score
// (big_score.cpp) work on the same State, a local of Match.
#include "duel/duel_match.h"

#include <string>

#include "console/byte_text.h"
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
    con.SetForeground(kFieldColour);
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
void DrawGrassClump(Console& con, float x) {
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
void DrawGrass(Console& con) {
    con.FillBox({0, 477}, {639, 479}, kGroundColour);
    con.SetForeground(kGrassColour);
    for (float x = 0; x <= 640; x += 10)
        DrawGrassClump(con, x);
}

void DrawNetsAndBorders(Console& con) {
    con.SetForeground(kFieldColour);
    for (int row = 9; row <= 20; ++row) {
        con.MoveCursor(row);
        con.PrintText(kNetGlyph, LineEnd::No);
        con.TabTo(80);
        con.PrintText(kNetGlyph, LineEnd::Yes);
    }
    con.MoveCursor(4);
    con.PrintText(std::string(kColumns, kTopBorderGlyph), LineEnd::Yes);
    con.MoveCursor(23);
    con.PrintText(std::string(kColumns, kBottomBorderGlyph), LineEnd::Yes);
}

void PlaceFigures(Console& con, State& state) {
    state.Player1Row = 14;
    state.Player1Column = 4;
    state.Player2Row = 14;
    state.Player2Column = 77;
    DrawFigure(con, state, Player::One);
    DrawFigure(con, state, Player::Two);
}

}  // namespace

void Match(Console& con) {
    State state;
    con.SwitchToGraphics();
    state.BlankPatch.assign(kBlankPatchBytes, 0);
    // Colour 15 shows black from here on but still reads back as 15: the enlarged score prints
    // its number in it and reads the pixels back.
    con.SetPaletteEntry(15, 0);
    // The screen is still blank, so the capture holds nothing but attribute 0.
    con.CaptureImage({0, 0}, {350, 201}, state.BlankPatch);
    LogoIntro(con, kScreens);
    TitleLine(con, kTitleColour);
    ControlHelp(con);
    state.WinTarget = EnterWinTarget(con);

    con.ClearScreen();
    TitleLine(con, kTitleColour);
    DrawGrass(con);
    DrawNetsAndBorders(con);
    PlaceFigures(con, state);
    TurnLoop(con, state);
}

}  // namespace duel
