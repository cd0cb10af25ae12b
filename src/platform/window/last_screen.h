// Whether the window keeps the program's last screen after the game has ended.
//
// A terminal keeps what a program showed last; a window goes with its program. So when the game
// ends with something to read, the window keeps showing its last screen until a key, a click or
// closing. Something to read is a screen that changed after the game read its last key and that
// shows anything at all:
//   - the Esc of the menu draws nothing after its key (it only moves the hidden cursor): the
//     window closes at once, as the person asked;
//   - the J of the quit dialog draws the goodbye, the classic victory its message: they stay;
//   - the key that answers the message of an interrupted number entry is the end the message
//     asks for, and after it only the hidden cursor moves: the window closes;
//   - the duel ends on the cleared text screen (what the graphics screen showed does not stay,
//     in the terminal either), so its victory message was never seen: the window keeps the
//     graphics screen as the end found it instead, with "GEWONNEN !!!" on it, by the same rule
//     (it changed after the last key and shows anything). An interrupted entry of the duel
//     leaves nothing new there after its key: the window closes.
//
// The game never says which key it reads last; the window knows when it hands keys over. The
// console takes keys from the window in the very poll that reads them, so the screen's change
// count at the last hand-over marks the last key read, and every cell (and every mode or palette
// change) remembers the count of its last change. A cursor move changes no cell.
#pragma once

#include <cstdint>

#include "console/screen.h"

class LastScreenWatch {
  public:
    // Keys have been handed to the game, which reads them now.
    void KeysHandedOver(const Screen& screen) { count_at_keys_ = screen.change_count(); }

    // Whether the screen the game ended on is worth keeping.
    bool SomethingToRead(const Screen& screen) const;

    // The screen to keep after the end: the last screen if it has something to read, else the
    // graphics screen the end left (Console::GraphicsScreenBeforeEnd) if that has, else none.
    const Screen* ScreenToKeep(const Screen& last, const Screen* graphics_before_end) const;

  private:
    std::uint64_t count_at_keys_ = 0;
};
