/*
 * Computes where the picture goes in an output and how far it is enlarged before the smooth
 * reduction, all in whole pixels. A whole multiple of the mode's display size is preferred, a
 * fitted 4:3 rectangle is the fallback, and the prescale factors follow from whichever was chosen.
 */
#include "platform/window/picture_layout.h"

#include <algorithm>

namespace {

constexpr int kTextDisplayHeightPx = 540;  // 720 x 540 is 4:3

struct Size {
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle that fits the output.
Size Largest4To3(int output_width_px, int output_height_px) {
    // Compares the proportions without fractions: 600 x 500 gives 1800 <= 2000, so the width is
    // the limit and the result is 600 x 450.
    if (output_width_px * 3 <= output_height_px * 4)
        return {output_width_px, output_width_px * 3 / 4};
    return {output_height_px * 4 / 3, output_height_px};
}

// The smallest whole factor that enlarges the picture's side to at least the target's.
int Prescale(int picture_px, int target_px) {
    // Rounds up: 400 lines for a target of 540 give (540 + 399) / 400 = 2.
    return std::max(1, (target_px + picture_px - 1) / picture_px);
}

}  // namespace

int DisplayWidthPx(ScreenMode mode) {
    return PictureWidthPx(mode);
}
int DisplayHeightPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextDisplayHeightPx : kHeightPx;
}

PictureLayout LayoutPicture(ScreenMode mode, int output_width_px, int output_height_px) {
    if (output_width_px <= 0 || output_height_px <= 0)
        return {};
    const int display_width = DisplayWidthPx(mode);
    const int display_height = DisplayHeightPx(mode);
    // The tighter side decides: the text screen in 1920 x 1080 gets min(2, 2) = 2, so 1440 x 1080.
    const int factor = std::min(output_width_px / display_width, output_height_px / display_height);
    // Too small for whole factors: the largest 4:3 rectangle that fits.
    const Size size = factor > 0 ? Size{display_width * factor, display_height * factor}
                                 : Largest4To3(output_width_px, output_height_px);
    PictureLayout layout;
    layout.target = {(output_width_px - size.width) / 2, (output_height_px - size.height) / 2,
                     size.width, size.height};
    layout.prescale_x = Prescale(PictureWidthPx(mode), size.width);
    layout.prescale_y = Prescale(PictureHeightPx(mode), size.height);
    return layout;
}

WindowSize InitialWindowSize(int usable_width, int usable_height) {
    const int display_width = DisplayWidthPx(ScreenMode::Text);
    const int display_height = DisplayHeightPx(ScreenMode::Text);
    const int factor =
        std::max(1, std::min(usable_width / display_width, usable_height / display_height));
    return {display_width * factor, display_height * factor};
}
