// The picture on the page's canvas, scaled as the window scales it: the 4:3 picture at the
// largest whole factor that fits, centred on black, with sharp pixels (and the window's sharp
// scaling where no whole factor fits). The canvas has one pixel per device pixel, so these are
// the pixels the person sees; a change sends only the part of the canvas it reaches.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/picture_scaler.h"

class PageCanvas {
  public:
    // The canvas has a new size, and the browser has cleared it: the next Show draws it whole.
    void Resized() { stale_ = true; }

    // Brings the canvas up to date with the picture, of which the rectangle changed is new
    // since the last call.
    void Show(const Picture& picture, ScreenMode mode, const PixelRect& changed);

  private:
    void Put(const PixelRect& part);

    PictureScaler scaler_;
    bool stale_ = true;
    std::vector<std::uint8_t> rgba_;
};
