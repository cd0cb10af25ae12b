// Whether the terminal erases cells in the background colour in force ("back colour erase") or
// to its own default background.
//
// Terminals differ here: xterm and the Linux console fill an erased cell with the colour set
// last; GNU screen, tmux and a vt100 leave it in the default background of the user's theme,
// which may be white or any colour at all. Which a terminal does is told by its terminfo entry
// (the flag bce). The game reads no terminal database: the entries of the usual terminal
// database that have the flag are named in a small table, and every other TERM is taken for a
// terminal without it, which is always safe: blanks are then written as spaces in their colour,
// a few bytes more, never a wrong colour.
#pragma once

enum class Erasing {
    InBackgroundColour,  // an erased cell takes the background in force
    ToDefaultColour,     // an erased cell takes the terminal's default background
};

// How a terminal of this TERM (null when unset) erases.
Erasing ErasingOf(const char* term);
