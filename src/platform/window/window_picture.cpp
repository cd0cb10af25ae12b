/*
 * Stateless arithmetic on picture sizes and rectangles.
 */
#include "platform/window/window_picture.h"

#include <algorithm>

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // Otherwise an empty rectangle at 0, 0 would stretch the result to the corner.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    // {2, 3, 4, 5} and {10, 1, 2, 2} give {2, 1, 10, 7}.
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

int PictureWidthPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextPictureWidthPx : kWidthPx;
}
int PictureHeightPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextPictureHeightPx : kHeightPx;
}
