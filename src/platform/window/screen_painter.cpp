/*
 * Turns the console's screen into pixels, one cell at a time. Update compares the screen's change
 * count and the blink with what it saw last, then repaints either everything or only the stale,
 * blinking and cursor cells, and returns the rectangle around them. The cell painters read mode_,
 * blink_ and cursor_, so these must be set before a cell is painted: Update sets the blink and the
 * cursor, RepaintAll the mode and the picture's size. The count seen and the number of blinking
 * cells are stored last, for the next comparison.
 */
#include "platform/window/screen_painter.h"

#include <algorithm>
#include <array>

#include "console/font.h"

namespace {

constexpr std::uint8_t kFirstLineDrawing = 192;
constexpr std::uint8_t kLastLineDrawing = 223;

int CellWidthPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextCellWidthPx : kCellWidthPx;
}

PixelRect CellRect(ScreenMode mode, int row, int column) {
    const int width = CellWidthPx(mode);
    // Rows and columns count from 1, pixels from 0: in text mode row 2, column 3 starts at x = 18,
    // y = 16.
    return {(column - 1) * width, (row - 1) * kCellHeightPx, width, kCellHeightPx};
}

std::array<Rgb8, 16> Colours(const Palette& palette) {
    std::array<Rgb8, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = Rgb8FromRgb6(palette[i]);
    return colours;
}

// The cell the cursor is shown in: the pending-wrap column 81 shows on column 80.
bool IsCursorCell(const CursorState& cursor, int row, int column) {
    return cursor.visible && cursor.row == row && std::min(cursor.column, kColumns) == column;
}

// Whether a cell's blink can be seen: a blank, or a character in its background colour, looks
// the same lit and dark, so its blink needs no repaint (a cleared screen in a blinking colour
// would otherwise be repainted whole at every turn).
bool BlinkShows(const Cell& cell) {
    if (!BlinksOf(cell.attribute) || ForegroundOf(cell.attribute) == BackgroundOf(cell.attribute))
        return false;
    const Glyph& glyph = Font8x16()[cell.character];
    return std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t bits) { return bits != 0; });
}

int CursorFirstRow(CursorShape shape) {
    return shape == CursorShape::Block ? kCursorBlockFirstRow : kCursorUnderlineFirstRow;
}

}  // namespace

// The pointer goes into picture_.pixels and holds only until RepaintAll assigns them anew; the
// cell's next line lies picture_.width_px further on.
Rgb8* ScreenPainter::CellOrigin(int row, int column) {
    const PixelRect rect = CellRect(mode_, row, column);
    return picture_.pixels.data() + static_cast<std::size_t>(rect.y) * picture_.width_px + rect.x;
}

void ScreenPainter::PaintCell(const Screen& screen, int row, int column) {
    // Each painted cell decides afresh whether it carries the cursor, so repainting a cell the
    // cursor has left is what erases it.
    const bool cursor_here =
        cursor_.visible && blink_.cursor_lit && IsCursorCell(cursor_, row, column);
    if (mode_ == ScreenMode::Graphics)
        PaintGraphicsCell(screen, row, column, cursor_here);
    else
        PaintTextCell(screen, row, column, cursor_here);
}

void ScreenPainter::PaintGraphicsCell(const Screen& screen, int row, int column, bool cursor_here) {
    const PixelRect rect = CellRect(mode_, row, column);
    const int cursor_first_row = CursorFirstRow(cursor_.shape);
    const auto colours = Colours(screen.palette());
    Rgb8* const origin = CellOrigin(row, column);
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        Rgb8* line = origin + static_cast<std::size_t>(dy) * picture_.width_px;
        const bool inverted = cursor_here && dy >= cursor_first_row;
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
            // No hardware cursor here: it is drawn inverted, so it shows on any colour.
            const Rgb8 colour = colours[screen.pixel(rect.x + dx, rect.y + dy) & 15];
            // The mask clears the top byte that the inversion sets: 0x0000AA becomes 0xFFFF55.
            line[dx] = inverted ? ~colour & 0xFFFFFF : colour;
        }
    }
}

void ScreenPainter::PaintTextCell(const Screen& screen, int row, int column, bool cursor_here) {
    const int cursor_first_row = CursorFirstRow(cursor_.shape);
    const auto colours = Colours(screen.palette());
    Rgb8* const origin = CellOrigin(row, column);
    const Cell cell = screen.cell(row, column);
    const Rgb8 background = colours[BackgroundOf(cell.attribute)];
    const bool hidden = BlinksOf(cell.attribute) && !blink_.characters_lit;
    // In the dark phase the glyph is painted in the background colour rather than skipped, so the
    // pixels of the lit phase are overwritten.
    const Rgb8 foreground = hidden ? background : colours[ForegroundOf(cell.attribute)];
    const bool line_drawing =
        cell.character >= kFirstLineDrawing && cell.character <= kLastLineDrawing;
    const Glyph& glyph = Font8x16()[cell.character];
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        Rgb8* line = origin + static_cast<std::size_t>(dy) * picture_.width_px;
        // The cursor is drawn in the cell's foreground colour and does not blink with the text.
        if (cursor_here && dy >= cursor_first_row) {
            std::fill(line, line + kTextCellWidthPx, colours[ForegroundOf(cell.attribute)]);
            continue;
        }
        const unsigned bits = glyph[dy];
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
            // Bit 7 is the leftmost pixel: a glyph row of 0x81 lights dx 0 and dx 7.
            line[dx] = (bits >> (7 - dx)) & 1 ? foreground : background;
        }
        // Bit 0 is the eighth pixel, the one that line drawing repeats. Other characters get the
        // background written here, which also wipes a cursor line that filled the full width.
        line[kCellWidthPx] = line_drawing && (bits & 1) ? foreground : background;
    }
}

