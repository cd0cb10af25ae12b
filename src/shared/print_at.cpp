/*
 * Rounds real positions to whole cells before printing: row 2.5 becomes 2, row 3.5 becomes 4.
 */
#include "shared/print_at.h"

#include "console/console.h"
#include "console/rounding.h"

int CellNumber(float position) {
    return RoundHalfEven(position);
}

void PrintAt(Console& con, float row, float column, std::string_view text) {
    con.MoveCursor(CellNumber(row), CellNumber(column));
    con.PrintText(text, LineEnd::Yes);
}
