// SDL's keyboard events in the terms of key_translation.h, which decides what the game gets.
#pragma once

#include <SDL.h>

#include "platform/window/key_translation.h"

// The modifiers in force, from SDL's modifier state.
Modifiers ModifiersOf(Uint16 mod);

// A key press: the keys without a character by their position, every other key by the
// character on its label in the user's layout.
HostKeyPress PressOf(const SDL_KeyboardEvent& event);

// Whether the key only changes what other keys mean (Shift, Ctrl, Alt, the locks).
bool IsModifierKey(SDL_Keycode code);
