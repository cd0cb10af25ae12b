// The duel's turn loop: each pass polls one key and acts on it, or prints the score line when no
// handled key is waiting. A move and a shot are followed by a drain of the keyboard, so key
// repeats that piled up meanwhile never take effect later.
#include <array>
#include <string>

#include "console/console.h"
#include "console/number_text.h"
#include "console/rounding.h"
#include "duel/duel_state.h"
#include "shared/drain_keys.h"
#include "shared/shared_screens.h"

namespace duel {

namespace {

enum class TurnAction { Move, Shoot, Quit };

// A key and, for letters, its other case; both act the same, so Caps Lock makes no difference.
struct TurnKey {
    KeyConstant key;
    KeyConstant other_case;
    TurnAction action = TurnAction::Move;
    Player player = Player::One;
    FigureStep move;
};

using enum Player;
using enum Axis;
using enum LimitTest;
using enum TurnAction;

// Tested in this order; the first match acts. Any other key, or none, prints the score line.
// The ranges are not mirror images: player 1 goes right up to column 65, player 2 left down to
// column 15.
// clang-format off
constexpr auto kTurnKeys = std::to_array<TurnKey>({
    // key           case  action  player  axis    step  limit test after the step
    { "S",           "s",  Move,   One,    {Row,    +1,   {EqualTo, 23, 22}}},
    { "W",           "w",  Move,   One,    {Row,    -1,   {EqualTo,  4,  5}}},
    { "A",           "a",  Move,   One,    {Column, -1,   {Below,    4,  4}}},
    { "D",           "d",  Move,   One,    {Column, +1,   {Above,   65, 65}}},
    { kCursorDown,   "",   Move,   Two,    {Row,    +1,   {EqualTo, 23, 22}}},
    { kCursorUp,     "",   Move,   Two,    {Row,    -1,   {EqualTo,  4,  5}}},
    { kCursorLeft,   "",   Move,   Two,    {Column, -1,   {Below,   15, 15}}},
    { kCursorRight,  "",   Move,   Two,    {Column, +1,   {EqualTo, 78, 77}}},
    { " ",           "",   Shoot,  One,    {}},
    { "\r",          "",   Shoot,  Two,    {}},
    { "\x1b",        "",   Quit,   One,    {}},
});
// clang-format on

const TurnKey* FindTurnKey(const KeyValue& key) {
    if (key.empty())
        return nullptr;
    for (const TurnKey& entry : kTurnKeys) {
        if (key == entry.key || key == entry.other_case)
            return &entry;
    }
    return nullptr;
}

// Erases the figure, steps it and draws it again; against a limit it is drawn in the same cell.
// Only the moving figure is redrawn.
void MoveFigure(Console& con, State& state, Player player, const FigureStep& move) {
    con.SetForeground(player == Player::One ? kPlayer1Colour : kPlayer2Colour);
    PrintAt(con, RowOf(state, player), ColumnOf(state, player), " ");
    StepFigure(state, player, move);
    DrawFigure(con, state, player);
}

// "Tore: a - b", centred on row 3. Row 3 is never cleared: the scores only grow, so each new
// text covers the old one.
void DrawScoreLine(Console& con, const State& state) {
    const std::string text =
        "Tore:" + NumberText(state.Player1Score) + " -" + NumberText(state.Player2Score);
    con.SetForeground(kMessageColour);
    con.MoveCursor(3, CentreColumn(static_cast<int>(text.size())));
    con.PrintText(text, LineEnd::Yes);
}

}  // namespace

void TurnLoop(Console& con, State& state) {
    for (;;) {
        const KeyValue key = con.PollKey();
        const TurnKey* entry = FindTurnKey(key);
        if (entry == nullptr) {
            DrawScoreLine(con, state);
            continue;
        }
        switch (entry->action) {
            case TurnAction::Move:
                MoveFigure(con, state, entry->player, entry->move);
                break;
            case TurnAction::Shoot:
                Shot(con, state, entry->player);
                break;
            case TurnAction::Quit:
                QuitDialog(con, kScreens);
                continue;
        }
        DrainKeys(con);
    }
}

}  // namespace duel
