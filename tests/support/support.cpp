/*
 * Runs a game procedure on a console in virtual time and reads back what a screen shows. RunGame
 * turns the exception that ended the game into an Ending and hands out the elapsed time with the
 * final screen. The readers form a chain, from ScreenText and RowIs through RowText and CharAt
 * down to CellAt, the one place where text and graphics screens are told apart; ColourAt joins at
 * CellAt. PlatformCalls logs the platform's calls through its watchers.
 */
#include "support/support.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "console/cp437.h"
#include "console/glyph_recognition.h"

std::ostream& operator<<(std::ostream& out, Ending ending) {
    switch (ending) {
        case Ending::ProgramEnd:
            return out << "ProgramEnd";
        case Ending::ScriptUsedUp:
            return out << "ScriptUsedUp";
        case Ending::Stalled:
            return out << "Stalled";
        case Ending::ProgramError:
            return out << "ProgramError";
        case Ending::Stuck:
            return out << "Stuck";
        case Ending::Returned:
            return out << "Returned";
    }
    return out << "Ending(" << static_cast<int>(ending) << ")";
}

GameRun RunGame(ScriptedPlatform& platform, const std::function<void(Console&)>& game) {
    return RunGame(platform, platform, game);
}

GameRun RunGame(ScriptedPlatform& platform, Platform& played,
                const std::function<void(Console&)>& game) {
    const Instant start = platform.Now();
    Console con(played);
    GameRun run;
    // An exception of another type leaves RunGame, and the caller then gets no GameRun.
    try {
        game(con);
        run.ending = Ending::Returned;
    } catch (const ProgramEnd&) {
        // Runs inside a handler, so the handlers below do not catch what this call throws.
        con.Show();
        run.ending = Ending::ProgramEnd;
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        run.ending = Ending::ScriptUsedUp;
    } catch (const ScriptedPlatform::Stalled&) {
        run.ending = Ending::Stalled;
    } catch (const ProgramError&) {
        run.ending = Ending::ProgramError;
    } catch (const ScriptedPlatform::Stuck&) {
        run.ending = Ending::Stuck;
    }
    // The scripted platform's clock counts, even when the console plays on another platform around
    // it.
    run.elapsed = platform.Now() - start;
    run.screen = con.screen();
    return run;
}

double SecondsBetween(Instant from, Instant to) {
    return std::chrono::duration<double>(to - from).count();
}

std::optional<Cell> CellAt(const Screen& screen, int row, int column) {
    if (screen.mode() == ScreenMode::Text)
        return screen.cell(row, column);
    const std::optional<RecognisedGlyph> glyph = RecogniseGlyph(screen, row, column);
    if (!glyph)
        return std::nullopt;
    return Cell{glyph->character, glyph->attribute};
}

char CharAt(const Screen& screen, int row, int column) {
    const std::optional<Cell> cell = CellAt(screen, row, column);
    return cell ? static_cast<char>(cell->character) : kUnreadable;
}

int ColourAt(const Screen& screen, int row, int column) {
    const std::optional<Cell> cell = CellAt(screen, row, column);
    if (!cell)
        return -1;
    // A cell made with colour 30 holds foreground 14 and the blink bit, which add up to 30 again.
    return ForegroundOf(cell->attribute) + (BlinksOf(cell->attribute) ? 16 : 0);
}

std::string RowText(const Screen& screen, int row, int first_column) {
    std::string text;
    for (int column = first_column; column <= kColumns; ++column)
        text += CharAt(screen, row, column);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text goes.
    // kUnreadable is no space and stays at the end.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string ScreenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= screen.rows(); ++row)
        text += RowText(screen, row) + "\n";
    return text;
}

// The comparison is exact and RowText has dropped trailing blanks, so a text that ends in a space
// never matches.
ScreenTest RowIs(int row, std::string text) {
    return [row, text = std::move(text)](const Screen& screen) {
        return RowText(screen, row) == text;
    };
}

RowColumn CursorAt(const Screen& screen) {
    return {screen.cursor().row, screen.cursor().column};
}

PlatformCalls::PlatformCalls(ScriptedPlatform& platform)
    : calls_(std::make_shared<std::vector<std::string>>()) {
    // The watchers share the list and do not point to this object, so they stay valid when it goes
    // first. The call is kept as a bare pointer, which the string literals below outlive.
    auto note = [calls = calls_](const char* call) {
        return [calls, call](const Screen&) { calls->push_back(call); };
    };
    platform.OnEveryShow(note("show"));
    platform.OnEverySleep([calls = calls_](const Screen&, Instant) { calls->push_back("sleep"); });
    platform.OnEveryWait(note("wait for input"));
    platform.OnEveryPoll(note("collect"));
}

int PlatformCalls::count(std::string_view call) const {
    return static_cast<int>(std::count(calls_->begin(), calls_->end(), call));
}

void PrintTo(const Cell& cell, std::ostream* out) {
    *out << "'" << Cp437ToUtf8(cell.character) << "' (" << static_cast<int>(cell.character)
         << ") foreground " << ForegroundOf(cell.attribute) << " background "
         << BackgroundOf(cell.attribute) << (BlinksOf(cell.attribute) ? " blinking" : "");
}

void PrintTo(const RowColumn& position, std::ostream* out) {
    *out << "row " << position.row << ", column " << position.column;
}
