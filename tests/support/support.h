// What the tests share: running a game procedure on the scripted platform in virtual time, and
// reading the screen back, on the text screen from its cells and on the graphics screen from its
// pixels. A scenario test scripts the keys, runs the procedure and reads what it showed:
//
//     ScriptedPlatform platform;
//     platform.TypeWhenIdle("1");                                  // the menu's choice
//     platform.WhenIdle([&](const Screen& screen) { entry = screen; });
//     platform.TypeWhenIdle("3\r");                                // the win target
//     platform.TypeWhenIdle(" ");                                  // a shot, saved
//     platform.AtShow(RowIs(23, "Gehalten !!!"), {"\x1b"});        // Esc while the message stands
//     const GameRun run = RunGame(platform, MainMenu);
//     EXPECT_EQ(run.ending, Ending::ScriptUsedUp);                 // every entry fired
//     EXPECT_EQ(RowText(entry, 6), "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r Unendlich):");
//
// Texts are code page 437 bytes, as the game prints them. A Screen can be copied; the script's
// entries and watchers (scripted_platform.h) say when to look.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"

using ScreenTest = ScriptedPlatform::ScreenTest;

// One period of the PC timer that the tones are counted in: 2048 cycles at 1.193182 MHz.
inline constexpr double kTonePeriodS = 2048.0 / 1193182.0;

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
// After EndProgram the screen is shown once more, as the program does.
GameRun RunGame(ScriptedPlatform& platform, const std::function<void(Console&)>& game);
// The same with the console on a platform around the scripted one, such as the computer's seat.
GameRun RunGame(ScriptedPlatform& platform, Platform& played,
                const std::function<void(Console&)>& game);

// Seconds from one moment of virtual time to another.
double SecondsBetween(Instant from, Instant to);

// What a cell shows: its character and attribute. On the graphics screen the cell is read back
// from its pixels (attribute = the colour of the lit pixels, 0 for a blank); nothing when its
// pixels are not exactly one glyph on black.
std::optional<Cell> CellAt(const Screen& screen, int row, int column);

// A graphics cell that is not exactly one glyph on black reads as this byte. No pixels read as
// glyph 0, which is as blank as the space.
inline constexpr char kUnreadable = '\0';
// The character of a cell, kUnreadable for a graphics cell that is no glyph.
char CharAt(const Screen& screen, int row, int column);
// The colour a cell's character was printed in, as SetForeground takes it (16-31 for blinking
// text); -1 for a graphics cell that is no glyph.
int ColourAt(const Screen& screen, int row, int column);

// The row from the column on, trailing blanks dropped: the one way the tests read text back.
std::string RowText(const Screen& screen, int row, int first_column = 1);
// Every row of the screen as RowText, each followed by a newline.
std::string ScreenText(const Screen& screen);

// A screen test for the script: the row reads as the text.
ScreenTest RowIs(int row, std::string text);

// The row and column of the cursor, to compare in one step:
//     EXPECT_EQ(CursorAt(screen), (RowColumn{7, 1}));
struct RowColumn {
    int row = 1;
    int column = 1;
    friend bool operator==(const RowColumn&, const RowColumn&) = default;
};
RowColumn CursorAt(const Screen& screen);

// What the console asked of the platform, in order: "show", "sleep", "wait for input" and
// "collect", from the moment it is made, for the tests of the order of shows and waits.
class PlatformCalls {
  public:
    explicit PlatformCalls(ScriptedPlatform& platform);
    const std::vector<std::string>& list() const { return *calls_; }
    int count(std::string_view call) const;
    void Forget() const { calls_->clear(); }

  private:
    std::shared_ptr<std::vector<std::string>> calls_;
};

// Readable failure messages.
void PrintTo(const Cell& cell, std::ostream* out);
void PrintTo(const RowColumn& position, std::ostream* out);
