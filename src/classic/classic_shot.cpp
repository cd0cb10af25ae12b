// The classic shot. The ball runs cell by cell along the striker's row, one step per rest tone,
// while the keeper may still move: one key is read per step and only "+" and "-" count. The shot
// is decided when the ball reaches the keeper's column, from the rows as they stand after that
// step's key; a ball below the net flies on one column and misses.
#include <string>

#include "classic/classic_state.h"
#include "console/console.h"
#include "shared/shared_screens.h"
#include "shared/wait_seconds.h"

namespace classic {
namespace {

constexpr float kRestTicks = 0.25f;

bool OnNetRow(float row) {
    return row >= NetTopRow && row <= NetBottomRow;
}

// During the flight the keeper is only erased here; the step redraws him after its rest.
void KeeperKeyInFlight(Console& con, State& state) {
    const KeyValue key = con.PollKey();
    const FigureMove* move = nullptr;
    if (key == "+")
        move = &kKeeperDown;
    if (key == "-")
        move = &kKeeperUp;
    if (move == nullptr)
        return;
    PrintAt(con, state.KeeperRow, KeeperColumn, " ");
    state.KeeperRow = SteppedRow(state.KeeperRow, *move);
}

void FlightStep(Console& con, State& state) {
    state.BallColumn += 1;
    con.SetForeground(kPitchColour);
    PrintAt(con, state.StrikerRow, state.BallColumn, kBallGlyph);
    KeeperKeyInFlight(con, state);
    con.RestTone(0, kRestTicks);
    // The keeper is redrawn over the ball, so in his column a save hides the ball and the erase
    // below then hides him too, until the clean-up brings him back.
    DrawFigure(con, state.KeeperRow, kKeeper);
    con.SetForeground(kPitchColour);
    PrintAt(con, state.StrikerRow, state.BallColumn, " ");

    const bool at_keeper = state.BallColumn == KeeperColumn;
    if (at_keeper && state.KeeperRow == state.StrikerRow)
        SetFlag(state.ShotSaved);
    if (at_keeper && state.KeeperRow != state.StrikerRow && OnNetRow(state.StrikerRow)) {
        SetFlag(state.ShotScored);
        // The ball stays in the net's mouth while the message shows; colour 7 is still in force.
        PrintAt(con, state.StrikerRow, state.BallColumn + 1, kBallGlyph);
    }
    if (state.BallColumn == KeeperColumn + 1)
        SetFlag(state.ShotMissed);
}

bool ShotDecided(const State& state) {
    return IsSet(state.ShotSaved) || IsSet(state.ShotScored) || IsSet(state.ShotMissed);
}

void ShowOutcome(Console& con, State& state) {
    con.MoveCursor(CellNumber(MessageRow), 1);
    con.SetForeground(kMessageColour);
    if (IsSet(state.ShotSaved))
        con.PrintText("Gehalten !!!", LineEnd::Yes);
    if (IsSet(state.ShotScored)) {
        con.PrintText("TOOOOOOR !!!", LineEnd::Yes);
        state.Score += 1;
        SetFlag(state.HasScored);
    }
    if (IsSet(state.ShotMissed))
        con.PrintText("Daneben !!!", LineEnd::Yes);
    WaitSeconds(con, 1);
}

void ClearAfterShot(Console& con, const State& state) {
    PrintAt(con, MessageRow, 1, std::string(kColumns, ' '));
    PrintAt(con, state.StrikerRow, KeeperColumn + 1, " ");  // the ball of a score
    DrawFigure(con, state.KeeperRow, kKeeper);
}

}  // namespace

void Shot(Console& con, State& state) {
    state.BallColumn = 1;
    ClearFlag(state.ShotSaved);
    ClearFlag(state.ShotScored);
    ClearFlag(state.ShotMissed);
    while (!ShotDecided(state))
        FlightStep(con, state);
    ShowOutcome(con, state);
    ClearAfterShot(con, state);
    // Only a score can meet the target: a target of 0 equals the count only before the first
    // score, and a fractional or negative one is never met.
    if (state.Score == state.WinTarget && IsSet(state.HasScored))
        VictoryEnd(con, kScreens);
}

}  // namespace classic
