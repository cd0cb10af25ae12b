/*
 * Keeps an inverted copy beside the painter's picture; picture() and NextChange both go by the
 * flash state that Update last recorded.
 */
#include "platform/window/shown_picture.h"

#include <algorithm>

PixelRect ShownPicture::Update(const Screen& screen, Instant now, const WindowBell& bell) {
    PixelRect changed = painter_.Update(screen, BlinkStateAt(now - blink_origin_));
    // The flash turns the whole picture; what changes while it lasts is shown turned too.
    const bool flash = bell.Flashing(now);
    // The start and the end of a flash each alter every pixel, so the painter's smaller rectangle
    // is widened to the whole picture.
    if (flash != showing_flash_) {
        showing_flash_ = flash;
        changed = {0, 0, painter_.picture().width_px, painter_.picture().height_px};
    }
    if (showing_flash_ && !changed.empty()) {
        flashed_ = painter_.picture();
        InvertPicture(flashed_);
    }
    return changed;
}

Instant ShownPicture::NextChange(Instant now, Instant deadline, const WindowBell& bell) const {
    // A flash that is over but still shown gives a moment already past, so the caller wakes at
    // once.
    if (showing_flash_)
        deadline = std::min(deadline, bell.flash_end());
    const std::optional<Instant> turn = painter_.NextBlinkTurn(now - blink_origin_);
    return turn ? std::min(deadline, blink_origin_ + *turn) : deadline;
}
