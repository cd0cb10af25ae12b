// The printing rules as they read, written down once more without looking at how the console
// does it: a page of rows under a typewriter's carriage. The fuzzers print the same things into
// this model and into a Console and compare the two.
//
//   - The page: 25 rows (30 on the graphics screen) of 80 cells. All rows but the last form the
//     scroll region: when the carriage must go down from the region's bottom row, the region's
//     top row is thrown away and a blank row is added at its bottom; the last row never moves.
//   - The carriage stands on a row and a column 1 to 80. After a glyph in column 80 it waits at
//     the end of the row (the console shows that as column 81): the next glyph first goes to a
//     new line, a line end just goes to the next row.
//   - A new line: column 1 of the next row; from the last row that is the region's bottom row,
//     and from the region's bottom row the region scrolls.
//   - An item of text goes on the next row when it does not fit in the rest of this one (unless
//     the carriage is at column 1), then byte by byte; the control bytes act instead of showing:
//     7 rings, 9 goes to the next tab stop (columns 9, 17, ..., 73, and the end of the row) with
//     blanks, 10 and 13 are new lines, 11 goes home, 12 clears the page, 28 to 31 step right,
//     left, up and down without leaving the page.
//   - TabTo(n): a new line first when the carriage stands right of n, then blanks up to n.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/font.h"

// Reports what broke and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, int row = 0, int column = 0) {
    std::fprintf(stderr, "broken: %s (row %d, column %d)\n", what, row, column);
    std::abort();
}

class PrintingModel {
  public:
    PrintingModel() { Enter(false); }

    bool graphics() const { return graphics_; }
    int rows() const { return rows_; }
    int region_bottom() const { return rows() - 1; }
    int row() const { return row_; }
    // As the console counts it: 81 while the carriage waits at the end of the row.
    int column() const { return at_end_ ? kColumns + 1 : column_; }
    const Cell& cell(int row, int column) const { return page_[Index(row, column)]; }
    // How often the region has scrolled so far.
    int scrolls() const { return scrolls_; }

    // A switch of screens: a blank page of the new size, the carriage home, the screen's own
    // foreground.
    void Enter(bool graphics) {
        graphics_ = graphics;
        colour_ = graphics ? 15 : 7;
        rows_ = graphics ? kGraphicsScreenRows : kTextScreenRows;
        page_.fill(Blank());
        MoveTo(1, 1);
    }
    void SetForeground(int colour) { colour_ = colour; }
    void ClearPage() {
        page_.fill(Blank());
        MoveTo(1, 1);
    }
    // Column 81 is the wait at the end of the row.
    void MoveTo(int row, int column) {
        row_ = row;
        column_ = std::min(column, kColumns);
        at_end_ = column > kColumns;
    }
    // The row changes; the column, a wait at the end of the row included, stays.
    void MoveToRow(int row) { row_ = row; }

    void Item(std::string_view text, bool line_end) {
        const int room = kColumns - column() + 1;
        if (column() != 1 && static_cast<int>(text.size()) > room)
            NewLine();
        Bytes(text);
        if (line_end)
            NewLine();
    }
    void Bytes(std::string_view bytes) {
        for (const char byte : bytes)
            Byte(static_cast<std::uint8_t>(byte));
    }
    void TabTo(int column) {
        if (this->column() > column)
            NewLine();
        while (this->column() < column)
            Glyph(' ');
    }
    // A glyph where the carriage stands, after the new line that a wait at the end of the row
    // asks for.
    void Glyph(std::uint8_t character) {
        if (at_end_)
            NewLine();
        page_[Index(row_, column_)] = Cell{character, TextAttribute(colour_, 0)};
        if (column_ == kColumns)
            at_end_ = true;
        else
            ++column_;
    }
    void NewLine() {
        const int bottom = region_bottom();
        if (row_ == rows())
            row_ = bottom;
        if (row_ == bottom) {
            const auto region_end = page_.begin() + Index(bottom + 1, 1);
            std::rotate(page_.begin(), page_.begin() + kColumns, region_end);
            std::fill(region_end - kColumns, region_end, Blank());
            ++scrolls_;
        } else {
            ++row_;
        }
        MoveTo(row_, 1);
    }

  private:
    static int Index(int row, int column) { return (row - 1) * kColumns + column - 1; }
    Cell Blank() const { return Cell{' ', TextAttribute(colour_, 0)}; }

    void Byte(std::uint8_t byte) {
        switch (byte) {
            case 7:
                return;  // the bell: the platform's business
            case 9:
                return TabStop();
            case 10:
            case 13:
                return NewLine();
            case 11:
                return MoveTo(1, 1);
            case 12:
                return ClearPage();
            case 28:
                return StepRight();
            case 29:
                return StepLeft();
            case 30:
                return MoveToRow(row_ > 1 ? row_ - 1 : row_);
            case 31:
                return MoveToRow(row_ < rows() ? row_ + 1 : row_);
            default:
                return Glyph(byte);
        }
    }
    void TabStop() {
        if (at_end_)
            NewLine();
        const int stop = column_ + 8 - (column_ - 1) % 8;  // the next of 9, 17, ..., 73, 81
        while (!at_end_ && column_ < stop)
            Glyph(' ');
    }
    // A step right stops at column 80, and from the end of the row there is none.
    void StepRight() {
        if (!at_end_ && column_ < kColumns)
            ++column_;
    }
    // A step left from the end of the row lands left of the last glyph.
    void StepLeft() {
        if (at_end_)
            MoveTo(row_, kColumns - 1);
        else if (column_ > 1)
            --column_;
    }

    bool graphics_ = false;
    int rows_ = kTextScreenRows;
    std::array<Cell, kColumns * kMaxRows> page_;  // row by row
    int row_ = 1;
    int column_ = 1;
    bool at_end_ = false;
    int colour_ = 7;
    int scrolls_ = 0;
};

inline void CheckCursorOnGrid(const Screen& screen) {
    const CursorState& cursor = screen.cursor();
    if (cursor.row < 1 || cursor.row > screen.rows())
        Fail("cursor row off the grid", cursor.row, cursor.column);
    if (cursor.column < 1 || cursor.column > kColumns + 1)
        Fail("cursor column off the grid", cursor.row, cursor.column);
}

inline void CheckCursorAt(const Screen& screen, int row, int column) {
    CheckCursorOnGrid(screen);
    if (screen.cursor().row != row || screen.cursor().column != column)
        Fail("cursor not where the rules put it", screen.cursor().row, screen.cursor().column);
}

// The text screen cell by cell; each cell of the graphics screen exactly its glyph, lit in the
// foreground on black.
inline void CheckPage(const Screen& screen, const PrintingModel& model) {
    if ((screen.mode() == ScreenMode::Graphics) != model.graphics())
        Fail("screen mode differs");
    for (int row = 1; row <= model.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = model.cell(row, column);
            if (!model.graphics()) {
                if (!(screen.cell(row, column) == cell))
                    Fail("text cell differs", row, column);
                continue;
            }
            const Glyph& glyph = Font8x16()[cell.character];
            const int left = (column - 1) * kCellWidthPx;
            const int top = (row - 1) * kCellHeightPx;
            for (int dy = 0; dy < kCellHeightPx; ++dy) {
                for (int dx = 0; dx < kCellWidthPx; ++dx) {
                    const bool lit = (glyph[dy] >> (7 - dx)) & 1;
                    const int expected = lit ? ForegroundOf(cell.attribute) : 0;
                    if (screen.pixel(left + dx, top + dy) != expected)
                        Fail("graphics cell differs", row, column);
                }
            }
        }
    }
}
