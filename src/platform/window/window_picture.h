// The window's picture in plain pixels, without SDL: its colours, its size in each screen mode,
// and rectangles of it. The text screen is 720 x 400 pixels of 9 x 16 cells, as a VGA monitor
// showed it; the graphics screen its 640 x 480 pixels.
//
// The window, the web page and the screenshot tool all show this picture, painted by
// screen_painter.h and scaled by picture_scaler.h, so the pictures in the docs are exactly what
// the window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"

inline constexpr int kTextCellWidthPx = 9;
inline constexpr int kTextPictureWidthPx = kColumns * kTextCellWidthPx;       // 720
inline constexpr int kTextPictureHeightPx = kTextScreenRows * kCellHeightPx;  // 400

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
