// The state of one duel and the pieces of the match that work on it. Everything lives in one
// DuelState, a local of DuelMatch, and is handed down by reference; nothing outlives the match.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_queue.h"
#include "shared/flag.h"
#include "shared/print_at.h"

class Console;

// The duel's own pieces, kept apart from the classic match's.
namespace duel {

enum class Player { One, Two };

// Player 2's keys: the cursor keys.
inline const KeyValue kCursorDown = ExtendedKey(ScanCode::kDown);
inline const KeyValue kCursorUp = ExtendedKey(ScanCode::kUp);
inline const KeyValue kCursorLeft = ExtendedKey(ScanCode::kLeft);
inline const KeyValue kCursorRight = ExtendedKey(ScanCode::kRight);

// Every number is a single-precision real and starts at 0; positions hold whole numbers.
struct DuelState {
    float Player1Row = 0;
    float Player1Column = 0;
    float Player2Row = 0;
    float Player2Column = 0;
    float Player1Score = 0;
    float Player2Score = 0;
    float WinTarget = 0;
    float BallColumn = 0;
    // The outcome flags of the running shot.
    float ShotSaved = kFlagClear;
    float ShotScored = kFlagClear;
    float ShotMissed = kFlagClear;
    // A capture of the blank rectangle (0,0)-(350,201), taken before anything is drawn; putting
    // it back wipes the enlarged score.
    std::vector<std::uint8_t> BlankPatch;
};

// How a position is checked after a step, and the value it is set back to.
enum class LimitTest { EqualTo, Below, Above };
struct Limit {
    LimitTest test = LimitTest::EqualTo;
    float bound = 0;
    float set_to = 0;
};

enum class Axis { Row, Column };

// One step of a figure along one axis, with the limit test that follows it.
struct FigureStep {
    Axis axis = Axis::Row;
    float step = 0;
    Limit limit;
};

// Applies the step and then the limit test to the figure's row or column.
void StepFigure(DuelState& m, Player player, const FigureStep& move);

// Sets the figure's colour and prints its glyph in its cell, ending the line.
void DrawFigure(Console& con, const DuelState& m, Player player);

float& RowOf(DuelState& m, Player player);
float& ColumnOf(DuelState& m, Player player);
float& ScoreOf(DuelState& m, Player player);
float RowOf(const DuelState& m, Player player);
float ColumnOf(const DuelState& m, Player player);

// The play phase: one key per pass, until the program ends.
[[noreturn]] void DuelTurnLoop(Console& con, DuelState& m);

// The shooter's ball flies along his row towards the far net while the other player keeps goal;
// ends in VictoryEnd or returns to the turn loop.
void DuelShot(Console& con, DuelState& m, Player shooter);

// The number n enlarged twenty times in grey dots, read back from its invisible print in row 1;
// the scan covers pixels scan_start..200 by scan_start..16.
void BigScore(Console& con, float n, int scan_start);

}  // namespace duel
