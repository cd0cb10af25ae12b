// The picture scaled as the window scales it, to a layout's target size (picture_layout.h):
// enlarged by the whole prescale factors, then reduced by linear interpolation between the
// centres of neighbouring pixels. The window shows exactly this on X11, and its renderer
// elsewhere does the same on the graphics card; the web page shows it on its canvas and the
// screenshot tool writes it to files.
#pragma once

#include <vector>

#include "platform/window/picture_layout.h"
#include "platform/window/window_picture.h"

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
    void ScaleLine(const Picture& picture, const Tap& row, Rgb8* out, int first_x, int end_x) const;

    PictureLayout layout_;
    int picture_width_px_ = 0;
    int picture_height_px_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    Picture scaled_;
};

// The picture scaled afresh.
Picture ScalePicture(const Picture& picture, const PictureLayout& layout);
