// Window keyboard events to PC key values, without SDL: the window platform describes each event
// in these terms and these rules decide what the game gets.
//
// Characters come from the system's text input, so they follow the user's layout, AltGr and
// dead keys; they become code page 437 and a character the code page lacks is dropped. Key
// presses give the keys without a printable character: Enter, Esc, Backspace, Tab, Ctrl+letter
// (by the letter on the key, so it follows the layout too) and NUL + scan code for the cursor
// block, the keypad's navigation keys without Num Lock and the function keys, with the values of
// the PC's keyboard handling for Shift, Ctrl and Alt. The left Alt key is the PC's Alt: with a
// letter or digit (by the key's label, as the terminal reads Alt+key) it gives NUL and the key's
// scan code (console/alt_keys.h), with the cursor block and the function keys their Alt codes,
// and never text. The right Alt is AltGr on many layouts and keeps typing its characters.
// Alt+Enter belongs to the window (full screen) and never reaches the game.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key_queue.h"

// The keys whose presses matter, by their meaning, not their position.
enum class HostKey {
    Other,      // any key that gives text only, or nothing
    Character,  // a key with a character on its label, given in HostKeyPress::label
    Enter,
    Escape,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    KeypadEnter,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool left_alt = false;
    bool right_alt = false;  // AltGr on most layouts
    bool num_lock = false;
    bool caps_lock = false;
};

struct HostKeyPress {
    HostKey key = HostKey::Other;
    char32_t label = 0;  // for HostKey::Character: the character on the key in the user's layout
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
