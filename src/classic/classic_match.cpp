// The classic match: one striker against one keeper on the text screen.
//
// The match runs the intro, the control help and the entry of the win target, draws the pitch,
// and then stays in its turn loop until the program ends: through the victory after the winning
// score, or through the quit dialog answered with J. A turn loop pass acts on at most one key;
// after a move and after a shot it drains the keyboard, so auto-repeat never piles up. An idle
// pass redraws the score line, which costs nothing on a real screen while it stays the same.
#include "classic/classic_match.h"

#include <string>

#include "classic/classic_state.h"
#include "console/console.h"
#include "shared/shared_screens.h"

namespace {

enum class TurnAction { StrikerDown, StrikerUp, KeeperDown, KeeperUp, Shoot, Quit, ScoreLine };
enum class Drain { No, Yes };

struct KeyAction {
    std::string_view key;
    TurnAction action = TurnAction::ScoreLine;
    Drain drain = Drain::No;
};

// Only these one-character values act; every other key value, and no key, redraws the score line.
// clang-format off
constexpr KeyAction kKeyTable[] = {
    {"A",    TurnAction::StrikerDown, Drain::Yes},
    {"a",    TurnAction::StrikerDown, Drain::Yes},
    {"Q",    TurnAction::StrikerUp,   Drain::Yes},
    {"q",    TurnAction::StrikerUp,   Drain::Yes},
    {"+",    TurnAction::KeeperDown,  Drain::Yes},
    {"-",    TurnAction::KeeperUp,    Drain::Yes},
    {" ",    TurnAction::Shoot,       Drain::Yes},
    {"\x1b", TurnAction::Quit,        Drain::No},
};
// clang-format on
constexpr KeyAction kIdle{"", TurnAction::ScoreLine, Drain::No};

constexpr std::string_view kWinTargetPrompt =
    "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r Unendlich):";

const KeyAction& ActionForKey(const KeyValue& key) {
    for (const KeyAction& entry : kKeyTable) {
        if (entry.key == key)
            return entry;
    }
    return kIdle;
}

// Polls until the keyboard is empty; the keys so read are thrown away.
void DrainKeys(Console& con) {
    while (!con.PollKey().empty()) {
    }
}

void MoveFigure(Console& con, float& row, const FigureMove& move) {
    const Figure& figure = move.figure;
    con.SetForeground(figure.colour);
    PrintAt(con, row, figure.column, " ");
    row = SteppedRow(row, move);
    PrintAt(con, row, figure.column, figure.glyph);
}

// "Tore:" and the count, centred on row 3. A longer count never starts right of a shorter one
// and ends at least as far right, so the new line always covers the old one.
void DrawScoreLine(Console& con, float score) {
    const std::string line = "Tore: " + NumberText(score);
    con.SetForeground(kMessageColour);
    con.MoveCursor(Whole(ScoreRow), CentreColumn(static_cast<int>(line.size())));
    con.PrintText(line, LineEnd::Yes);
}

void ControlHelp(Console& con, ClassicState& state) {
    TitleLine(con, 30);
    con.SetForeground(kPitchColour);
    con.PrintText("", LineEnd::Yes);
    con.PrintText("Steuerung:", LineEnd::Yes);
    con.PrintText(
        "Spieler: Q : hoch  A : runter  SPACE : Ball schie\xE1"
        "en",
        LineEnd::Yes);
    con.PrintText("Torwart: - : hoch  + : runter", LineEnd::Yes);
    state.WinTarget = con.InputNumber(kWinTargetPrompt);
}

void DrawPitch(Console& con, ClassicState& state) {
    con.ClearScreen();
    TitleLine(con, 30);
    con.SetForeground(kPitchColour);
    for (float row = NetTopRow; row <= NetBottomRow; ++row)
        PrintAt(con, row, NetColumn, kNetGlyph);
    con.MoveCursor(Whole(BorderRow));
    con.PrintText(std::string(80, kBorderGlyph), LineEnd::Yes);
    state.StrikerRow = StartRow;
    state.KeeperRow = StartRow;
    DrawFigure(con, state.StrikerRow, kStriker);
    DrawFigure(con, state.KeeperRow, kKeeper);
}

void TurnLoopPass(Console& con, ClassicState& state) {
    const KeyAction& entry = ActionForKey(con.PollKey());
    switch (entry.action) {
        case TurnAction::StrikerDown:
            MoveFigure(con, state.StrikerRow, kStrikerDown);
            break;
        case TurnAction::StrikerUp:
            MoveFigure(con, state.StrikerRow, kStrikerUp);
            break;
        case TurnAction::KeeperDown:
            MoveFigure(con, state.KeeperRow, kKeeperDown);
            break;
        case TurnAction::KeeperUp:
            MoveFigure(con, state.KeeperRow, kKeeperUp);
            break;
        case TurnAction::Shoot:
            ClassicShot(con, state);
            break;
        case TurnAction::Quit:
            QuitDialog(con, Variant::Classic);
            break;
        case TurnAction::ScoreLine:
            DrawScoreLine(con, state.Score);
            break;
    }
    if (entry.drain == Drain::Yes)
        DrainKeys(con);
}

}  // namespace

void PrintAt(Console& con, float row, float column, std::string_view text) {
    con.MoveCursor(Whole(row), Whole(column));
    con.PrintText(text, LineEnd::Yes);
}

void DrawFigure(Console& con, float row, const Figure& figure) {
    con.SetForeground(figure.colour);
    PrintAt(con, row, figure.column, figure.glyph);
}

void ClassicMatch(Console& con) {
    ClassicState state;
    LogoIntro(con, Variant::Classic);
    ControlHelp(con, state);
    DrawPitch(con, state);
    for (;;)
        TurnLoopPass(con, state);
}
