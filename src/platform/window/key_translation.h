// Window keyboard events to PC key values, without SDL: the window platform describes each event
// in these terms and these rules decide what the game gets.
//
// Characters come from the system's text input, so they follow the user's layout, AltGr and
// dead keys; they become code page 437 and a character the code page lacks is dropped. Key
// presses give the keys without a printable character: each is a key of the PC keyboard
// (console/pc_keyboard.h), which gives its value with the Shift, Ctrl and Alt held: Enter, Esc,
// Backspace, Tab, the cursor block, the keypad's navigation keys without Num Lock and the
// function keys. A character key gives something only with Ctrl or the PC's Alt, as the key of
// the PC keyboard with that label (so it follows the layout too): Ctrl+letter its control
// character, Alt with a letter or digit NUL and its Alt scan code, and never text. The left Alt
// key is the PC's Alt; the right Alt is AltGr on many layouts and keeps typing its characters.
// Alt+Enter belongs to the window (full screen) and never reaches the game.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key_queue.h"

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool left_alt = false;
    bool right_alt = false;  // AltGr on most layouts
    bool num_lock = false;
    bool caps_lock = false;
};

struct HostKeyPress {
    // The key without a character, by its place: a scan code of the PC keyboard (ScanCode::kUp,
    // ScanCode::kEnter, ...); the keypad's keys are the cursor block's and its Enter is Enter.
    std::optional<unsigned char> key;
    // One of the keypad's digit and point keys, which are the cursor block's keys only while
    // Num Lock and Shift agree (both off, or Shift undoing Num Lock); otherwise they type their
    // character, which arrives as text. The 5 is one of them, with no key of its own.
    bool keypad_digit = false;
    // A key with a character: the character on its label in the user's layout, in lower case.
    char32_t label = 0;
    Modifiers modifiers;
    bool repeat = false;  // sent by the system's key repeat
};

struct KeyPressOutcome {
    std::optional<KeyValue> key;
    bool toggle_full_screen = false;
};

// What a key press gives: a key value for the keys without a printable character, the full
// screen switch for Alt+Enter, or nothing (the character keys, whose text comes separately).
KeyPressOutcome TranslateKeyPress(const HostKeyPress& press);

// The key values of a piece of text input, UTF-8, typed with the given modifiers held.
std::vector<KeyValue> TranslateText(std::string_view utf8, const Modifiers& modifiers);
