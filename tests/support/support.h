// Helpers for tests: running game procedures on the scripted platform in virtual time, and
// reading the screen back as text.
//
//     ScriptedPlatform platform;
//     platform.KeyWhenIdle("2");
//     const GameRun run = RunGame(platform, MainMenu);
//     EXPECT_EQ(run.ending, Ending::ProgramEnd);
//     EXPECT_EQ(RowText(run.screen, 1), std::string(37, ' ') + "DAXO !!!");
//
// To look at the screen in the middle of a run, put platform.WhenIdle([&](const Screen& s) {...})
// between the keys of the script; a Screen can be copied.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"

// How a game procedure run by RunGame came to an end.
enum class Ending {
    ProgramEnd,    // the game called EndProgram
    ScriptUsedUp,  // the game waited for a key after the last script entry had fired
    Stalled,       // the game waited on and on for a script entry that never came due
    ProgramError,  // a console operation refused its argument ("Unzulässiger Funktionsaufruf")
    Stuck,         // the game polled on and on without ever waiting (see ScriptedPlatform::Stuck)
    Returned,      // the procedure returned (the game's own procedures never do)
};
std::ostream& operator<<(std::ostream& out, Ending ending);

struct GameRun {
    Ending ending = Ending::Returned;
    Instant elapsed{0};  // virtual time from the start of the run to its end
    Screen screen;       // the screen at the end, cursor included
    double elapsed_s() const { return std::chrono::duration<double>(elapsed).count(); }
};

// Runs the procedure on a fresh console over the platform, whose script is set up beforehand.
GameRun RunGame(ScriptedPlatform& platform, const std::function<void(Console&)>& game);

// One row as UTF-8, glyph by glyph (code page 437), trailing blanks dropped. On the graphics
// screen each cell is read back from its pixels; a cell that is not exactly one glyph on black
// shows as U+FFFD.
std::string RowText(const Screen& screen, int row);

// Every row of the screen as RowText, each followed by a newline.
std::string ScreenText(const Screen& screen);

// One cell's character and attribute. On the graphics screen the cell is read back from its
// pixels (attribute = the colour of the lit pixels, 0 for a blank); nothing when its pixels are
// not exactly one glyph on black.
std::optional<Cell> CellAt(const Screen& screen, int row, int column);

// The row and column of the cursor, to compare in one step:
//     EXPECT_EQ(CursorAt(screen), (RowColumn{7, 1}));
struct RowColumn {
    int row = 1;
    int column = 1;
    friend bool operator==(const RowColumn&, const RowColumn&) = default;
};
RowColumn CursorAt(const Screen& screen);

// Readable failure messages.
void PrintTo(const Cell& cell, std::ostream* out);
void PrintTo(const RowColumn& position, std::ostream* out);
