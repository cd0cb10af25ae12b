// The console's screen painted as the window's picture (window_picture.h), as a VGA monitor
// showed it.
//
// The text screen's glyphs are 8 pixels wide; the ninth column of a cell is blank, except for the
// line-drawing characters 192-223, which repeat their eighth column there so that horizontal
// lines join up. Blinking characters show their foreground only while lit (blink_timing.h). The
// cursor is an underline in the cell's foreground colour, the lower half of the cell while
// inserting, and blinks on its own. The graphics screen is its 640 x 480 pixels through the
// palette in force, with the cursor drawn inverted, since it has no hardware cursor.
#pragma once

#include <cstdint>
#include <optional>

#include "console/screen.h"
#include "platform/window/blink_timing.h"
#include "platform/window/window_picture.h"

inline constexpr int kCursorUnderlineFirstRow = 14;  // rows 14-15 of the cell
inline constexpr int kCursorBlockFirstRow = 8;       // the lower half, while inserting

// Keeps a picture up to date with a screen, repainting only what changed since the last update:
// the cells the screen marks as changed, the cells whose blink shows when the blink turns (a
// blank looks the same lit and dark), the cursor.
class ScreenPainter {
  public:
    // Brings the picture up to date and gives the rectangle that changed, empty when nothing
    // did. Cheap when the screen's change count and the blink are as last time.
    PixelRect Update(const Screen& screen, BlinkState blink);

    const Picture& picture() const { return picture_; }

    // Whether the picture shown last depends on the blink of characters or of the cursor, so a
    // waiting window knows when it must wake to repaint.
    bool shows_blinking_characters() const { return blinking_cells_ > 0; }
    bool shows_cursor() const { return cursor_.visible; }

    // The first moment after since_origin (counted from the blink's origin) at which the
    // picture shown last looks different by its blink alone; nothing when nothing in it blinks.
    std::optional<Instant> NextBlinkTurn(Instant since_origin) const;

  private:
    PixelRect RepaintAll(const Screen& screen);
    PixelRect RepaintChangedCells(const Screen& screen, bool blink_turned);
    PixelRect RepaintCursorCells(const Screen& screen, const CursorState& old_cursor,
                                 bool cursor_turned);
    void PaintCell(const Screen& screen, int row, int column);
    void PaintTextCell(const Screen& screen, int row, int column, bool cursor_here);
    void PaintGraphicsCell(const Screen& screen, int row, int column, bool cursor_here);
    Rgb8* CellOrigin(int row, int column);
    void CountBlinkingCells(const Screen& screen);

    Picture picture_;
    bool painted_ = false;
    ScreenMode mode_ = ScreenMode::Text;
    std::uint64_t seen_count_ = 0;
    BlinkState blink_;
    CursorState cursor_;
    int blinking_cells_ = 0;
};

// The picture of a screen painted afresh.
Picture PaintScreen(const Screen& screen, BlinkState blink);
