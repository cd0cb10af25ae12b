// Where the picture (window_picture.h) goes in an output of a given size in pixels, and how big
// the window is at first.
//
// The picture is shown at 4:3, as on the monitor: the graphics screen as 640 x 480, the text
// screen as 720 x 540, its 400 lines stretched as a VGA monitor stretched them. The largest
// whole multiple of that size that fits is centred, with black borders; an output too small for
// one times the size gets the largest 4:3 rectangle that fits.
//
// The scaling is sharp (picture_scaler.h): the picture is first enlarged by whole factors
// (prescale), each pixel becoming a block of equal pixels, to the smallest size at least as
// large as the target, and then smoothly reduced to the target. Where the target is a whole
// multiple (the graphics screen, the text screen's width) the second step changes nothing, so
// every pixel stays a sharp square of equal size; along the text screen's stretched height only
// one output line per boundary between two picture lines is blended, instead of the uneven line
// heights that plain nearest-neighbour stretching would give.
#pragma once

#include "console/screen.h"
#include "platform/window/window_picture.h"

// The 4:3 size a screen mode is shown at, once.
int DisplayWidthPx(ScreenMode mode);
int DisplayHeightPx(ScreenMode mode);

struct PictureLayout {
    PixelRect target;
    int prescale_x = 1;
    int prescale_y = 1;
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};
PictureLayout LayoutPicture(ScreenMode mode, int output_width_px, int output_height_px);

// The first window size for a usable desktop area: the largest whole multiple of the text
// screen's 720 x 540 that fits, at least one.
struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize InitialWindowSize(int usable_width, int usable_height);
