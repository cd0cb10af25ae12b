// The on-screen controls of the page: which buttons each kind of screen offers, on which side of
// the picture, with their labels, and the keys each one sends. A control is named by its key as
// the game's key scripts name keys ("1", "Enter", "Esc", "Up", "Space", "q", "+"), so what a
// control sends is exactly what that key of the PC keyboard gives.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keyboard.h"
#include "platform/controls/screen_kind.h"

// Where a control stands: player 1's side (left, or the left half below the picture), player 2's
// side, or the middle row that every screen has.
enum class ControlSide { Player1, Player2, Middle };

struct TouchControl {
    ControlSide side;
    // The keys it sends, as key words separated by blanks: "Esc Enter" is Esc, then Enter.
    std::string_view keys;
    std::string_view label;       // what the button shows (UTF-8)
    std::string_view aria_label;  // what it is read aloud as
    // Whether holding it gives its keys again and again, as a held key of the keyboard does: the
    // figures' steps do; a shot, a digit or an answer is given once per press.
    bool repeats = false;
};

// The controls of the screen, Esc always last.
std::span<const TouchControl> TouchControlsOf(ScreenKind shown);

// The key values of a control's key words: each word the name of a key of the PC keyboard, or
// one character that a key types. Nothing for a word that is neither.
std::vector<KeyValue> KeysOfControl(std::string_view keys);

// The controls of the screen as the page reads them: one line per control, its side ("1", "2"
// or "m"), its keys, its label, its spoken label and "r" if it repeats when held, separated by
// tabs.
std::string TouchControlLines(ScreenKind shown);
