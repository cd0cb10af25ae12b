// The duel read off the graphics screen, for its scenario tests on the scripted platform: the
// keys of both players, moves by repeated keys, and the figures, the ball, the score's dots and
// boxes of pixels as the screen shows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/support.h"

namespace duel_scenario {

inline constexpr char kPlayer1Glyph = '\x02';
inline constexpr char kPlayer2Glyph = '\x01';

inline const std::string kWinTargetPrompt = "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r 99): ";

inline const KeyValue kDownKey = ExtendedKey(ScanCode::kDown);
inline const KeyValue kUpKey = ExtendedKey(ScanCode::kUp);
inline const KeyValue kLeftKey = ExtendedKey(ScanCode::kLeft);
inline const KeyValue kRightKey = ExtendedKey(ScanCode::kRight);
inline const KeyValue kEnterKey = "\r";
inline const KeyValue kEscKey = "\x1b";

// The key, the given number of times, each when the duel is idle again.
inline void Press(ScriptedPlatform& platform, const KeyValue& key, int times = 1) {
    for (int i = 0; i < times; ++i)
        platform.KeyWhenIdle(key);
}

// A screen test: the ball, grey, in the cell of the graphics screen.
ScreenTest BallAt(int row, int column);

inline bool FigureAt(const Screen& screen, int row, int column, char glyph) {
    const int colour = glyph == kPlayer1Glyph ? 1 : 6;
    return CharAt(screen, row, column) == glyph && ColourAt(screen, row, column) == colour;
}

// The one colour in which the cells from the column on show the text, blanks aside; -1 when they
// show another text or more than one colour.
int ColourOfText(const Screen& screen, int row, int column, std::string_view text);

// Every cell of the play area that shows the glyph, as "row,column" texts.
std::vector<std::string> CellsShowing(const Screen& screen, char glyph);

// True when every pixel of the box, cut at the screen's edge, has the attribute.
bool BoxIs(const Screen& screen, int x1, int y1, int x2, int y2, int attribute);

// Checks that each glyph pixel of the number's digits within the scan gives its grey dot, and
// that the lattice places without a lit pixel above the bottom border stay dark.
void ExpectDotsOf(const Screen& screen, float n, int scan_start);

}  // namespace duel_scenario
