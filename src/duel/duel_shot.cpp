// The duel shot. The ball flies one column per step along the shooter's row, each step paced by
// a silent rest, while the other player keeps goal with his own four keys. The flight ends as
// saved, scored or missed; every shot then shows its message for a second, puts the blank patch
// back over the middle of the field, redraws both figures and runs the win test.
//
// The two shots mirror each other. ShotRules holds the differences that are data: the keeper,
// his keys and ranges, the ball's direction and the places of the score. The rest follows from
// who shoots: when a ball is in the net or out (BallInNet, BallOut), and whose row, figure and
// score each step takes.
#include <array>
#include <string>

#include "console/console.h"
#include "duel/duel_state.h"
#include "shared/shared_screens.h"
#include "shared/wait_seconds.h"

namespace duel {

namespace {

struct KeeperKey {
    KeyConstant key;
    KeyConstant other_case;
    FigureStep move;
};

struct ShotRules {
    Player keeper = Player::Two;
    float ball_step = 0;  // +1 towards the net in column 80, -1 towards the net in column 1
    std::array<KeeperKey, 4> keeper_keys;
    int scan_start = 0;        // where the enlarged score's pixel scan begins
    float blanked_column = 0;  // the ball shown beside the net after a score
};

using enum Player;
using enum Axis;
using enum LimitTest;

// The keeper's keys, in test order. During the flight the limits compare for equality; positions
// move in whole steps from inside their ranges, so the ranges are those of the turn loop.
// clang-format off
constexpr ShotRules kPlayer1Shot{
    .keeper = Two,
    .ball_step = +1,
    .keeper_keys = {{
        // key           case  axis    step  limit test after the step
        { kCursorDown,   "",   {Row,    +1,   {EqualTo, 23, 22}}},
        { kCursorUp,     "",   {Row,    -1,   {EqualTo,  4,  5}}},
        { kCursorLeft,   "",   {Column, -1,   {EqualTo, 14, 15}}},
        { kCursorRight,  "",   {Column, +1,   {EqualTo, 78, 77}}},
    }},
    .scan_start = 0,
    .blanked_column = 79,
};

constexpr ShotRules kPlayer2Shot{
    .keeper = One,
    .ball_step = -1,
    .keeper_keys = {{
        { "S",           "s",  {Row,    +1,   {EqualTo, 23, 22}}},
        { "W",           "w",  {Row,    -1,   {EqualTo,  4,  5}}},
        { "A",           "a",  {Column, -1,   {EqualTo,  3,  4}}},
        { "D",           "d",  {Column, +1,   {EqualTo, 66, 65}}},
    }},
    .scan_start = 1,
    .blanked_column = 2,
};
// clang-format on

const ShotRules& RulesOf(Player shooter) {
    return shooter == Player::One ? kPlayer1Shot : kPlayer2Shot;
}

bool ShotDecided(const State& state) {
    return IsSet(state.ShotSaved) || IsSet(state.ShotScored) || IsSet(state.ShotMissed);
}

// Only the nets' rows, 9 to 20, can be saved or scored in.
bool OnNetRow(float row) {
    return row > 8 && row < 21;
}

// Past the keeper and over the goal line.
bool BallInNet(const State& state, Player shooter) {
    if (shooter == Player::One)
        return state.BallColumn > 77 && state.BallColumn > state.Player2Column;
    return state.BallColumn < 4 && state.BallColumn < state.Player1Column;
}

// Beside the nets the ball flies on to the far edge of the field.
bool BallOut(const State& state, Player shooter) {
    if (shooter == Player::One)
        return state.BallColumn == 79;
    return state.BallColumn < 3;
}

// The keeper moves on his own keys only; every other key is used up by the poll and lost. The
// ball was just drawn, so the erase is in the ball's colour.
void KeeperReacts(Console& con, State& state, const ShotRules& rules) {
    const KeyValue key = con.PollKey();
    if (key.empty())
        return;
    for (const KeeperKey& entry : rules.keeper_keys) {
        if (key == entry.key || key == entry.other_case) {
            PrintAt(con, RowOf(state, rules.keeper), ColumnOf(state, rules.keeper), " ");
            StepFigure(state, rules.keeper, entry.move);
            return;
        }
    }
}

void OutcomeTests(Console& con, State& state, Player shooter, const ShotRules& rules) {
    const float row = RowOf(state, shooter);
    if (!OnNetRow(row)) {
        if (BallOut(state, shooter))
            SetFlag(state.ShotMissed);
        return;
    }
    if (state.BallColumn == ColumnOf(state, rules.keeper) && state.Player2Row == state.Player1Row) {
        SetFlag(state.ShotSaved);
    }
    if (BallInNet(state, shooter)) {
        SetFlag(state.ShotScored);
        PrintAt(con, row, state.BallColumn + rules.ball_step, kBallGlyph);
        BigScore(con, ScoreOf(state, shooter) + 1, rules.scan_start);
    }
}

// The ball's erase blanks whatever stood in its cell; the keeper is drawn before it, so a keeper
// who makes the save stays hidden until the redraw after the put-back.
void FlightStep(Console& con, State& state, Player shooter, const ShotRules& rules) {
    const float row = RowOf(state, shooter);
    state.BallColumn += rules.ball_step;
    con.SetForeground(kFieldColour);
    PrintAt(con, row, state.BallColumn, kBallGlyph);
    KeeperReacts(con, state, rules);
    con.RestTone(0, 0.5f);
    DrawFigure(con, state, rules.keeper);
    con.SetForeground(kFieldColour);
    PrintAt(con, row, state.BallColumn, " ");
    OutcomeTests(con, state, shooter, rules);
}

void ShowOutcome(Console& con, State& state, Player shooter) {
    con.MoveCursor(24);
    con.SetForeground(kMessageColour);
    if (IsSet(state.ShotSaved))
        con.PrintText("Gehalten !!!", LineEnd::Yes);
    if (IsSet(state.ShotScored)) {
        con.PrintText("TOOOOOOR !!!", LineEnd::Yes);
        ScoreOf(state, shooter) += 1;
    }
    if (IsSet(state.ShotMissed))
        con.PrintText("Daneben !!!", LineEnd::Yes);
}

// The put-back wipes the enlarged score and everything else in the middle of the field; the
// figures are drawn whole again afterwards, the shooter last.
void ClearAfterShot(Console& con, State& state, Player shooter, const ShotRules& rules) {
    con.PutImage({130, 130}, state.BlankPatch, PutMode::Copy);
    con.MoveCursor(24);
    con.PrintText(std::string(kColumns, ' '), LineEnd::Yes);
    PrintAt(con, RowOf(state, shooter), rules.blanked_column, " ");
    DrawFigure(con, state, rules.keeper);
    DrawFigure(con, state, shooter);
}

}  // namespace

void Shot(Console& con, State& state, Player shooter) {
    const ShotRules& rules = RulesOf(shooter);
    state.BallColumn = ColumnOf(state, shooter) + rules.ball_step;
    ClearFlag(state.ShotScored);
    ClearFlag(state.ShotSaved);
    ClearFlag(state.ShotMissed);
    do {
        FlightStep(con, state, shooter, rules);
    } while (!ShotDecided(state));

    ShowOutcome(con, state, shooter);
    WaitSeconds(con, 1);
    ClearAfterShot(con, state, shooter, rules);
    // The winner's message takes the colour of the figure drawn last, his own.
    if (ScoreOf(state, shooter) == state.WinTarget)
        VictoryEnd(con, kScreens);
}

}  // namespace duel
