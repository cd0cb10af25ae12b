// Browser keyboard events to PC key values, in plain C++: the page hands each keydown over as the
// browser describes it, and this decides what the game gets and what the browser keeps.
//
// Keys without a character are known by their place on the keyboard (KeyboardEvent.code), so
// Enter, the cursor block and the function keys are the same on every layout; every other key by
// what it types in the user's layout (KeyboardEvent.key), so Shift, AltGr and the German letters
// come out as the user sees them on the keys. A key without a character, and a character key
// held with Ctrl or Alt, is a key of the PC keyboard (console/pc_keyboard.h) with the modifiers
// held, and gives the PC's value: Alt with a letter or digit its Alt code (either Alt key, unless
// it is the layout's AltGr, which types characters and makes no combinations).
//
// While the game runs the page swallows the keys the game reads, so that Space, Tab and the
// cursor keys do not scroll or move the focus; it leaves the browser every other key, so that
// zoom, the address bar, the developer tools, back, reload, find, print and the system key
// (Meta) work as on any page.
#pragma once

#include <string_view>
#include <vector>

#include "console/key_queue.h"

struct BrowserKeyEvent {
    std::string_view code;  // the key's place: "KeyA", "Enter", "Numpad7", "ArrowUp", ...
    std::string_view key;   // what it types ("a", "A", "ä", "@") or its name ("Enter", "Home")
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool alt_graph = false;  // getModifierState("AltGraph"): AltGr, where the layout has one
    bool num_lock = false;   // the browser has applied Num Lock and Caps Lock to `key` already
    bool caps_lock = false;
    bool repeat = false;
};

struct BrowserKeyOutcome {
    std::vector<KeyValue> keys;  // what the key gives on the PC
    bool browser_keeps = false;  // BrowserKeeps: the game gets nothing, the page leaves it alone
    bool toggle_full_screen = false;
};

// The event as the page's script hands it over: its modifiers as bits, 1 Shift, 2 Ctrl, 4 Alt,
// 8 Meta, 16 AltGraph, 32 Num Lock, 64 Caps Lock, 128 a repeat.
BrowserKeyEvent BrowserKeyEventOf(std::string_view code, std::string_view key, int flags);

// What a key press gives on the PC, and whether the browser keeps it instead. Every modifier is
// read from the event itself, so nothing can stay held when the page loses the keyboard.
BrowserKeyOutcome TranslateBrowserKey(const BrowserKeyEvent& event);

// Whether the browser keeps a key press: one that the game never reads, decided by the key of
// the PC's keyboard that it is and the modifiers held. The game reads no function key; with Ctrl
// only Ctrl+C and Ctrl with the cursor block and Backspace (the number entry's); the PC's Alt
// codes change nothing a player needs. Alt+Enter is the page's own (full screen), and every key
// with the system key (Meta) is the browser's.
bool BrowserKeeps(const BrowserKeyEvent& event);
