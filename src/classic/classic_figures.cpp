// The figures of the classic match: how a step and its limit change a row, and how a figure is
// drawn.
#include "classic/classic_state.h"
#include "console/console.h"

namespace classic {

float SteppedRow(float row, const FigureMove& move) {
    row += move.step;
    if (row == move.clamp_from)
        row = move.clamp_to;
    return row;
}

void DrawFigure(Console& con, float row, const Figure& figure) {
    con.SetForeground(figure.colour);
    PrintAt(con, row, figure.column, figure.glyph);
}

}  // namespace classic
