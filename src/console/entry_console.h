// What the number entry needs of the console, and nothing more: printing by the console's rules,
// the cursor and the cells of the screen, and the keyboard. The console hands itself to the entry
// through this interface only, so the entry reaches neither the platform nor the console's state.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/key_queue.h"
#include "console/screen.h"

class EntryConsole {
  public:
    // Prints the bytes one by one by the printing rules, without the rule that moves a text which
    // does not fit to the next row.
    virtual void PrintBytes(std::string_view bytes) = 0;
    // A line end as printing makes it: to the next row, or a scroll on the scroll region's bottom.
    virtual void DoLineEnd() = 0;
    // A line end on rows 1 to ScrollBottomRow() moves down or scrolls them; the last row,
    // LastRow(), never moves.
    virtual int ScrollBottomRow() const = 0;
    virtual int LastRow() const = 0;

    virtual const CursorState& Cursor() const = 0;
    virtual void SetCursor(const CursorState& cursor) = 0;
    // Writes the character into the cell in the colours in force; the cursor stays where it is.
    virtual void PutCharacter(int row, int column, std::uint8_t character) = 0;

    // The oldest key waiting; shows the screen and waits without spinning until one arrives.
    virtual KeyValue WaitForKey() = 0;
    // Throws away every key that has arrived so far.
    virtual void DropWaitingKeys() = 0;
    // The bell, for a key the entry refuses.
    virtual void Bell() = 0;
    [[noreturn]] virtual void EndProgram() = 0;

  protected:
    ~EntryConsole() = default;
};
