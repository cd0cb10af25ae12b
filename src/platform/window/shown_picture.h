// The picture the window shows: the screen painted at the blink's phase of the moment
// (screen_painter.h), turned to reverse video while the bell flashes (window_bell.h), and the
// next moment at which it changes by itself, so that a waiting window sleeps until then.
#pragma once

#include "console/platform.h"
#include "console/screen.h"
#include "platform/window/screen_painter.h"
#include "platform/window/window_bell.h"
#include "platform/window/window_picture.h"

class ShownPicture {
  public:
    // The blink counts from the origin given, the moment the window opened.
    explicit ShownPicture(Instant blink_origin) : blink_origin_(blink_origin) {}

    // Blinks from another origin from the next update on: a joiner's, in step with its host.
    void FollowBlink(Instant blink_origin) { blink_origin_ = blink_origin; }

    // Brings the picture up to date with the screen, the blink and the bell's flash at the
    // moment given, and gives the rectangle that changed, empty when nothing did.
    PixelRect Update(const Screen& screen, Instant now, const WindowBell& bell);

    const Picture& picture() const { return showing_flash_ ? flashed_ : painter_.picture(); }

    // The deadline, or the first moment after now at which the picture shown last changes by
    // itself (the blink, the end of the flash), whichever is sooner.
    Instant NextChange(Instant now, Instant deadline, const WindowBell& bell) const;

  private:
    ScreenPainter painter_;
    Instant blink_origin_;
    // While the bell flashes: the painter's picture turned.
    Picture flashed_;
    bool showing_flash_ = false;
};
