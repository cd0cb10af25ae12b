/*
 * Keeps the canvas in step with the picture: Show lays it out for the canvas's present size, and
 * Put turns all of the scaled picture, or the changed part, into RGBA bytes and sends them.
 */
#include "platform/web/page_canvas.h"

#include "platform/web/page_imports.h"

void PageCanvas::Show(const Picture& picture, ScreenMode mode, const PixelRect& changed) {
    int width = 0;
    int height = 0;
    daxo_canvas_size(&width, &height);
    const PictureLayout layout = LayoutPicture(mode, width, height);
    // A cleared canvas or a scaler that no longer fits leaves no pixels to build on, so changed is
    // ignored here.
    if (stale_ || !scaler_.Fits(picture, layout)) {
        daxo_canvas_clear();
        scaler_.Reset(picture, layout);
        Put({0, 0, layout.target.width, layout.target.height});
        stale_ = false;
        return;
    }
    if (!changed.empty())
        Put(scaler_.Rescale(picture, changed));
}

void PageCanvas::Put(const PixelRect& part) {
    if (part.empty())
        return;
    const Picture& scaled = scaler_.scaled();
    rgba_.resize(static_cast<std::size_t>(part.width) * part.height * 4);
    std::uint8_t* out = rgba_.data();
    for (int y = part.y; y < part.y + part.height; ++y) {
        const Rgb8* line = scaled.pixels.data() + static_cast<std::size_t>(y) * scaled.width_px;
        for (int x = part.x; x < part.x + part.width; ++x) {
            // Red sits in the high byte: 0xAA5500 goes out as AA 55 00 FF.
            const Rgb8 colour = line[x];
            *out++ = static_cast<std::uint8_t>(colour >> 16);
            *out++ = static_cast<std::uint8_t>(colour >> 8);
            *out++ = static_cast<std::uint8_t>(colour);
            *out++ = 0xFF;
        }
    }
    // part counts from the scaled picture's corner: with target.x 40, a part at x 10 lands at 50.
    const PixelRect& target = scaler_.layout().target;
    daxo_canvas_put(rgba_.data(), part.width, part.height, target.x + part.x, target.y + part.y);
}
