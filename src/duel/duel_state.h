// The state of one duel and the pieces of the match that work on it. Everything lives in one
// State, a local of DuelMatch, and is handed down by reference; nothing outlives the match.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_queue.h"
#include "shared/flag.h"
#include "shared/print_at.h"
#include "shared/shared_screens.h"

class Console;

// The duel's own pieces, kept apart from the classic match's.
namespace duel {

enum class Player { One, Two };

// Colours and glyphs.
inline constexpr int kPlayer1Colour = 1;  // blue
inline constexpr int kPlayer2Colour = 6;  // brown
inline constexpr int kFieldColour = 7;    // light grey: ball, nets, borders, ordinary text
inline constexpr int kMessageColour = 4;  // red: the shot messages and the score line
inline constexpr int kTitleColour = 14;   // yellow
inline constexpr int kGrassColour = 2;    // green
inline constexpr int kGroundColour = 6;   // brown
inline constexpr std::string_view kBallGlyph = "o";
inline constexpr std::string_view kNetGlyph = "\xB0";  // ░
inline constexpr char kTopBorderGlyph = '\xDF';        // ▀
inline constexpr char kBottomBorderGlyph = '\xDC';     // ▄

// The duel's intro, quit question and victory message, on the graphics screen's 30 rows. The
// intro starts on the screen just entered and throws away whatever was typed while it played.
inline constexpr MatchScreens kScreens{
    .dialog_row = 24,
    .demo_score = "Tore: 1 - 4",
    .scroll_note = "P32",
    .intro_screen = IntroScreen::Blank,
    .intro_keys = IntroKeys::Dropped,
    .goodbye_screen = GoodbyeScreen::SwitchToText,
};

// Player 2's keys: the cursor keys.
inline constexpr KeyConstant kCursorDown = KeyConstant::Extended(ScanCode::kDown);
inline constexpr KeyConstant kCursorUp = KeyConstant::Extended(ScanCode::kUp);
inline constexpr KeyConstant kCursorLeft = KeyConstant::Extended(ScanCode::kLeft);
inline constexpr KeyConstant kCursorRight = KeyConstant::Extended(ScanCode::kRight);

// Every number is a single-precision real and starts at 0; positions hold whole numbers.
struct State {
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
void StepFigure(State& state, Player player, const FigureStep& move);

// Sets the figure's colour and prints its glyph in its cell, ending the line.
void DrawFigure(Console& con, const State& state, Player player);

float& RowOf(State& state, Player player);
float& ColumnOf(State& state, Player player);
float& ScoreOf(State& state, Player player);
float RowOf(const State& state, Player player);
float ColumnOf(const State& state, Player player);

// The play phase: one key per pass, until the program ends.
[[noreturn]] void TurnLoop(Console& con, State& state);

// The shooter's ball flies along his row towards the far net while the other player keeps goal;
// ends in VictoryEnd or returns to the turn loop.
void Shot(Console& con, State& state, Player shooter);

// The number n enlarged twenty times in grey dots, read back from its invisible print in row 1;
// the scan covers pixels scan_start..200 by scan_start..16.
void BigScore(Console& con, float n, int scan_start);

}  // namespace duel
