// The rules of a host that reports key presses and, apart from them, the text its layout types:
// the window and the page. Each describes its key events in these terms; what the game gets for
// them is decided here once, so both give the same keys.
//
// A key without a printable character (Enter, Esc, Backspace, Tab, the cursor block, the
// function keys) is a key of the PC keyboard (console/pc_keyboard.h) and gives its value with
// the modifiers held. A character key types its character, in the user's layout; with Ctrl or
// the PC's Alt it types nothing and gives what the PC's key with that label gives, if anything.
// AltGr types characters and makes no combinations: a host that reports it as Ctrl+Alt, as some
// systems do, still types. Alt+Enter switches full screen and never reaches the game.
#pragma once

#include "console/key_queue.h"
#include "console/pc_keyboard.h"

// The modifiers held with a key, as the host reports them.
struct HostModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;        // an Alt key
    bool alt_graph = false;  // AltGr, where the layout has one
};

// Alt+Enter, with either Alt key or AltGr: the full-screen switch.
bool SwitchesFullScreen(unsigned char key, const HostModifiers& held);

// What a key without a printable character gives. With AltGr the cursor block and the function
// keys give nothing, and Enter, Esc, Backspace and Tab are themselves.
KeyValue KeyWithoutCharacterValue(unsigned char key, const HostModifiers& held);

// The modifiers the PC has for keys held so: AltGr's Alt, and the Ctrl that some systems send
// with it, are none of the PC's.
KeyModifiers PcModifiersOf(const HostModifiers& held);

// Whether a character key held so makes a combination instead of typing: with Ctrl (not AltGr's)
// or with the PC's Alt (an Alt that is not AltGr).
bool MakesCombination(const HostModifiers& held);

// The combination of the character key with this label: what the PC gives for its key held so;
// nothing for a label that names no key of the PC keyboard, or when no combination is made.
KeyValue CombinationOfLabel(char32_t label, const HostModifiers& held);

// A typed character as the game's key, in code page 437; nothing for a character the code page
// lacks, or a control character, which comes from the key presses (as text it would come twice).
KeyValue TypedCharacter(char32_t character);
