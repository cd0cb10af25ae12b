// Printing at a cell of the screen by a position that a match holds as reals.
#pragma once

#include <string_view>

class Console;

// The whole row or column that a position held as a real is drawn at: rounded, halves to the
// even neighbour.
int CellNumber(float position);

// Moves the cursor to the cell and prints the text there, ending the line, in the colour in force.
void PrintAt(Console& con, float row, float column, std::string_view text);
