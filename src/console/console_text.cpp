// The text operations of the console and the printing rules that both screens share.
//
// The cursor column runs 1-81: writing into column 80 leaves it on 81, the pending-wrap state,
// and only the next byte printed turns that into a line end. So a line of exactly 80 glyphs
// followed by a line end moves down one row, not two. A line end on the bottom row of the scroll
// region (all rows but the last) scrolls that region; the last row never moves, and a line end
// on it first steps back into the region. Every write goes through Screen::PutGlyph, ScrollUp and
// Clear, which the text screen and the graphics screen both provide.
#include <algorithm>
#include <chrono>

#include "console/console.h"
#include "console/number_entry.h"
#include "console/number_text.h"

namespace {

// Control bytes act instead of showing a glyph.
namespace Control {
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kClearScreen = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kRight = 28;
constexpr std::uint8_t kLeft = 29;
constexpr std::uint8_t kUp = 30;
constexpr std::uint8_t kDown = 31;
}  // namespace Control

constexpr int kTabWidth = 8;

}  // namespace

void Console::SetForeground(int colour) {
    const int highest = screen_.mode() == ScreenMode::Text ? 31 : 15;
    Require(colour >= 0 && colour <= highest);
    foreground_ = colour;
}

void Console::ClearScreen() {
    screen_.Clear(TextAttribute(foreground_, background_));
    SetCursorPosition(1, 1);
    if (screen_.mode() == ScreenMode::Graphics)
        last_point_ = {320, 240};
}

void Console::MoveCursor(int row) {
    Require(row >= 1 && row <= LastRow());
    SetCursorPosition(row, screen_.cursor().column);
}

void Console::MoveCursor(int row, int column) {
    Require(row >= 1 && row <= LastRow());
    Require(column >= 1 && column <= kColumns);
    SetCursorPosition(row, column);
}

void Console::PrintText(std::string_view text, LineEnd line_end) {
    // An item that does not fit in the rest of the row starts on the next one; an item that
    // ends exactly in column 80 stays on this row.
    const int column = screen_.cursor().column;
    if (column != 1 && column - 1 + static_cast<int>(text.size()) > kColumns)
        DoLineEnd();
    PrintBytes(text);
    if (line_end == LineEnd::Yes)
        DoLineEnd();
}

void Console::PrintNumber(float value) {
    PrintText(NumberText(value) + " ", LineEnd::No);
}

void Console::TabTo(int column) {
    Require(column >= 1 && column <= kColumns);
    if (screen_.cursor().column > column)
        DoLineEnd();
    while (screen_.cursor().column < column)
        PutByte(' ');
}

KeyValue Console::PollKey() {
    platform_.CollectKeys(keys_);
    platform_.Show(screen_);
    if (!keys_.Empty()) {
        empty_polls_ = 0;
        return keys_.Pop();
    }
    // The game polls in tight loops. When nothing happened since the last empty poll, not even
    // a pause, the game is idle: the platform may give the processor up until a key arrives.
    if (empty_polls_ > 0) {
        platform_.WaitForInput(platform_.Now() + platform_.IdleWaitLimit());
        platform_.CollectKeys(keys_);
        if (!keys_.Empty()) {
            empty_polls_ = 0;
            return keys_.Pop();
        }
    }
    ++empty_polls_;
    return {};
}

// The entry is a wait of its own, so the game's next empty poll after it does not count as an
// idle one.
KeyValue Console::WaitForKey() {
    NoteTimedCall();
    for (;;) {
        platform_.CollectKeys(keys_);
        if (!keys_.Empty())
            return keys_.Pop();
        platform_.Show(screen_);
        platform_.WaitForInput(platform_.Now() + platform_.IdleWaitLimit());
    }
}

void Console::DropWaitingKeys() {
    platform_.CollectKeys(keys_);
    keys_.Clear();
}

float Console::InputNumber(std::string_view prompt) {
    return RunNumberEntry(*this, prompt);
}

void Console::EndProgram() {
    tones_.Clear();
    if (screen_.mode() == ScreenMode::Graphics) {
        graphics_before_end_ = screen_;
        SwitchToText();
    }
    throw ProgramEnd{};
}

void Console::PutByte(std::uint8_t byte) {
    const CursorState& cursor = screen_.cursor();
    switch (byte) {
        case Control::kBell:
            platform_.Bell();
            return;
        case Control::kTab: {
            if (cursor.column > kColumns)
                DoLineEnd();
            const int stop = (cursor.column - 1) / kTabWidth * kTabWidth + kTabWidth + 1;
            while (cursor.column < stop && cursor.column <= kColumns)
                PutByte(' ');
            return;
        }
        case Control::kLineFeed:
        case Control::kCarriageReturn:
            DoLineEnd();
            return;
        case Control::kHome:
            SetCursorPosition(1, 1);
            return;
        case Control::kClearScreen:
            ClearScreen();
            return;
        case Control::kRight:
            if (cursor.column < kColumns)
                SetCursorPosition(cursor.row, cursor.column + 1);
            return;
        case Control::kLeft:
            if (cursor.column > 1)
                SetCursorPosition(cursor.row, std::min(cursor.column, kColumns) - 1);
            return;
        case Control::kUp:
            if (cursor.row > 1)
                SetCursorPosition(cursor.row - 1, cursor.column);
            return;
        case Control::kDown:
            if (cursor.row < LastRow())
                SetCursorPosition(cursor.row + 1, cursor.column);
            return;
        default:
            break;
    }
    if (cursor.column > kColumns)
        DoLineEnd();
    screen_.PutGlyph(cursor.row, cursor.column, byte, TextAttribute(foreground_, background_));
    SetCursorPosition(cursor.row, cursor.column + 1);
}

void Console::PutCharacter(int row, int column, std::uint8_t character) {
    screen_.PutGlyph(row, column, character, TextAttribute(foreground_, background_));
}

void Console::PrintBytes(std::string_view bytes) {
    for (const char byte : bytes)
        PutByte(static_cast<std::uint8_t>(byte));
}

void Console::DoLineEnd() {
    int row = screen_.cursor().row;
    if (row == LastRow())
        row = ScrollBottomRow();
    if (row == ScrollBottomRow()) {
        screen_.ScrollUp(1, ScrollBottomRow(), TextAttribute(foreground_, background_));
    } else {
        ++row;
    }
    SetCursorPosition(row, 1);
}

void Console::SetCursorPosition(int row, int column) {
    CursorState cursor = screen_.cursor();
    cursor.row = row;
    cursor.column = column;
    screen_.SetCursor(cursor);
}
