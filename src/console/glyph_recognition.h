// Reading text back from the graphics screen's pixels: a cell whose 8 x 16 pixels are exactly one
// glyph of the font in one attribute on attribute 0 holds that character.
#pragma once

#include <cstdint>
#include <optional>

#include "console/screen.h"

struct RecognisedGlyph {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;  // the attribute of the lit pixels; 0 for a blank cell
};

// The character in the text cell (row, column) of the graphics screen, or nothing when its
// pixels are not exactly one glyph in one attribute on black. An all-zero cell is a blank. On the
// text screen, which has cells but no pixels, it gives nothing.
std::optional<RecognisedGlyph> RecogniseGlyph(const Screen& screen, int row, int column);
