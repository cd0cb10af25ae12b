// The picture of the console's screen as the window shows it, in plain pixels, without SDL.
//
// The text screen looks as a VGA monitor showed it: 720 x 400 pixels of 9 x 16 cells. The glyphs
// are 8 pixels wide; the ninth column is blank, except for the line-drawing characters 192-223,
// which repeat their eighth column there so that horizontal lines join up. Blinking runs at the
// VGA rate: a blinking character shows its foreground for 16 frames of the 70 Hz mode and only
// its background for the next 16 (about 228 ms each); the cursor blinks twice as fast. The
// graphics screen is its 640 x 480 pixels through the palette in force.
//
// Both the window and the screenshot tool paint with this code, so the pictures in the docs are
// exactly what the window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "console/screen.h"

inline constexpr int kTextCellWidthPx = 9;
inline constexpr int kTextPictureWidthPx = kColumns * kTextCellWidthPx;       // 720
inline constexpr int kTextPictureHeightPx = kTextScreenRows * kCellHeightPx;  // 400
inline constexpr int kCursorUnderlineFirstRow = 14;  // rows 14-15 of the cell
inline constexpr int kCursorBlockFirstRow = 8;       // the lower half, while inserting

// The size of the picture of a screen mode, in its own pixels.
int PictureWidthPx(ScreenMode mode);
int PictureHeightPx(ScreenMode mode);

struct Picture {
    int width_px = 0;
    int height_px = 0;
    std::vector<Rgb8> pixels;  // row by row from the top left

    Rgb8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width_px + x]; }
};

// A rectangle of pixels; empty when its width or height is 0.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle that holds both; an empty one adds nothing.
PixelRect Union(const PixelRect& a, const PixelRect& b);

// What blinks is lit: blinking characters show their foreground, the cursor is drawn.
struct BlinkState {
    bool characters_lit = true;
    bool cursor_lit = true;
    friend bool operator==(const BlinkState&, const BlinkState&) = default;
};

// The blink phases, counted from any fixed origin: 16 and 8 frames of the 70.086 Hz VGA text
// mode.
inline constexpr Instant kCharacterBlinkPhase{228'290'000};
inline constexpr Instant kCursorBlinkPhase{114'145'000};
BlinkState BlinkStateAt(Instant since_origin);
// The first moment after since_origin at which the given phase changes.
Instant NextBlinkChange(Instant since_origin, Instant phase);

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

  private:
    PixelRect RepaintAll(const Screen& screen);
    PixelRect RepaintChangedCells(const Screen& screen, bool blink_turned);
    void PaintCell(const Screen& screen, int row, int column);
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

// Where the picture goes in an output of the given size in pixels, and how it gets there.
//
// The picture is shown at 4:3, as on the monitor: the graphics screen as 640 x 480, the text
// screen as 720 x 540, its 400 lines stretched as a VGA monitor stretched them. The largest
// whole multiple of that size that fits is centred, with black borders; a window too small for
// one times the size gets the largest 4:3 rectangle that fits.
//
// The scaling is sharp: the picture is first enlarged by whole factors (prescale), each pixel
// becoming a block of equal pixels, to the smallest size at least as large as the target, and
// then smoothly reduced to the target. Where the target is a whole multiple (the graphics screen,
// the text screen's width) the second step changes nothing, so every pixel stays a sharp square
// of equal size; along the text screen's stretched height only one output line per boundary
// between two picture lines is blended, instead of the uneven line heights that plain
// nearest-neighbour stretching would give.
struct PictureLayout {
    PixelRect target;
    int prescale_x = 1;
    int prescale_y = 1;
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};
PictureLayout LayoutPicture(ScreenMode mode, int output_width_px, int output_height_px);

// The picture scaled as the window scales it, to the layout's target size: enlarged by the whole
// prescale factors, then reduced by linear interpolation between the centres of neighbouring
// pixels. The window shows exactly this on X11, and its renderer elsewhere does the same on the
// graphics card; the screenshot tool writes it to files.
Picture ScalePicture(const Picture& picture, const PictureLayout& layout);

// Keeps a scaled picture up to date with its picture, so that a small change (the blink of a
// title) rescales only the few output lines and columns it reaches.
class PictureScaler {
  public:
    // For each output position, the two picture pixels it lies between and the weight of the
    // second, in 1/256.
    struct Tap {
        int first = 0;
        int second = 0;
        int weight = 0;
        friend bool operator==(const Tap&, const Tap&) = default;
    };

    // Scales the whole picture afresh for the layout. The memory of a much larger scaled picture
    // (a huge window made small again) is given back.
    void Reset(const Picture& picture, const PictureLayout& layout);
    // Whether the scaled picture is for this layout and this picture's size.
    bool Fits(const Picture& picture, const PictureLayout& layout) const;
    // Rescales what a change of the given rectangle of the picture reaches and gives that
    // rectangle of the scaled picture; the result equals scaling the whole picture afresh.
    PixelRect Rescale(const Picture& picture, PixelRect changed);

    const Picture& scaled() const { return scaled_; }
    const PictureLayout& layout() const { return layout_; }

  private:
    void Scale(const Picture& picture, const PixelRect& part);

    PictureLayout layout_;
    int picture_width_px_ = 0;
    int picture_height_px_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    Picture scaled_;
};

// The 4:3 size a screen mode is shown at, once.
int DisplayWidthPx(ScreenMode mode);
int DisplayHeightPx(ScreenMode mode);

// The first window size for a usable desktop area: the largest whole multiple of the text
// screen's 720 x 540 that fits, at least one.
struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize InitialWindowSize(int usable_width, int usable_height);
