// What the parts of the classic match share: the match state, the fixed places, glyphs and
// colours of the pitch, the figures and their moves, the turn loop and the shot.
//
// The state is owned by one Match run; nothing of it outlives the match.
#pragma once

#include <string_view>

#include "shared/flag.h"
#include "shared/print_at.h"
#include "shared/shared_screens.h"

class Console;

// The classic match's own pieces, kept apart from the duel's.
namespace classic {

// The match state. All of it is zero until the set-up gives it its start values.
struct State {
    float WinTarget = 0;
    float Score = 0;
    float HasScored = kFlagClear;
    float StrikerRow = 0;
    float KeeperRow = 0;
    float BallColumn = 0;
    float ShotSaved = kFlagClear;
    float ShotScored = kFlagClear;
    float ShotMissed = kFlagClear;
};

// Fixed places of the pitch, as text rows and columns from 1.
inline constexpr float StrikerColumn = 1;
inline constexpr float KeeperColumn = 78;  // a shot is saved or scored when the ball gets here
inline constexpr float NetColumn = 80;
inline constexpr float BorderRow = 4;
inline constexpr float NetTopRow = 5;          // also the highest row of both figures
inline constexpr float NetBottomRow = 20;      // also the lowest row of the keeper
inline constexpr float StrikerBottomRow = 22;  // rows 21 and 22 lie below the net
inline constexpr float StartRow = 12;
inline constexpr float ScoreRow = 3;
inline constexpr float MessageRow = 23;

// The classic match's intro, quit question and victory message, on the text screen. The intro
// clears the menu away and keeps the keys typed while it plays.
inline constexpr MatchScreens kScreens{
    .dialog_row = 23,
    .demo_score = "Treffer: 1",
    .scroll_note = "p32",
    .intro_screen = IntroScreen::ToClear,
    .intro_keys = IntroKeys::Kept,
    .goodbye_screen = GoodbyeScreen::Clear,
};

// Glyphs and colours.
inline constexpr std::string_view kStrikerGlyph = "\x02";  // ☻
inline constexpr std::string_view kKeeperGlyph = "\x01";   // ☺
inline constexpr std::string_view kBallGlyph = "o";
inline constexpr std::string_view kNetGlyph = "\xB0";  // ░
inline constexpr char kBorderGlyph = '\xDF';           // ▀
inline constexpr int kStrikerColour = 1;               // blue
inline constexpr int kKeeperColour = 6;                // brown
inline constexpr int kPitchColour = 7;    // light grey: ball, net, border, ordinary text
inline constexpr int kMessageColour = 4;  // red: the shot messages and the score line
inline constexpr int kTitleColour = 30;   // blinking yellow

// A figure is one glyph in one text cell of its column.
struct Figure {
    int colour = 0;
    float column = 0;
    std::string_view glyph;
};
inline constexpr Figure kStriker{kStrikerColour, StrikerColumn, kStrikerGlyph};
inline constexpr Figure kKeeper{kKeeperColour, KeeperColumn, kKeeperGlyph};

// One step of a figure. A row that has stepped past its limit is set back onto it, so at a limit
// the figure is erased and redrawn in the same cell.
struct FigureMove {
    Figure figure;
    float step = 0;
    float clamp_from = 0;
    float clamp_to = 0;
};

// clang-format off
//                                        figure    step clamp
inline constexpr FigureMove kStrikerDown{kStriker, +1,  23, 22};
inline constexpr FigureMove kStrikerUp  {kStriker, -1,   4,  5};
inline constexpr FigureMove kKeeperDown {kKeeper,  +1,  21, 20};
inline constexpr FigureMove kKeeperUp   {kKeeper,  -1,   4,  5};
// clang-format on

// The row after one step of the move, clamped.
float SteppedRow(float row, const FigureMove& move);

// Draws the figure on the row in its colour.
void DrawFigure(Console& con, float row, const Figure& figure);

// The play phase: one key per pass, until the program ends.
[[noreturn]] void TurnLoop(Console& con, State& state);

// One shot along the striker's row: the flight, the outcome message for a second, the clean-up
// and the win test. Ends the program when the shot wins the match.
void Shot(Console& con, State& state);

}  // namespace classic