void ScreenPainter::CountBlinkingCells(const Screen& screen) {
    // Graphics mode leaves the count at 0, so a turn of the characters' blink causes no repaint
    // there.
    blinking_cells_ = 0;
    if (mode_ != ScreenMode::Text)
        return;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (BlinkShows(screen.cell(row, column)))
                ++blinking_cells_;
        }
    }
}

PixelRect ScreenPainter::RepaintAll(const Screen& screen) {
    // The mode comes first because the picture's size and the place of every cell are derived from
    // it.
    mode_ = screen.mode();
    picture_.width_px = PictureWidthPx(mode_);
    picture_.height_px = PictureHeightPx(mode_);
    picture_.pixels.assign(static_cast<std::size_t>(picture_.width_px) * picture_.height_px, 0);
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column)
            PaintCell(screen, row, column);
    }
    painted_ = true;
    return {0, 0, picture_.width_px, picture_.height_px};
}

PixelRect ScreenPainter::RepaintChangedCells(const Screen& screen, bool blink_turned) {
    PixelRect changed;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            // A cell whose count equals seen_count_ was painted by the last update, so only a
            // greater one is stale.
            const bool stale = screen.cell_changed_at(row, column) > seen_count_;
            const bool blinks =
                blink_turned && mode_ == ScreenMode::Text && BlinkShows(screen.cell(row, column));
            if (!stale && !blinks)
                continue;
            PaintCell(screen, row, column);
            // A single rectangle is kept, so changed cells in two opposite corners stretch it over
            // everything between them.
            changed = Union(changed, CellRect(mode_, row, column));
        }
    }
    return changed;
}

// The cells the cursor leaves and enters, and the cursor's own blink.
PixelRect ScreenPainter::RepaintCursorCells(const Screen& screen, const CursorState& old_cursor,
                                            bool cursor_turned) {
    PixelRect changed;
    // cursor_ already holds the new state, so painting the old position removes the cursor and
    // painting the new one draws it. A cursor that merely blinks has the same cell in both, which
    // is painted twice with the same result.
    for (const CursorState& cursor : {old_cursor, cursor_}) {
        if (!cursor.visible || (old_cursor == cursor_ && !cursor_turned))
            continue;
        const int row = cursor.row;
        const int column = std::min(cursor.column, kColumns);
        // Such a position has no cell in the picture, and painting it would write outside the cell
        // rows.
        if (row < 1 || row > screen.rows() || column < 1)
            continue;
        PaintCell(screen, row, column);
        changed = Union(changed, CellRect(mode_, row, column));
    }
    return changed;
}

PixelRect ScreenPainter::Update(const Screen& screen, BlinkState blink) {
    // The count is that of the picture shown last: a turn matters only if something in that
    // picture blinks. When a turn is passed over, blink_ keeps the older phase, on which no
    // painted pixel depends.
    const bool characters_turned =
        blink.characters_lit != blink_.characters_lit && blinking_cells_ > 0;
    const bool cursor_turned = blink.cursor_lit != blink_.cursor_lit && cursor_.visible;
    if (painted_ && screen.change_count() == seen_count_ && !characters_turned && !cursor_turned) {
        return {};
    }

    // Saved before cursor_ is overwritten, since the cell the cursor leaves must be repainted too.
    const CursorState old_cursor = cursor_;
    blink_ = blink;
    cursor_ = screen.cursor();
    PixelRect changed;
    // A changed mode also changes the size of the cells and of the picture, so painting single
    // cells would use the old geometry.
    if (!painted_ || screen.mode() != mode_ || screen.layout_changed_at() > seen_count_) {
        changed = RepaintAll(screen);
    } else {
        changed = Union(RepaintChangedCells(screen, characters_turned),
                        RepaintCursorCells(screen, old_cursor, cursor_turned));
    }
    seen_count_ = screen.change_count();
    // Runs after the painting because it relies on mode_, which RepaintAll may just have changed.
    CountBlinkingCells(screen);
    return changed;
}

Picture PaintScreen(const Screen& screen, BlinkState blink) {
    // A new painter has painted_ false, so its first Update paints the whole screen.
    ScreenPainter painter;
    painter.Update(screen, blink);
    return painter.picture();
}

// The answer rests on the cursor and the blinking cells as the last Update left them, so a changed
// screen has to go through Update first.
std::optional<Instant> ScreenPainter::NextBlinkTurn(Instant since_origin) const {
    // The cursor blinks twice as fast as the characters, so its phase decides where it shows.
    if (shows_cursor())
        return NextBlinkChange(since_origin, kCursorBlinkPhase);
    if (shows_blinking_characters())
        return NextBlinkChange(since_origin, kCharacterBlinkPhase);
    return std::nullopt;
}
