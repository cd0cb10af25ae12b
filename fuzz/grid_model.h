// A small model of the console's grid, written straight from the printing rules (fit rule,
// pending wrap, line end, scroll region, tab stops, the control bytes), and the checks that hold
// a Console to it. The fuzzers run it next to the console and compare.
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

class GridModel {
  public:
    int rows() const { return graphics_ ? kGraphicsScreenRows : kTextScreenRows; }
    int scroll_bottom() const { return rows() - 1; }
    bool graphics() const { return graphics_; }
    int row() const { return row_; }
    int column() const { return column_; }
    const Cell& cell(int row, int column) const { return cells_[Index(row, column)]; }

    void SwitchTo(bool graphics) {
        graphics_ = graphics;
        cells_.fill(Cell{' ', TextAttribute(7, 0)});
        row_ = 1;
        column_ = 1;
        foreground_ = graphics ? 15 : 7;
    }
    void SetForeground(int colour) { foreground_ = colour; }
    void Clear() {
        cells_.fill(Cell{' ', Attribute()});
        row_ = 1;
        column_ = 1;
    }
    void MoveTo(int row, int column) {
        row_ = row;
        column_ = column;
    }

    // PrintText: the fit rule, the bytes, the line end.
    void PrintItem(std::string_view text, bool line_end) {
        if (column_ != 1 && column_ - 1 + static_cast<int>(text.size()) > kColumns)
            LineEnd();
        PrintBytes(text);
        if (line_end)
            LineEnd();
    }
    // Byte by byte, without the fit rule.
    void PrintBytes(std::string_view bytes) {
        for (const char byte : bytes)
            PutByte(static_cast<std::uint8_t>(byte));
    }
    void TabTo(int column) {
        if (column_ > column)
            LineEnd();
        while (column_ < column)
            PutByte(' ');
    }

    // Returns true when the scroll region moved up.
    bool LineEnd() {
        const int bottom = scroll_bottom();
        column_ = 1;
        if (row_ == rows())
            row_ = bottom;
        if (row_ < bottom) {
            ++row_;
            return false;
        }
        for (int row = 1; row < bottom; ++row) {
            for (int column = 1; column <= kColumns; ++column)
                cells_[Index(row, column)] = cells_[Index(row + 1, column)];
        }
        for (int column = 1; column <= kColumns; ++column)
            cells_[Index(bottom, column)] = Cell{' ', Attribute()};
        return true;
    }

    // A glyph at the cursor; the caller has done the wrap of a pending-wrap column.
    void PutGlyph(std::uint8_t byte) {
        cells_[Index(row_, column_)] = Cell{byte, Attribute()};
        ++column_;
    }

  private:
    static int Index(int row, int column) { return (row - 1) * kColumns + column - 1; }
    std::uint8_t Attribute() const { return TextAttribute(foreground_, 0); }

    void PutByte(std::uint8_t byte) {
        switch (byte) {
            case 7:  // the bell
                return;
            case 9:  // a tab: blanks to the next stop of eight, never past column 80
                if (column_ > kColumns)
                    LineEnd();
                for (const int stop = (column_ - 1) / 8 * 8 + 9; column_ < stop && column_ <= 80;)
                    PutByte(' ');
                return;
            case 10:
            case 13:
                LineEnd();
                return;
            case 11:
                MoveTo(1, 1);
                return;
            case 12:
                Clear();
                return;
            case 28:
                if (column_ < kColumns)
                    ++column_;
                return;
            case 29:
                if (column_ > 1)
                    column_ = std::min(column_, kColumns) - 1;
                return;
            case 30:
                if (row_ > 1)
                    --row_;
                return;
            case 31:
                if (row_ < rows())
                    ++row_;
                return;
            default:
                break;
        }
        if (column_ > kColumns)
            LineEnd();
        PutGlyph(byte);
    }

    bool graphics_ = false;
    std::array<Cell, kColumns * kMaxRows> cells_{};
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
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

inline void CheckTextGrid(const Screen& screen, const GridModel& model) {
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!(screen.cell(row, column) == model.cell(row, column)))
                Fail("text cell differs", row, column);
        }
    }
}

// Each cell of the graphics screen must be exactly its glyph, lit in the foreground on black.
inline void CheckGraphicsGrid(const Screen& screen, const GridModel& model) {
    for (int row = 1; row <= kGraphicsScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = model.cell(row, column);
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

inline void CheckGrid(const Screen& screen, const GridModel& model) {
    if ((screen.mode() == ScreenMode::Graphics) != model.graphics())
        Fail("screen mode differs");
    if (model.graphics())
        CheckGraphicsGrid(screen, model);
    else
        CheckTextGrid(screen, model);
}
