// The figures of the duel: where each player stands, how a step and its limit test change that,
// and how a figure is drawn.
#include <string>

#include "console/byte_text.h"
#include "console/console.h"
#include "duel/duel_state.h"

namespace duel {

namespace {

struct FigureLook {
    int glyph = 0;
    int colour = 0;
};

// Player 1 is the blue dark face, player 2 the brown light one.
constexpr FigureLook kPlayer1Look{2, kPlayer1Colour};
constexpr FigureLook kPlayer2Look{1, kPlayer2Colour};

const FigureLook& LookOf(Player player) {
    return player == Player::One ? kPlayer1Look : kPlayer2Look;
}

bool PastLimit(float position, const Limit& limit) {
    switch (limit.test) {
        case LimitTest::EqualTo:
            return position == limit.bound;
        case LimitTest::Below:
            return position < limit.bound;
        case LimitTest::Above:
            return position > limit.bound;
    }
    return false;
}

}  // namespace

float& RowOf(State& state, Player player) {
    return player == Player::One ? state.Player1Row : state.Player2Row;
}

float& ColumnOf(State& state, Player player) {
    return player == Player::One ? state.Player1Column : state.Player2Column;
}

float RowOf(const State& state, Player player) {
    return player == Player::One ? state.Player1Row : state.Player2Row;
}

float ColumnOf(const State& state, Player player) {
    return player == Player::One ? state.Player1Column : state.Player2Column;
}

float& ScoreOf(State& state, Player player) {
    return player == Player::One ? state.Player1Score : state.Player2Score;
}

void StepFigure(State& state, Player player, const FigureStep& move) {
    float& position = move.axis == Axis::Row ? RowOf(state, player) : ColumnOf(state, player);
    position += move.step;
    if (PastLimit(position, move.limit))
        position = move.limit.set_to;
}

void DrawFigure(Console& con, const State& state, Player player) {
    const FigureLook& look = LookOf(player);
    con.SetForeground(look.colour);
    PrintAt(con, RowOf(state, player), ColumnOf(state, player), Chr(look.glyph));
}

}  // namespace duel
