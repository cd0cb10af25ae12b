// One match of the game played by a script on a platform in virtual time, with every screen it
// shows kept as a terminal would get it: the bytes of the game's own renderer (16 colours, a
// terminal of 80 x 30) and the plain cells, for drawing it another way. Each screen is marked
// with what the game was answering when it drew it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cell_frames.h"

enum class Answering { Menu, WinTarget, Move, Shot, Quit };

struct RecordedFrame {
    Answering answering = Answering::Menu;
    int key = 0;           // the number of the key answered, from 0
    std::string rendered;  // what the game's renderer wrote
    CellFrame cells;
};

struct MatchKeys {
    std::string_view menu_key;
    std::vector<std::string> move_keys;  // in turn
    std::vector<std::string> shot_keys;  // in turn
};

// Plays the match from the menu: the menu key, Enter at the win-target entry, the moves, the
// shots, Esc and J; the frames in the order shown. Empty when the game did not run to its end.
std::vector<RecordedFrame> RecordMatch(const MatchKeys& keys, int moves, int shots);

// The match scripts of the benchmarks, as the game's keys.
MatchKeys ClassicKeys();
MatchKeys DuelKeys();
