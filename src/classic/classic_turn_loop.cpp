// The classic match's turn loop: each pass acts on at most one key, or redraws the score line
// when no key acts; it runs until the program ends, through the victory after the winning score
// or through the quit dialog answered with J. After a move and after a shot it drains the
// keyboard, so auto-repeat never piles up. An idle pass redraws the score line, which costs
// nothing on a real screen while it stays the same.
#include <string>

#include "classic/classic_state.h"
#include "console/console.h"
#include "console/number_text.h"
#include "console/rounding.h"
#include "shared/drain_keys.h"
#include "shared/shared_screens.h"

namespace classic {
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

const KeyAction& ActionForKey(const KeyValue& key) {
    for (const KeyAction& entry : kKeyTable) {
        if (entry.key == key)
            return entry;
    }
    return kIdle;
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
    con.MoveCursor(CellNumber(ScoreRow), CentreColumn(static_cast<int>(line.size())));
    con.PrintText(line, LineEnd::Yes);
}

void TurnLoopPass(Console& con, State& state) {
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
            Shot(con, state);
            break;
        case TurnAction::Quit:
            QuitDialog(con, kScreens);
            break;
        case TurnAction::ScoreLine:
            DrawScoreLine(con, state.Score);
            break;
    }
    if (entry.drain == Drain::Yes)
        DrainKeys(con);
}

}  // namespace

void TurnLoop(Console& con, State& state) {
    for (;;)
        TurnLoopPass(con, state);
}

}  // namespace classic
