// How one text cell of the graphics screen is shown in a terminal cell: as its character when
// its pixels are exactly a glyph in one colour on black (so text stays text), otherwise as block
// characters in the cell's palette colours (so grass, borders and drawings can be seen).
#pragma once

#include <string_view>

#include "console/screen.h"

struct CellPicture {
    std::string_view glyph_utf8;  // the character to write, one terminal cell wide
    Rgb6 foreground;
    Rgb6 background;
    friend bool operator==(const CellPicture&, const CellPicture&) = default;
};

// The picture of the graphics screen's text cell (row, column), through the palette in force.
CellPicture PictureOfGraphicsCell(const Screen& screen, int row, int column);
