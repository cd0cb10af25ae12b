/*
 * Writes go through compare-then-store setters: an equal value returns early, and a real change
 * bumps change_count_ and stamps the cell it falls in. PutGlyph, ScrollUp and Clear branch on
 * mode_, working on cells_ for text and on pixels_ for graphics. pixels_ has contents only between
 * EnterGraphics and the next EnterText, so pixel calls need the graphics mode first.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/font.h"

const Palette& StandardPalette() {
    static const Palette palette = {{
        {0, 0, 0},
        {0, 0, 42},
        {0, 42, 0},
        {0, 42, 42},
        {42, 0, 0},
        {42, 0, 42},
        {42, 21, 0},
        {42, 42, 42},
        {21, 21, 21},
        {21, 21, 63},
        {21, 63, 21},
        {21, 63, 63},
        {63, 21, 21},
        {63, 21, 63},
        {63, 63, 21},
        {63, 63, 63},
    }};
    return palette;
}

// The count and layout stamp start at 1, so a reader that remembers 0 finds the whole fresh screen
// newer.
Screen::Screen() : palette_(StandardPalette()) {}

void Screen::TouchCell(int row, int column) {
    ++change_count_;
    cell_stamps_[CellIndex(row, column)] = change_count_;
}

// Leaves the cell stamps alone: a reader must compare layout_changed_at() as well as each cell's
// stamp.
void Screen::TouchAll() {
    ++change_count_;
    layout_stamp_ = change_count_;
}

void Screen::SetCell(int row, int column, Cell cell) {
    Cell& target = cells_[CellIndex(row, column)];
    if (target == cell)
        return;
    target = cell;
    TouchCell(row, column);
}

void Screen::SetPixel(int x, int y, std::uint8_t attribute) {
    std::uint8_t& target = pixels_[y * kWidthPx + x];
    if (target == attribute)
        return;
    target = attribute;
    TouchPixel(x, y);
}

void Screen::FillPixelRun(int y, int x_first, int x_last, std::uint8_t attribute) {
    for (int x = x_first; x <= x_last; ++x)
        SetPixel(x, y, attribute);
}

// Pixels store attributes, not colours, so one new entry can recolour pixels in any cell; hence
// the whole layout is touched.
void Screen::SetPaletteEntry(int attribute, Rgb6 colour) {
    if (palette_[attribute] == colour)
        return;
    palette_[attribute] = colour;
    TouchAll();
}

void Screen::PutGlyph(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    if (mode_ == ScreenMode::Text) {
        SetCell(row, column, Cell{character, attribute});
        return;
    }
    // Graphics keeps only the foreground bits; background and blink are dropped. Row 2, column 3
    // puts the glyph's top left pixel at x 16, y 16.
    const Glyph& glyph = Font8x16()[character];
    const auto foreground = static_cast<std::uint8_t>(ForegroundOf(attribute));
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
            // Bit 7 of a glyph byte is the leftmost pixel.
            const bool lit = (glyph[dy] >> (7 - dx)) & 1;
            SetPixel(left + dx, top + dy, lit ? foreground : 0);
        }
    }
}

void Screen::ScrollUp(int top_row, int bottom_row, std::uint8_t blank_attribute) {
    if (mode_ == ScreenMode::Text) {
        // Going from the top down reads each row before it is overwritten.
        for (int row = top_row; row < bottom_row; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                SetCell(row, column, cell(row + 1, column));
            }
        }
        for (int column = 1; column <= kColumns; ++column) {
            SetCell(bottom_row, column, Cell{' ', blank_attribute});
        }
        return;
    }
    static constexpr std::array<std::uint8_t, kWidthPx> kBlankRow{};
    // Rows 1 to 30 give first_y 0 and end_y 480: pixel rows 0-463 copy from 16 below, and 464-479
    // become 0. blank_attribute plays no part here.
    const int first_y = (top_row - 1) * kCellHeightPx;
    const int end_y = bottom_row * kCellHeightPx;
    for (int y = first_y; y < end_y - kCellHeightPx; ++y)
        WritePixelRow(y, &pixels_[static_cast<std::size_t>(y + kCellHeightPx) * kWidthPx]);
    for (int y = end_y - kCellHeightPx; y < end_y; ++y)
        WritePixelRow(y, kBlankRow.data());
}

// Scrolling moves whole rows of pixels; comparing and copying them a cell's width at a time keeps
// a scroll of the graphics screen cheap while only the cells that really change are touched.
void Screen::WritePixelRow(int y, const std::uint8_t* source) {
    std::uint8_t* target = &pixels_[static_cast<std::size_t>(y) * kWidthPx];
    for (int x = 0; x < kWidthPx; x += kCellWidthPx) {
        if (std::equal(source + x, source + x + kCellWidthPx, target + x))
            continue;
        std::copy(source + x, source + x + kCellWidthPx, target + x);
        // x is a multiple of the cell width, so the eight pixels lie in one cell and one touch
        // covers them.
        TouchPixel(x, y);
    }
}

void Screen::Clear(std::uint8_t blank_attribute) {
    if (mode_ == ScreenMode::Text) {
        // Covers all kMaxRows rows, including those below the 25 that text shows.
        for (int row = 1; row <= kMaxRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                SetCell(row, column, Cell{' ', blank_attribute});
            }
        }
        return;
    }
    for (int y = 0; y < kHeightPx; ++y)
        FillPixelRun(y, 0, kWidthPx - 1, 0);
}

void Screen::EnterText() {
    mode_ = ScreenMode::Text;
    pixels_.clear();
    pixels_.shrink_to_fit();
    palette_ = StandardPalette();
    cells_.fill(Cell{' ', TextAttribute(7, 0)});
    TouchAll();
}

void Screen::EnterGraphics() {
    mode_ = ScreenMode::Graphics;
    pixels_.assign(static_cast<std::size_t>(kWidthPx) * kHeightPx, 0);
    palette_ = StandardPalette();
    TouchAll();
}

// Raises the count without stamping a cell, so a cursor move shows only in change_count() and
// cursor().
void Screen::SetCursor(const CursorState& cursor) {
    if (cursor_ == cursor)
        return;
    cursor_ = cursor;
    ++change_count_;
}
